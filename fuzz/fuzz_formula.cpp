// A formula typed by the user, evaluated with a few known names, then checked
// for structure only.
#include "FuzzCommon.h"

#include "support/EquationParser.h"

namespace {
// Answers three fixed names and reports any other name as unknown by returning false, leaving the
// value untouched.
struct Names : TEquationProvider_Base {
    bool GetValue(const std::string& name, double& value) override
    {
        if (name == "cost")
            value = 100;
        else if (name == "hit_power")
            value = 0.5;
        else if (name == "zero")
            value = 0;
        else
            return false;
        return true;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TEquationParser p;
    p.SetProvider(std::make_unique<Names>());
    p.SetEquation(fuzz::AsText(data, size));
    double value = 0;
    std::string error;
    int pos = 0;
    p.Calculate(value, error, pos);
    // An error position must lie between 0 and one past the equation's end: for a 10-character
    // equation 0 to 11 passes and 12 traps.
    if (!error.empty() && (pos < 0 || pos > static_cast<int>(p.Equation().size()) + 1))
        __builtin_trap();
    // The same text is evaluated again, first with InfOnMathError set and then with CheckOnly set
    // as well; the same value, error and pos variables are reused each time.
    p.InfOnMathError = true;
    p.Calculate(value, error, pos);
    p.CheckOnly = true;
    p.Calculate(value, error, pos);
    return 0;
}

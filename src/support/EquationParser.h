// TEquationParser: evaluates one arithmetic formula typed by the user, such as
// (hit_power*2+k_ap)/cost or sin(30)*pi, to one double. Names are resolved by
// a provider that the owner supplies; errors come back as a text and a position.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// Value source for the names in a formula.
class TEquationProvider_Base {
public:
    virtual ~TEquationProvider_Base() = default;
    // Value is 0 on entry; false when the provider knows no such name.
    virtual bool GetValue(const std::string& Name, double& Value) = 0;
};

// One operand on the evaluation stack and the scan position that produced it.
struct TDouble {
    TDouble(int Pos, double Value) : Value(Value), Pos(Pos) {}
    double Value;
    int Pos;
};

class TEquationParser {
public:
    // The parser owns the provider from then on.
    void SetProvider(std::unique_ptr<TEquationProvider_Base> Provider);
    TEquationProvider_Base* Provider() const { return m_provider.get(); }

    // Stored without leading and trailing blanks and control characters.
    void SetEquation(std::string_view Text);
    const std::string& Equation() const { return m_equation; }

    // True and Value set when the formula evaluates; false with ErrorText and
    // ErrorPos (1-based, into the stored formula) when it is malformed or an
    // arithmetic error occurs. What the provider raises passes on unchanged.
    bool Calculate(double& Value, std::string& ErrorText, int& ErrorPos);

    // Checks the structure only: operators give 0, functions leave their argument.
    bool CheckOnly = false;
    // A division by zero gives the infinity of the dividend's sign instead of an error.
    bool InfOnMathError = false;

private:
    std::unique_ptr<TEquationProvider_Base> m_provider;
    std::string m_equation;
};

/*
 * Checks TEquationParser. A formula is set with SetEquation, names are resolved through the
 * provider that SetProvider installs, and Calculate returns true with the value, or false with a
 * message and a position. Table-driven cases cover precedence, right-associative ^, functions in
 * degrees, names in any case, blanks and control bytes, and InfOnMathError turning a division by
 * zero into an infinity. Further cases cover CheckOnly, a parser reused between runs, and an
 * exception from the provider. TMapProvider answers names from a map and throws for "boom".
 */
#include <gtest/gtest.h>

#include "support/EquationParser.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Answers from a map; "boom" raises.
class TMapProvider : public TEquationProvider_Base {
public:
    explicit TMapProvider(std::map<std::string, double> values) : m_values(std::move(values)) {}
    bool GetValue(const std::string& Name, double& Value) override
    {
        if (Name == "boom")
            throw std::runtime_error("provider failed");
        // The parser must hand in Value as 0 before each lookup, so a provider that writes only on
        // success leaves no stale number behind.
        EXPECT_EQ(Value, 0.0);
        auto it = m_values.find(Name);
        // Returning false is what makes the parser report "Undeclared identifier".
        if (it == m_values.end())
            return false;
        Value = it->second;
        return true;
    }

private:
    std::map<std::string, double> m_values;
};

std::unique_ptr<TEquationProvider_Base> Provider()
{
    // The key "\"my x\"" keeps its quotes, because a quoted name reaches the provider exactly as
    // it is written in the formula.
    return std::make_unique<TMapProvider>(
        std::map<std::string, double>{{"hit_power", 0.5}, {"k_ap", 0.25}, {"cost", 2}, {"\"my x\"", 10}});
}

// Infinite expected results are compared with EXPECT_EQ, since infinities compare exactly.
constexpr double Inf = HUGE_VAL;

}  // namespace

TEST(EquationParser, EvaluatesFormulas)
{
    // Examples: "2^3^2" is 2^9 = 64 because ^ groups to the right, and "-2^2" is 4 because "-2" is
    // read as one number; trig functions work in degrees, so sin(30) = 0.5.
    struct Case {
        const char* formula;
        double result;
        bool infOnMathError;
    } const cases[] = {
        {"1+2*3", 7, false},
        {"(1+2)*3", 9, false},
        {"2^3^2", 64, false},
        {"2*3^2", 18, false},
        {"10-4-3", 3, false},
        {"8/2/2", 2, false},
        {"-2^2", 4, false},  // "-2" is one number
        {"3 - -2", 5, false},
        {"2*-3", -6, false},
        {"3-2", 1, false},
        {"2^-2", 0.25, false},
        {"sin(30)", 0.5, false},
        {"SIN(30)", 0.5, false},
        {"Sin(30)", 0.5, false},
        {"cos(60)", 0.5, false},
        {"tan(45)", 1, false},
        {"arctan(1)", 45, false},
        {"ln(1)", 0, false},
        {"exp(0)", 1, false},
        {"log10(1000)", 3, false},
        {"log2(8)", 3, false},
        {"Pi", 3.141592653589793, false},
        {"PI*2", 6.283185307179586, false},
        {"sin(30)*pi", 1.5707963267948966, false},
        {"2.5E-3", 0.0025, false},
        {"2E+2", 200, false},
        {"  \r\n7  ", 7, false},
        {"(hit_power*2+k_ap)/cost", 0.625, false},
        {"\"my x\"+1", 11, false},
        {"2^0.5", 1.4142135623730951, false},
        {"0^3", 0, false},
        {"5^0", 1, false},
        {"(-2)^3", -8, false},
        {"2^1023", 8.98846567431158e307, false},
        {"0.5^2000", 0, false},
        {"1^1000000000", 1, false},
        {"(-1)^1000000001", -1, false},
        {"2^-1e9", 0, false},
        // A tab or other control character is a blank, not the end of the formula.
        {"1+2\t+3", 6, false},
        {"1\x01+\x7F" "2", 3, false},
        {"1/0", Inf, true},
        {"-1/0", -Inf, true},
        {"1/(0*-1)", -Inf, true},
        {"0^-1", Inf, true},
        {"1/0+1", Inf, true},
        // An infinite exponent ends (it once looped forever).
        {"2^(1/0)", Inf, true},
        {"0.5^(1/0)", 0, true},
        {"2^(-1/0)", 0, true},
    };
    for (const auto& c : cases) {
        TEquationParser parser;
        parser.SetProvider(Provider());
        parser.InfOnMathError = c.infOnMathError;
        parser.SetEquation(c.formula);
        // A sentinel value shows whether Calculate wrote a result.
        double value = -12345;
        std::string error;
        int pos = 0;
        // ASSERT stops at the first formula that fails and prints its message and position.
        ASSERT_TRUE(parser.Calculate(value, error, pos)) << c.formula << ": " << error << " at " << pos;
        // For an infinite result the tolerance below would itself be infinite, so infinities are
        // compared exactly; otherwise the error allowed is relative, with 1e-15 added for zero,
        // and 0.625 allows 6.25e-14 + 1e-15.
        if (std::isinf(c.result))
            EXPECT_EQ(value, c.result) << c.formula;
        else
            EXPECT_NEAR(value, c.result, std::fabs(c.result) * 1e-13 + 1e-15) << c.formula;
    }
}

TEST(EquationParser, ReportsWrongFormulasWithMessageAndPosition)
{
    // pos is where the error is reported: 1 for an empty formula, and one past the end for "sin"
    // of length 3.
    struct Case {
        const char* formula;
        const char* message;
        int pos;
        bool infOnMathError;
    } const cases[] = {
        {"", "The Equation is empty.", 1, false},
        {" \t ", "The Equation is empty.", 1, false},
        {"sin 30", "'(' expected but '30' found.", 7, false},
        {"sin", "'(' expected but 'nothing' found.", 4, false},
        {"()", "Expression expected but ')' found.", 3, false},
        {"sin()", "Expression expected but ')' found.", 6, false},
        {"2 3", "Operator expected but '3' found.", 4, false},
        {"2(3)", "Operator expected but '(' found.", 3, false},
        {"pi(1)", "Operator expected but '(' found.", 4, false},
        {"(1+2", "')' expected but nothing found", 5, false},
        {"1+2)", "The Equation is wrong or not complete.", 5, false},
        {"2+", "An Operand is absent.", 3, false},
        {"-x", "An Operand is absent.", 1, false},
        {"-(2)", "An Operand is absent.", 1, false},
        {"1+*2", "An Operand is absent.", 3, false},
        {"2,5", "Unknown symbol ','.", 3, false},
        {".5", "Unknown symbol '.'.", 2, false},
        {"2 # 3", "Unknown symbol '#'.", 4, false},
        {"1e", "Syntax error in the number \"1e\".", 3, false},
        {"x", "Undeclared identifier 'x'.", 2, false},
        {"2*foo+1", "Undeclared identifier 'foo'.", 6, false},
        {"\"a b\"", "Undeclared identifier '\"a b\"'.", 6, false},
        {"1/0", "Arithmetical Error", 3, false},
        {"0/0", "Arithmetical Error", 3, false},
        {"0/0", "Arithmetical Error", 3, true},
        {"ln(0)", "Arithmetical Error", 4, false},
        {"ln(0)", "Arithmetical Error", 4, true},
        {"ln(-1)", "Arithmetical Error", 4, false},
        {"exp(1000)", "Arithmetical Error", 5, false},
        {"10^400", "Arithmetical Error", 4, false},
        {"2^1024", "Arithmetical Error", 3, false},
        {"(-2)^0.5", "Arithmetical Error", 6, false},
        {"1e300*1e300", "Arithmetical Error", 7, false},
        {"1/0-1/0", "Arithmetical Error", 5, true},
        // A huge exponent ends with an overflow at once instead of a billion steps.
        {"2^1e9", "Arithmetical Error", 3, false},
    };
    for (const auto& c : cases) {
        TEquationParser parser;
        parser.SetProvider(Provider());
        parser.InfOnMathError = c.infOnMathError;
        parser.SetEquation(c.formula);
        double value = -12345;
        std::string error;
        int pos = 0;
        EXPECT_FALSE(parser.Calculate(value, error, pos)) << c.formula << " gave " << value;
        EXPECT_EQ(error, c.message) << c.formula;
        EXPECT_EQ(pos, c.pos) << c.formula;
        // On failure Calculate leaves the output variable untouched.
        EXPECT_EQ(value, -12345) << c.formula;
    }
}

// An infinite exponent (a division by zero where that gives infinity, or a
// provider's value) has its limit as the result and never keeps the parser busy.
TEST(EquationParser, InfiniteExponentsGiveTheirLimit)
{
    // A NaN result marks a case that must fail; pos only matters for those cases.
    struct Case {
        const char* formula;
        double result;  // NaN: "Arithmetical Error" at pos
        int pos;
    } const cases[] = {
        {"2^(1/0)", Inf, 0},
        {"2^(-1/0)", 0, 0},
        {"0.5^(1/0)", 0, 0},
        {"0.5^(-1/0)", Inf, 0},
        {"(-2)^(1/0)", Inf, 0},
        {"(-0.5)^(1/0)", 0, 0},
        {"1^(1/0)", 1, 0},
        {"(-1)^(-1/0)", 1, 0},
        {"0^(1/0)", 0, 0},
        {"0^(-1/0)", Inf, 0},
        {"(1/0)^(1/0)", Inf, 0},
        {"(1/0)^(-1/0)", 0, 0},
        {"3*2^(1/(cost-2))+1", Inf, 0},
        {"2^(1/0-1/0)", NAN, 8},
        {"2^inf", Inf, 0},
        {"2^minf", 0, 0},
        {"2^nan", NAN, 3},
        {"1^nan", 1, 0},
        {"0^nan", NAN, 3},
    };
    auto provider = [] {
        return std::make_unique<TMapProvider>(std::map<std::string, double>{
            {"cost", 2}, {"inf", Inf}, {"minf", -Inf}, {"nan", std::numeric_limits<double>::quiet_NaN()}});
    };
    for (const auto& c : cases) {
        TEquationParser parser;
        parser.SetProvider(provider());
        // Set for every case, so 1/0 yields an infinity that can then serve as an exponent;
        // "1/0-1/0" is still NaN and fails at 8.
        parser.InfOnMathError = true;
        parser.SetEquation(c.formula);
        double value = -12345;
        std::string error;
        int pos = 0;
        const bool ok = parser.Calculate(value, error, pos);
        if (std::isnan(c.result)) {
            EXPECT_FALSE(ok) << c.formula << " gave " << value;
            EXPECT_EQ(error, "Arithmetical Error") << c.formula;
            EXPECT_EQ(pos, c.pos) << c.formula;
        } else {
            ASSERT_TRUE(ok) << c.formula << ": " << error << " at " << pos;
            EXPECT_EQ(value, c.result) << c.formula;
        }
    }

    // Where a division by zero is an error, so is what only an infinity can give.
    for (const char* formula : {"2^inf", "2^minf", "1^inf", "0^minf", "2^nan", "1^nan"}) {
        TEquationParser parser;
        parser.SetProvider(provider());
        parser.SetEquation(formula);
        double value = -12345;
        std::string error;
        int pos = 0;
        EXPECT_FALSE(parser.Calculate(value, error, pos)) << formula << " gave " << value;
        EXPECT_EQ(error, "Arithmetical Error") << formula;
        EXPECT_EQ(pos, 3) << formula;
    }
}

TEST(EquationParser, NamesNeedAProviderAndItsFailurePassesThrough)
{
    TEquationParser parser;
    parser.SetEquation("cost*2");
    double value = 0;
    std::string error;
    int pos = 0;
    // No provider is installed, so every name is undeclared.
    EXPECT_FALSE(parser.Calculate(value, error, pos));
    EXPECT_EQ(error, "Undeclared identifier 'cost'.");

    parser.SetProvider(Provider());
    ASSERT_TRUE(parser.Calculate(value, error, pos));
    EXPECT_EQ(value, 4);
    // The same parser evaluates again from scratch.
    ASSERT_TRUE(parser.Calculate(value, error, pos));
    EXPECT_EQ(value, 4);

    parser.SetEquation("1+boom");
    // An exception thrown by the provider leaves Calculate as an exception; it is not turned into
    // an error message.
    EXPECT_THROW(parser.Calculate(value, error, pos), std::runtime_error);
}

TEST(EquationParser, CheckOnlyChecksStructureWithoutArithmetic)
{
    TEquationParser parser;
    // CheckOnly checks only the structure: ln(0) and 1/0 pass with the value 0, but a missing
    // operand is still reported.
    parser.CheckOnly = true;
    parser.SetEquation("ln(0)+1/0");
    double value = -1;
    std::string error;
    int pos = 0;
    EXPECT_TRUE(parser.Calculate(value, error, pos));
    EXPECT_EQ(value, 0);
    parser.SetEquation("ln(0)+");
    EXPECT_FALSE(parser.Calculate(value, error, pos));
    EXPECT_EQ(error, "An Operand is absent.");
}

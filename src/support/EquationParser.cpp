/*
 * Evaluates a formula by operator-precedence parsing. TCalculation::Run pulls tokens with
 * NextToken and pushes numbers, pi and provider names onto an operand stack, and functions and
 * operators onto an operator stack. For each operator token it asks Relation, given the operator
 * on top and the incoming symbol, whether to shift, reduce with Evaluate, close a parenthesis or
 * accept. The end of input is fed in as the symbol N, and an empty operator stack also reads as N.
 * Every error goes through TCalculation::Error, which records a text and position and throws
 * EFormulaAbort; Calculate catches that and hands them out.
 */
#include "support/EquationParser.h"

#include "platform/asciiText.h"
#include "platform/numText.h"
#include "support/TokenExtractor.h"

#include <cmath>
#include <vector>

namespace {

// Pi is the double value of the name pi; PiExt serves the degree conversions in long double.
constexpr double Pi = 3.141592653589793;
constexpr long double PiExt = 3.141592653589793238462643383279502884L;

// A token matching one of these by SameAscii becomes the operator '@' followed by the name;
// Evaluate handles each name listed here.
const char* const FunctionNames[] = {"sin", "cos", "tan", "ln", "arctan", "exp", "log10", "log2"};

// Rows: the operator on top of the stack; columns: the incoming symbol.
// 1 shift, 2 reduce, C close a parenthesis, 0 accept, 9 error.
const char RelationSymbols[] = "+-*/()^N@";
// Each row is a 9-character string plus its terminator, hence 10 columns. For 2+3*4, '+' on top
// meeting '*' shifts ('1'), so * is evaluated first; '*' on top meeting '+' reduces ('2').
const char RelationTable[9][10] = {
    "221112121",  // +
    "221112121",  // -
    "222212121",  // *
    "222212121",  // /
    "11111C191",  // (
    "999999999",  // )
    "222212221",  // ^
    "111119101",  // N
    "222212229",  // @
};

char Relation(char top, char incoming)
{
    // Only the 9 symbols are searched, not the terminator. Any other symbol gives 'R', which no
    // case in Run handles, so it ends in the default error.
    const char* r = std::char_traits<char>::find(RelationSymbols, 9, top);
    const char* c = std::char_traits<char>::find(RelationSymbols, 9, incoming);
    if (!r || !c)
        return 'R';
    return RelationTable[r - RelationSymbols][c - RelationSymbols];
}

bool IsBinaryOperator(const std::string& t)
{
    return t == "+" || t == "-" || t == "*" || t == "/" || t == "^";
}

// Raised by the error routine only; Calculate catches exactly this.
struct EFormulaAbort {};

// FromInfinity: a result that only the infinity of a division by zero can
// lead to, which stands where such divisions are allowed and fails elsewhere.
enum class TMath { Ok, ZeroDivide, FromInfinity, Failed };

// A to an integral power N >= 0 (finite), in extended precision like the rest
// of the arithmetic. Small powers multiply step by step; huge ones (2^1e9) go
// by squaring: a finite double has at most 1024 binary digits before its
// point, so the halving ends after as many steps.
long double PowInteger(long double a, double n)
{
    long double r = 1;
    // Once r is 0, ±1 or infinite the loop stops, and the sign comes from a's sign and n's parity:
    // a=-1, n=3 returns -1 after the first step.
    if (n <= 1024) {
        bool odd = std::fmod(n, 2.0) == 1.0;
        for (int i = 0; i < static_cast<int>(n); ++i) {
            r *= a;
            if (r == 0 || std::fabs(r) == 1 || std::isinf(r))
                return (std::signbit(a) && odd) ? -std::fabs(r) : std::fabs(r);
        }
        return r;
    }
    // Square-and-multiply: for e=5, r takes base (a), then e=2 and e=1 square base to a^4, which
    // multiplies r to a^5.
    long double base = a;
    double e = n;
    for (int step = 0; step < 1100; ++step) {
        if (std::fmod(e, 2.0) == 1.0)
            r *= base;
        e = std::floor(e / 2);
        if (e == 0)
            break;
        base *= base;
    }
    return r;
}

// Returns the kind of result together with r; Evaluate decides from the kind and InfOnMathError
// whether it is an error.
TMath Power(double a, double b, double& r)
{
    if (b == 0) {
        r = 1;
        return TMath::Ok;
    }
    if (a == 0 && b > 0) {
        r = 0;
        return TMath::Ok;
    }
    if (!std::isfinite(b)) {
        // IEEE arithmetic's result: to an infinity, |A| > 1 grows without end,
        // |A| < 1 vanishes, |A| = 1 stays 1, and 0 to minus infinity divides by
        // zero; to NaN, only 1 has a result.
        if (a == 0 && b < 0) {
            r = HUGE_VAL;
            return TMath::ZeroDivide;
        }
        r = std::pow(a, b);
        return std::isnan(r) ? TMath::Failed : TMath::FromInfinity;
    }
    // Integral exponents, including those of negative bases, go through PowInteger, and a negative
    // exponent inverts: 2^-3 gives 1/8 = 0.125, while 0^-2 gives p = 0 and so the ZeroDivide
    // infinity.
    if (std::trunc(b) == b) {
        long double p = PowInteger(a, std::fabs(b));
        if (b < 0) {
            if (p == 0) {
                r = std::signbit(p) ? -HUGE_VAL : HUGE_VAL;
                return TMath::ZeroDivide;
            }
            p = 1 / p;
        }
        r = static_cast<double>(p);
        // An infinite result from a finite base is an overflow, reported as Failed.
        return std::isinf(r) && std::isfinite(a) ? TMath::Failed : TMath::Ok;
    }
    if (a == 0) {  // 0 to a negative fraction: ln(0) divides by zero
        r = HUGE_VAL;
        return TMath::ZeroDivide;
    }
    if (a < 0)
        return TMath::Failed;
    // A positive base with a fractional exponent: exp(b·ln a) in long double, e.g. 4^0.5 =
    // exp(0.5·ln 4) = 2.
    long double e = static_cast<long double>(b) * std::log(static_cast<long double>(a));
    r = static_cast<double>(std::exp(e));
    return std::isinf(r) && std::isfinite(a) && std::isfinite(b) ? TMath::Failed : TMath::Ok;
}

// One evaluation of one formula: holds the scan position, both stacks and the error that Error
// records.
class TCalculation {
public:
    TCalculation(TEquationParser& parser, const std::string& text) : m_parser(parser), m_text(text) {}

    double Run();

    std::string ErrorText;
    int ErrorPos = 0;

private:
    struct TOperator {
        std::string Symbol;
        int Pos;
    };

    [[noreturn]] void Error(std::string text, int pos)
    {
        ErrorText = std::move(text);
        ErrorPos = pos;
        throw EFormulaAbort{};
    }

    void CheckSequence(const std::string& p, std::uint8_t pk, const std::string& t, std::uint8_t k);
    void PushName(const std::string& token);
    void PushNumber(const std::string& token);
    void Evaluate();

    TEquationParser& m_parser;
    // Refers to the parser's stored formula, so the calculation must not outlive it.
    const std::string& m_text;
    int m_pos = 1;
    std::vector<TDouble> m_operands;
    std::vector<TOperator> m_operators;
};

// p is the previous token (functions already as '@name') and t the current one. In "2 3" a number
// follows a number and gives "Operator expected".
void TCalculation::CheckSequence(const std::string& p, std::uint8_t pk, const std::string& t, std::uint8_t k)
{
    bool pFunction = !p.empty() && p[0] == '@';
    if (pFunction) {
        if (t != "(")
            Error("'(' expected but '" + (t.empty() ? std::string("nothing") : t) + "' found.", m_pos);
        // The function's error position is just after its "(".
        if (!m_operators.empty())
            m_operators.back().Pos = m_pos;
    }
    if (p == "(" && t == ")")
        Error("Expression expected but '" + t + "' found.", m_pos);
    if ((pk == tkQuoted || pk == tkIdent || pk == tkNumber) && !pFunction &&
        (t == "(" || k == tkQuoted || k == tkIdent || k == tkNumber))
        Error("Operator expected but '" + t + "' found.", m_pos);
    // A binary operator at the start, after another operator or after '(' has no left operand, so
    // a leading minus as in -2 is rejected.
    if ((p.empty() || IsBinaryOperator(p) || p == "(") && IsBinaryOperator(t))
        Error("An Operand is absent.", m_pos - 1);
}

void TCalculation::PushName(const std::string& token)
{
    double v = 0;
    // pi is checked before the provider, so the provider is never asked for it.
    if (SameAscii(token, "pi")) {
        v = Pi;
    } else {
        TEquationProvider_Base* provider = m_parser.Provider();
        if (!provider || !provider->GetValue(token, v))
            Error("Undeclared identifier '" + token + "'.", m_pos);
    }
    m_operands.emplace_back(m_pos, v);
}

void TCalculation::PushNumber(const std::string& token)
{
    auto v = TextToFloat(token);
    if (!v)
        Error("Syntax error in the number \"" + token + "\".", m_pos);
    m_operands.emplace_back(m_pos, *v);
}

void TCalculation::Evaluate()
{
    const TOperator op = m_operators.back();
    m_operators.pop_back();
    // A function replaces the top operand in place; its argument is in degrees for sin, cos and
    // tan, and arctan's result is in degrees.
    if (op.Symbol[0] == '@') {
        if (m_operands.empty())
            Error("An Operand is absent.", op.Pos);
        if (m_parser.CheckOnly)
            return;
        double& x = m_operands.back().Value;
        const std::string name = op.Symbol.substr(1);
        const long double xe = x;
        long double r = 0;
        if (name == "sin")
            r = std::sin(xe * PiExt / 180);
        else if (name == "cos")
            r = std::cos(xe * PiExt / 180);
        else if (name == "tan")
            r = std::tan(xe * PiExt / 180);
        else if (name == "arctan")
            r = std::atan(xe) * 180 / PiExt;
        else if (name == "ln")
            r = std::log(xe);
        else if (name == "exp")
            r = std::exp(xe);
        else if (name == "log10")
            r = std::log10(xe);
        else if (name == "log2")
            r = std::log2(xe);
        double d = static_cast<double>(r);
        // ln(0) gives -inf, ln(-1) NaN, exp(1000) +inf: all failures here.
        if (std::isnan(d) || (std::isinf(d) && std::isfinite(x)))
            Error("Arithmetical Error", op.Pos);
        x = d;
        return;
    }
    if (m_operands.size() < 2)
        Error("An Operand is absent.", op.Pos);
    // a was pushed first and is the left operand; b is the right one.
    const double a = m_operands[m_operands.size() - 2].Value;
    const double b = m_operands.back().Value;
    double r = 0;
    if (!m_parser.CheckOnly) {
        TMath m = TMath::Ok;
        switch (op.Symbol[0]) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        case '/':
            // 0/0 and NaN/0 take the plain division, whose NaN fails below. A nonzero dividend
            // gives the signed infinity: -1/0 with b=+0 gives -inf.
            if (b == 0 && a != 0 && !std::isnan(a)) {
                m = TMath::ZeroDivide;
                r = std::signbit(a) != std::signbit(b) ? -HUGE_VAL : HUGE_VAL;
            } else {
                r = a / b;
            }
            break;
        case '^':
            m = Power(a, b, r);
            break;
        }
        // ZeroDivide and FromInfinity pass only with InfOnMathError. Otherwise a NaN, or an
        // infinity from two finite operands such as 1e308*10, is an error, while an infinity
        // carried in from an infinite operand stays.
        if (m == TMath::ZeroDivide || m == TMath::FromInfinity) {
            if (!m_parser.InfOnMathError)
                Error("Arithmetical Error", op.Pos);
        } else if (m == TMath::Failed || std::isnan(r) || (std::isinf(r) && std::isfinite(a) && std::isfinite(b))) {
            Error("Arithmetical Error", op.Pos);
        }
    }
    m_operands.pop_back();
    m_operands.pop_back();
    // The result takes the operator's position, so a later error about it points there.
    m_operands.emplace_back(op.Pos, r);
}

double TCalculation::Run()
{
    if (m_text.empty())
        Error("The Equation is empty.", 1);
    std::string prev;
    std::uint8_t prevKind = tkNone;
    std::string token;
    std::uint8_t kind = tkNone;
    for (;;) {
        // While operators remain, the end of input is still fed in as N to reduce them. For "2+3",
        // '+' meets N and reduces to 5, then the empty stack (N) meets N and accepts.
        if (!NextToken(token, m_text, m_pos, kind) && m_operators.empty())
            break;
        CheckSequence(prev, prevKind, token, kind);
        bool isOperator = true;
        if (kind == tkIdent || kind == tkQuoted) {
            bool function = false;
            if (kind == tkIdent)
                for (const char* f : FunctionNames)
                    if (SameAscii(token, f)) {
                        // Renamed so that Relation sees '@' as the symbol and Evaluate reads the
                        // name after it.
                        token = std::string("@") + f;
                        function = true;
                        break;
                    }
            if (!function) {
                PushName(token);
                isOperator = false;
            }
        } else if (kind == tkNumber) {
            PushNumber(token);
            isOperator = false;
        } else {
            if (token.empty())
                token = "N";
            if (token.size() != 1 || std::string_view("()*+-/N^").find(token[0]) == std::string_view::npos)
                Error("Unknown symbol '" + token + "'.", m_pos);
        }
        if (isOperator) {
            bool accepted = false;
            // A reduce loops back to compare the new top; shift, close and accept end the loop for
            // this token.
            for (bool next = false; !next;) {
                char top = m_operators.empty() ? 'N' : m_operators.back().Symbol[0];
                switch (Relation(top, token[0])) {
                case '1':
                    m_operators.push_back({token, m_pos});
                    next = true;
                    break;
                case '2':
                    Evaluate();
                    break;
                // Each operator inside reduces on ')', so by now '(' is on top and the bracketed
                // value is a single operand; only the '(' is dropped.
                case 'C':
                    m_operators.pop_back();
                    next = true;
                    break;
                case '0':
                    accepted = true;
                    next = true;
                    break;
                default:
                    if (token[0] == 'N' && top == '(')
                        Error("')' expected but nothing found", m_pos);
                    Error("The Equation is wrong or not complete.", m_pos);
                }
            }
            if (accepted)
                break;
        }
        prev = token;
        prevKind = kind;
    }
    // A complete formula leaves exactly one operand.
    if (m_operands.size() != 1)
        Error("The Equation is wrong or not complete.", m_pos);
    return m_operands.back().Value;
}

}  // namespace

void TEquationParser::SetProvider(std::unique_ptr<TEquationProvider_Base> Provider)
{
    m_provider = std::move(Provider);
}

void TEquationParser::SetEquation(std::string_view Text)
{
    m_equation = Trim(Text);
}

bool TEquationParser::Calculate(double& Value, std::string& ErrorText, int& ErrorPos)
{
    // The calculation reads this parser's formula, flags and provider, and lives only for this
    // call.
    TCalculation calc(*this, m_equation);
    try {
        Value = calc.Run();
        return true;
    } catch (const EFormulaAbort&) {
        ErrorText = calc.ErrorText;
        ErrorPos = calc.ErrorPos;
        return false;
    }
}

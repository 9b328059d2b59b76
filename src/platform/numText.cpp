/*
 * Converts numbers to and from text by hand. The decimal separator is either passed in or taken
 * from one process-wide atomic setting, which DecimalSeparatorScope swaps and restores. Parsing
 * checks the shape itself and builds a copy with ".", which std::from_chars then converts.
 * Formatting uses std::to_chars, then rewrites the exponent and the separator.
 */
#include "platform/numText.h"

#include "platform/asciiText.h"

#include <atomic>
#include <charconv>
#include <cmath>

namespace {
std::atomic<char> g_decimalSeparator{'.'};
}  // namespace

char ProcessDecimalSeparator()
{
    return g_decimalSeparator.load();
}

void SetProcessDecimalSeparator(char separator)
{
    g_decimalSeparator.store(separator);
}

DecimalSeparatorScope::DecimalSeparatorScope(char separator) : m_saved(ProcessDecimalSeparator())
{
    SetProcessDecimalSeparator(separator);
}

DecimalSeparatorScope::~DecimalSeparatorScope()
{
    SetProcessDecimalSeparator(m_saved);
}

std::optional<double> TextToFloat(std::string_view text, char decimalSeparator)
{
    std::string_view s = TrimBlanks(text);
    if (s.empty())
        return std::nullopt;
    // Validate the shape first, then hand a "."-form copy to from_chars.
    std::string norm;
    norm.reserve(s.size());
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') {
        // A "+" sign is dropped from the copy; only "-" is carried into it.
        if (s[i] == '-')
            norm.push_back('-');
        ++i;
    }
    size_t digits = 0;
    bool sepSeen = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            norm.push_back(c);
            ++digits;
        } else if (c == decimalSeparator && !sepSeen) {
            sepSeen = true;
            norm.push_back('.');
        } else {
            break;
        }
    }
    // Digits on both sides of the separator count, so ".5" and "5." pass this check but "." alone
    // does not.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E')
            return std::nullopt;
        norm.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            norm.push_back(s[i++]);
        size_t expDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits)
            norm.push_back(s[i]);
        if (expDigits == 0 || i != s.size())
            return std::nullopt;
    }
    double value = 0;
    auto res = std::from_chars(norm.data(), norm.data() + norm.size(), value);
    // Example: "1e-400" gives 0.0, while "1e400" gives nullopt.
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow is an error; underflow reads as zero.
        size_t e = norm.find('e');
        if (e != std::string::npos && norm.size() > e + 1 && norm[e + 1] == '-')
            return 0.0;
        return std::nullopt;
    }
    if (res.ec != std::errc() || res.ptr != norm.data() + norm.size())
        return std::nullopt;
    return value;
}

std::optional<int> TextToInt(std::string_view text)
{
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // One sign at most, and only before the hexadecimal mark: from_chars would take another.
    if (s.empty() || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    // The number is read as long long and negated before the range check. Example: "-$80000000"
    // gives INT32_MIN, while "$80000000" fails. A value too large even for long long fails in
    // from_chars.
    long long v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

std::string FloatToText(double value, char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[64];
    // 15 significant digits hide binary noise. Example: 0.1 + 0.2 prints as "0.3". The general
    // format picks fixed or scientific notation.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    // "1e+20" -> "1E20", "1.5e-07" -> "1.5E-7"
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        bool neg = !exp.empty() && exp[0] == '-';
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-'))
            exp.erase(0, 1);
        // Leading zeros are stripped, keeping at least one digit. Example: "1.5e-07" gives
        // exponent "7" and then "1.5E-7".
        while (exp.size() > 1 && exp[0] == '0')
            exp.erase(0, 1);
        s = mant + "E" + (neg ? "-" : "") + exp;
    }
    // Negative zero prints as "0".
    if (s == "-0")
        s = "0";
    // Only the mantissa can hold ".", so the separator is swapped in last.
    for (char& c : s)
        if (c == '.')
            c = decimalSeparator;
    return s;
}

std::string IntToText(long long value)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// Numbers as text without the user's locale: the game files always use ".".
// The process-wide decimal separator is "." for the whole run; only the
// comparison table's export and import switch it to the user's own for a while.
#pragma once

#include <optional>
#include <string>
#include <string_view>

char ProcessDecimalSeparator();
void SetProcessDecimalSeparator(char separator);

// Switches the process decimal separator for the life of the object.
class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(char separator);
    ~DecimalSeparatorScope();
    DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
    DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

private:
    char m_saved;
};

// A floating-point number: optional blanks, sign, digits with at most one
// decimal separator, optional exponent, optional blanks. Nothing else.
std::optional<double> TextToFloat(std::string_view text, char decimalSeparator);
inline std::optional<double> TextToFloat(std::string_view text)
{
    return TextToFloat(text, ProcessDecimalSeparator());
}

// A whole number: optional blanks, sign, decimal digits (or "$" and hex digits),
// optional blanks; nullopt when it does not fit in 32 bits.
std::optional<int> TextToInt(std::string_view text);

// Shortest general form with 15 significant digits ("0.5", "100", "1E20").
std::string FloatToText(double value, char decimalSeparator);
inline std::string FloatToText(double value)
{
    return FloatToText(value, ProcessDecimalSeparator());
}

std::string IntToText(long long value);

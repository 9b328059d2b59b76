// Locale-free rules for text in bytes: blanks and ASCII letter case. Game
// files, INI files and typed numbers all use these, whatever the user's locale.
#pragma once

#include <string>
#include <string_view>

class QString;

// A blank is a byte of code 32 or below: space, tab, line ends and the other
// control codes (DEL and the high bytes are not blanks).
constexpr bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// `s` without blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

inline std::string Trim(std::string_view s)
{
    return std::string(TrimBlanks(s));
}

// The same for typed text: characters of code 32 or below removed at both ends.
QString TrimBlanks(const QString& text);

constexpr char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

constexpr char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// `s` with its ASCII letters in lower (upper) case; other bytes unchanged.
std::string AsciiLowerCase(std::string s);
std::string AsciiUpperCase(std::string s);

// Equal ignoring the case of ASCII letters only.
bool SameAscii(std::string_view a, std::string_view b);

/*
 * Locale-free helpers: trimming blanks from typed text, and changing or comparing the case of
 * ASCII letters only, byte by byte.
 */
#include "platform/asciiText.h"

#include <QString>

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    // Empty or all-blank text leaves first past last, so mid gets length 0 and returns empty text.
    while (first <= last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last >= first && text.at(last).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first + 1);
}

std::string AsciiLowerCase(std::string s)
{
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

std::string AsciiUpperCase(std::string s)
{
    for (char& c : s)
        c = AsciiUpper(c);
    return s;
}

bool SameAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

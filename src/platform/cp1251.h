// Windows-1251, the code page of the game's files and of the program's own files.
// The model keeps bytes; the editor converts at its edge through these functions.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Every byte maps to one character, so any byte string converts and reads back unchanged.
QString Cp1251ToUnicode(std::string_view bytes);

// The Windows-1251 bytes of `text`; nullopt when some character has no
// Windows-1251 byte (the caller refuses such input rather than write "?").
std::optional<std::string> UnicodeToCp1251(const QString& text);

// As above, with "?" for each character that has no byte. For captions and
// log texts only, never for anything written into a game file.
std::string UnicodeToCp1251Lossy(const QString& text);

// The characters of `text` that have no Windows-1251 byte ("" when none).
QString Cp1251Unmappable(const QString& text);

// Upper and lower case of one Windows-1251 byte: Latin and Cyrillic letters.
inline char Cp1251Upper(char c)
{
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || b >= 0xE0)
        return static_cast<char>(b - 32);
    return b == 0xB8 ? static_cast<char>(0xA8) : c;  // ё
}
namespace cp1251_detail {
constexpr std::array<unsigned char, 256> MakeLowerTable()
{
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) ? b + 32
                                          : b == 0xA8 ? 0xB8 : b);  // Ё
    return t;
}
inline constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();
}  // namespace cp1251_detail

inline char Cp1251Lower(char c)
{
    return static_cast<char>(cp1251_detail::kLower[static_cast<unsigned char>(c)]);
}
std::string Cp1251UpperCase(std::string_view s);
std::string Cp1251LowerCase(std::string_view s);
// Equal ignoring the letter case of Latin and Cyrillic letters.
bool Cp1251SameText(std::string_view a, std::string_view b);
// The whole text fits the mask, letter case aside as in Cp1251SameText: "*"
// stands for any run of characters; "?" for any one character when
// questionWild, else for itself.
bool Cp1251MatchesMask(std::string_view text, std::string_view mask, bool questionWild);

/*
 * Converts between Windows-1251 bytes and Qt's UTF-16 text, and compares, cases and mask-matches
 * byte strings with that code page's letter-case rules. Bytes below 0x80 map to themselves and
 * higher ones go through kHigh. The reverse direction uses a lookup built from kHigh on first use,
 * shared by every converter through ByteOf. The case and match functions work byte by byte on the
 * raw bytes and never convert.
 */
#include "platform/cp1251.h"

#include <array>
#include <unordered_map>

namespace {

// The characters of bytes 0x80 to 0xFF, indexed by byte minus 0x80.
const std::array<char16_t, 128> kHigh = {
#include "platform/cp1251_table.inc"
};

const std::unordered_map<char16_t, unsigned char>& ReverseTable()
{
    // Built once, on the first call, as a function-local static. If two kHigh entries held one
    // character, emplace would keep the lower byte.
    static const auto table = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int i = 0; i < 128; ++i)
            m.emplace(kHigh[i], static_cast<unsigned char>(0x80 + i));
        return m;
    }();
    return table;
}

// One character's byte, or -1 when it has none.
int ByteOf(char16_t ch)
{
    // Below 0x80 the character and the byte are the same number, so the table is not consulted.
    if (ch < 0x80)
        return ch;
    const auto& rev = ReverseTable();
    auto it = rev.find(ch);
    return it == rev.end() ? -1 : it->second;
}

}  // namespace

QString Cp1251ToUnicode(std::string_view bytes)
{
    QString out;
    // Each byte gives exactly one UTF-16 unit, so the output length equals the byte count and can
    // be filled in place.
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = out.data();
    for (unsigned char b : bytes)
        *d++ = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    return out;
}

std::optional<std::string> UnicodeToCp1251(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        // The first character without a byte ends the whole conversion; no partial result is
        // returned.
        int b = ByteOf(ch.unicode());
        if (b < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

std::string UnicodeToCp1251Lossy(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar ch = text.at(i);
        // A surrogate pair is one character and gives one "?".
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        int b = ByteOf(ch.unicode());
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

QString Cp1251Unmappable(const QString& text)
{
    QString bad;
    // Each unmappable character is listed once, in the order it first appears.
    for (QChar ch : text)
        if (ByteOf(ch.unicode()) < 0 && !bad.contains(ch))
            bad += ch;
    return bad;
}

std::string Cp1251UpperCase(std::string_view s)
{
    // Works byte by byte, so the result has the same length as the input.
    std::string out(s);
    for (char& c : out)
        c = Cp1251Upper(c);
    return out;
}

std::string Cp1251LowerCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Cp1251Lower(c);
    return out;
}

bool Cp1251SameText(std::string_view a, std::string_view b)
{
    // Case folding never changes a byte count, so different lengths can never be equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1251Lower(a[i]) != Cp1251Lower(b[i]))
            return false;
    return true;
}

bool Cp1251MatchesMask(std::string_view text, std::string_view mask, bool questionWild)
{
    // "*" takes the shortest run that lets the rest match; on a miss the last
    // "*" takes one character more.
    size_t m = 0, t = 0, starM = std::string_view::npos, starT = 0;
    // For example, text "abXc" with mask "a*c": "a" matches, "*" is recorded at mask 1 and text 1,
    // and "c" fails against "b" and then "X". Each failure moves starT on by one. It then matches
    // the final "c", ending with m equal to 3, the mask size.
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starT = t;
        } else if (m < mask.size() &&
                   ((questionWild && mask[m] == '?') || Cp1251Lower(mask[m]) == Cp1251Lower(text[t]))) {
            ++m;
            ++t;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty rest of the text.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

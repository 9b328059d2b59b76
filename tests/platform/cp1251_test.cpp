/*
 * Checks Windows-1251 conversion to and from QString, its letter case rules, and matching of names
 * against file masks.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, EveryByteReadsBackAsItself)
{
    std::string all;
    // All 256 byte values must decode to 256 characters that encode back to exactly the same
    // bytes.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    QString text = Cp1251ToUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0xC0), QChar(0x0410));  // А
    EXPECT_EQ(text.at(0xB8), QChar(0x0451));  // ё
    EXPECT_EQ(text.at(0x88), QChar(0x20AC));  // €
    auto back = UnicodeToCp1251(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1251, CharactersWithoutAByteAreRefused)
{
    // The Cyrillic letters convert, but the check mark and the CJK character have no byte. The
    // strict form gives nothing, the lossy form puts '?' in their place, and Cp1251Unmappable
    // returns them.
    QString text = QString::fromUtf8("Привет ✓ 中");
    EXPECT_FALSE(UnicodeToCp1251(text).has_value());
    EXPECT_EQ(UnicodeToCp1251Lossy(text), "\xCF\xF0\xE8\xE2\xE5\xF2 ? ?");
    EXPECT_EQ(Cp1251Unmappable(text), QString::fromUtf8("✓中"));
    // A character outside the basic plane gives one "?".
    EXPECT_EQ(UnicodeToCp1251Lossy(QString::fromUtf8("a\U0001F600b")), "a?b");
}

TEST(Cp1251, LetterCase)
{
    // Case mapping covers the Cyrillic letters, including ё (0xB8) and Ё (0xA8), not only ASCII.
    EXPECT_EQ(Cp1251UpperCase("wpn_\xE0\xFF\xB8"), "WPN_\xC0\xDF\xA8");
    EXPECT_EQ(Cp1251LowerCase("WPN_\xC0\xDF\xA8"), "wpn_\xE0\xFF\xB8");
    EXPECT_TRUE(Cp1251SameText("Wpn_AK74", "wPN_ak74"));
    EXPECT_FALSE(Cp1251SameText("wpn_ak74", "wpn_ak7"));
    // '[' and '{' differ by 0x20 like a letter pair, but they are not letters, so they do not
    // match.
    EXPECT_FALSE(Cp1251SameText("[", "{"));
}

TEST(Cp1251, MaskMatching)
{
    // questionWild decides whether '?' matches any single character or only itself. '*' matches
    // any run, including an empty one, and the whole text must match, so a trailing ".bak" fails.
    // The last case matches a lower-case Cyrillic mask against upper-case text.
    const struct {
        const char* text;
        const char* mask;
        bool questionWild;
        bool match;
    } cases[] = {
        {"st_ITEMS.xml", "st_*.xml", true, true},   {"st_items.xml.bak", "st_*.xml", true, false},
        {"st_a.xml", "st_?.xml", true, true},       {"st_a.xml", "st_?.xml", false, false},
        {"jaw?", "jaw?", false, true},              {"a*b*c", "*b*", true, true},
        {"", "*", true, true},                      {"", "?", true, false},
        {"aab", "*ab", false, true},                {"\xC3\xCE\xCB\xCE\xC2\xC0", "\xE3\xEE\xEB*", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251MatchesMask(c.text, c.mask, c.questionWild), c.match) << c.text << " " << c.mask;
}

}  // namespace

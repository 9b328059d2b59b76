#include "model/const_vrnkEditor.h"

#include "support/FileNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(LineHelpers, TrimQuotes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {" \"x\" ", "x"},
        {"\"", ""},
        {"a\"b", "a\"b"},
        {"\" padded \"", "padded"},
        {"\"\"x\"\"", "\"x\""},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimQuotes(c.in), c.out) << c.in;
}

TEST(LineHelpers, SplitCommentAndParseKeyValue)
{
    struct Case {
        const char* line;
        bool hasEquals;
        const char* key;
        const char* value;
        const char* comment;
    } cases[] = {
        {"hit_power = 0.5, 0.6 ; note", true, "hit_power", "0.5, 0.6", "note"},
        {"name = a ;b; c", true, "name", "a", "b; c"},
        {"x = 1 /// old", true, "x", "1", "old"},
        {"x = a=b", true, "x", "a=b", ""},
        {"x = 1 /// old ; new", true, "x", "1 /// old", "new"},
        {"key", false, "key", "", ""},
        {"key =", true, "key", "", ""},
        {"= 5", true, "", "5", ""},
        {"x = \"quoted\"", true, "x", "\"quoted\"", ""},
        {"\tx\t=\t1\t", true, "x", "1", ""},
    };
    for (const auto& c : cases) {
        std::string key, comment, value;
        EXPECT_EQ(ParseKeyValue(c.line, key, comment, value), c.hasEquals) << c.line;
        EXPECT_EQ(key, c.key) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(comment, c.comment) << c.line;
    }
    // Without a marker the code part is the line unchanged, blanks included.
    std::string comment = "stale", code;
    SplitComment("  a = 1  ", comment, code);
    EXPECT_EQ(code, "  a = 1  ");
    EXPECT_EQ(comment, "");
}

TEST(LineHelpers, ParseKeyValueAgreesWithSplitCommentOnAnyLine)
{
    // Every line of a small alphabet of markers and text: the code part from
    // SplitComment, cut at its first "=" and trimmed, is what ParseKeyValue gives.
    const char alphabet[] = {' ', '\t', 'a', 'b', '=', ';', '/', '\x01'};
    uint64_t state = 99;
    for (int round = 0; round < 20000; ++round) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        size_t length = (state >> 40) % 48;
        std::string line;
        for (size_t i = 0; i < length; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            line += alphabet[(state >> 45) % sizeof alphabet];
        }
        std::string comment, code, key, value, gotComment;
        SplitComment(line, comment, code);
        size_t eq = code.find('=');
        const std::string wantKey = Trim(std::string_view(code).substr(0, eq));
        const std::string wantValue = eq == std::string::npos ? "" : Trim(std::string_view(code).substr(eq + 1));
        EXPECT_EQ(ParseKeyValue(line, key, gotComment, value), eq != std::string::npos) << line;
        EXPECT_EQ(key, wantKey) << line;
        EXPECT_EQ(value, wantValue) << line;
        EXPECT_EQ(gotComment, comment) << line;
    }
}

TEST(LineHelpers, GetEqualsSpacing)
{
    struct Case {
        const char* line;
        const char* before;
        const char* after;
    } cases[] = {
        {"a\t=  b", "\t", "  "},
        {"a=b", "", ""},
        {"ab", " ", " "},
        {"=b", " ", " "},
        {"key    = value = more", "    ", " "},
    };
    for (const auto& c : cases) {
        std::string before, after;
        GetEqualsSpacing(c.line, before, after);
        EXPECT_EQ(before, c.before) << c.line;
        EXPECT_EQ(after, c.after) << c.line;
    }
}

TEST(LineHelpers, IsValidSectionName)
{
    EXPECT_TRUE(IsValidSectionName("wpn_ak74"));
    EXPECT_TRUE(IsValidSectionName("ammo_5.45x39_fmj"));
    for (const char* bad : {"", "wpn ak", "wpn-ak", "wpn[1]", "\xEE\xF0\xF3\xE6\xE8\xE5"})
        EXPECT_FALSE(IsValidSectionName(bad)) << bad;
}

TEST(LineHelpers, SplitSectionList)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitSectionList("a{x}, b"), (V{"a", "b"}));
    EXPECT_EQ(SplitSectionList("wpn_a {+info_x}, wpn_b"), (V{"wpn_a", "wpn_b"}));
    EXPECT_EQ(SplitSectionList("a{open"), (V{"a{open"}));
    EXPECT_EQ(SplitSectionList(""), V{});
}

TEST(ObjectKinds, ClassToKind)
{
    struct Case {
        const char* cls;
        int kind;
    } cases[] = {
        {"wp_ak74", 1},     {"WP_SCOPE", 2},     {"WP_SCOPE_X", 1}, {"wp_silen", 2},    {"W_BINOC", 2},
        {"AMMO_545", 3},    {"E_VRNK_STALKER", 4}, {"DAMAGE", 5},   {"G_F1", 6},        {"A_RPG7", 6},
        {"II_EXPLO_X", 6},  {"ARTEFACT", 7},     {"II_MEDKI", 8},   {"II_BANDAGE", 0},  {"D_PDA", 9},
        {"ZS_MFIELD", 10},  {"SM_BLOOD", 11},    {"AI_FLE_G_X", 11}, {"AI_SOLDIER", 12}, {"O_ACTOR", 13},
        {"DET_SIMPLE", 14}, {"D_FLASH", 14},     {"WEATHER", 15},   {"TRADE_X", 16},    {"", 0},
        {"unknown", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassToKind(c.cls), c.kind) << c.cls;
}

TEST(ObjectKinds, CaptionsAreWindows1251)
{
    // "Оружие" in Windows-1251.
    EXPECT_STREQ(KindCaptions[kindWeapon], "\xCE\xF0\xF3\xE6\xE8\xE5");
    EXPECT_STREQ(KindCaptions[kindActor], "Actor (\xC3\xC3)");
}

}  // namespace

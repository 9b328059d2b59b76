/*
 * Tests for the LTX line helpers: quote trimming, comment splitting, key/value parsing, reading
 * raw lines under the config and trade grammars, include names, equals spacing, read-back checks
 * for typed text, section-name checks and list splitting. Two property tests run the same 20000
 * generated lines from RandomLines. One checks that ParseKeyValue matches the code part from
 * SplitComment. The other checks that the TLtxKeyLine parts rebuild the line byte for byte. The
 * read-back test edits a loaded section, saves it and reloads it under both grammars.
 */
#include "model/proc_ltxLine.h"

#include "common/TempFolder.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/asciiText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines of up to 47 bytes from a small alphabet of markers, blanks and text.
std::vector<std::string> RandomLines()
{
    // The alphabet holds both comment markers, with '/' able to form "///", plus '=', blanks and a
    // control byte, so random lines often combine markers and equals signs.
    const char alphabet[] = {' ', '\t', 'a', 'b', '=', ';', '/', '\x01'};
    std::vector<std::string> lines;
    // The seed is fixed, so every run builds the same lines and any failing line can be
    // reproduced.
    uint64_t state = 99;
    for (int round = 0; round < 20000; ++round) {
        // This is a 64-bit linear congruential step. Unsigned overflow wraps modulo 2^64, and only
        // the high bits are used, because in a power-of-two LCG they vary more than the low ones.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The length ranges from 0 to 47, so empty lines are tested too.
        size_t length = (state >> 40) % 48;
        std::string line;
        for (size_t i = 0; i < length; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The alphabet has 8 entries, so the modulo picks each with equal weight.
            line += alphabet[(state >> 45) % sizeof alphabet];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Blanks are trimmed both around and inside one outer quote pair. A lone quote gives "", a quote
// in the middle stays, and only the outer pair goes from "\"\"x\"\"".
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

// In these cases ';' wins over "///" even when it comes later, and only the first ';' cuts, so "b;
// c" stays whole. The key/value split is at the first '='. Quotes stay in the value, and hasEquals
// is false only when there is no '='.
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
    for (const std::string& line : RandomLines()) {
        std::string comment, code, key, value, gotComment;
        SplitComment(line, comment, code);
        // With no '=', substr(0, npos) makes the key the whole trimmed code and the value "".
        size_t eq = code.find('=');
        const std::string wantKey = Trim(std::string_view(code).substr(0, eq));
        const std::string wantValue = eq == std::string::npos ? "" : Trim(std::string_view(code).substr(eq + 1));
        EXPECT_EQ(ParseKeyValue(line, key, gotComment, value), eq != std::string::npos) << line;
        EXPECT_EQ(key, wantKey) << line;
        EXPECT_EQ(value, wantValue) << line;
        EXPECT_EQ(gotComment, comment) << line;
    }
}

TEST(LineHelpers, KeyLinePartsGiveBackEveryByteAndWhatTheReaderRead)
{
    // The saver rewrites a line from these parts, so together they are the
    // line, and it finds a key by them, so they are what a load read.
    for (const std::string& line : RandomLines()) {
        const TLtxKeyLine parts(line);
        // The parts go in line order: Lead, Key, Before, '=', After, Value, Gap, Comment. The '='
        // is added only when HasEquals, so Comment must carry its own marker bytes.
        std::string joined = std::string(parts.Lead) + std::string(parts.Key) + std::string(parts.Before);
        if (parts.HasEquals)
            joined += "=";
        joined += std::string(parts.After) + std::string(parts.Value) + std::string(parts.Gap) + std::string(parts.Comment);
        EXPECT_EQ(joined, line);
        std::string key, comment, value;
        EXPECT_EQ(ParseKeyValue(line, key, comment, value), parts.HasEquals) << line;
        EXPECT_EQ(parts.Key, key) << line;
        EXPECT_EQ(parts.Value, value) << line;
        EXPECT_EQ(parts.CommentText(), comment) << line;
    }
}

// A header may have leading blanks, a ":base" suffix and a comment. Its name is trimmed inside the
// brackets. "[wpn_ak" still counts as a header line but yields no name. The config grammar skips
// lines starting with '-', while the trade grammar takes them as keys, "-- note" included. Include
// lines, blank lines and "= 5" give no key in either grammar.
TEST(LineHelpers, RawLinesReadAsTheReaderReadsThem)
{
    // What the saver looks for in a file's lines as they are, blanks included,
    // by the grammar of the reader that read the file.
    struct Case {
        const char* raw;
        bool header;
        const char* name;  // nullptr: no section name
        const char* key;
        const char* tradeKey;
    } cases[] = {
        {"  [wpn_ak]:base ; note", true, "wpn_ak", "", ""},
        {"[ wpn_ak ]", true, "wpn_ak", "", ""},
        {"[wpn_ak", true, nullptr, "", ""},
        {"\t hit_power = 1 ; x", false, nullptr, "hit_power", "hit_power"},
        {"bare_key", false, nullptr, "bare_key", "bare_key"},
        {"; hit_power = 1", false, nullptr, "", ""},
        {"-hit_power = 1", false, nullptr, "", "-hit_power"},
        {"  -- note", false, nullptr, "", "-- note"},
        {"#include \"a.ltx\"", false, nullptr, "", ""},
        {"   ", false, nullptr, "", ""},
        {"= 5", false, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLtxHeaderLine(c.raw), c.header) << c.raw;
        const std::optional<std::string_view> name = LtxHeaderName(c.raw);
        EXPECT_EQ(name.has_value(), c.name != nullptr) << c.raw;
        if (name && c.name) {
            EXPECT_EQ(*name, c.name) << c.raw;
        }
        EXPECT_EQ(LtxLineKey(c.raw, TLtxGrammar::Config), c.key) << c.raw;
        EXPECT_EQ(LtxLineKey(c.raw, TLtxGrammar::Trade), c.tradeKey) << c.raw;
    }
}

// The name may be quoted or bare, text after the closing quote is ignored, and a bare directive
// gives "".
TEST(LineHelpers, IncludeNames)
{
    EXPECT_EQ(LtxIncludeName("#include \"weapons\\w_ak74.ltx\""), "weapons\\w_ak74.ltx");
    EXPECT_EQ(LtxIncludeName("#include\t\"a.ltx\" ; upper case"), "a.ltx");
    EXPECT_EQ(LtxIncludeName("#include a.ltx"), "a.ltx");
    EXPECT_EQ(LtxIncludeName("#include"), "");
}

TEST(LineHelpers, GetEqualsSpacing)
{
    // The spacing of the key line the saver rewrites: its "=" is the first
    // one before the comment.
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
        {"  key =\t; note = x", " ", "\t"},
        {"flag ; note = x", " ", " "},
        {"flag /// a = b", " ", " "},
    };
    // When no '=' comes before the comment, and also for "=b", both spacings fall back to a single
    // blank.
    for (const auto& c : cases) {
        std::string before, after;
        GetEqualsSpacing(c.line, before, after);
        EXPECT_EQ(before, c.before) << c.line;
        EXPECT_EQ(after, c.after) << c.line;
    }
}

// Typed text passes when it reads back as typed from the line the saver
// writes; what passes is saved into a file of each grammar and read again.
TEST(LineHelpers, TypedTextPassesWhenItReadsBackFromTheSavedLine)
{
    struct Case {
        std::string text;
        bool key, value;
        bool tradeKey;  // a key of a trader list
    } const cases[] = {
        {"hit_power", true, true, true},
        {"x=y", false, true, false},
        {"x;y", false, false, false},
        {";x", false, false, false},
        {"x///y", false, false, false},
        {"x//y", true, true, true},
        {"x/", true, true, true},
        {"-x", false, true, true},  // skipped by the general reader, a key to the trader reader
        {"x-y", true, true, true},
        {"[x]", false, true, false},
        {"x]", true, true, true},
        {"#include", false, true, false},
        {"#includex", false, true, false},
        {"#INCLUDE", true, true, true},
        {"class", false, true, true},  // the section's class to the general reader
        {"Class", true, true, true},
        {"classes", true, true, true},
        {"\"q\"", true, true, true},
        {"a b", true, true, true},
        {"a\nb", false, false, false},
        {"a\rb", false, false, false},
        {"\xEA\xEB\xFE\xF7", true, true, true},  // Windows-1251
        {"\xD0\xBA;", false, false, false},       // UTF-8
    };
    // The comment check fails only on text holding a CR or LF.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(LtxKeyReadsBack(c.text, TLtxGrammar::Config), c.key);
        EXPECT_EQ(LtxKeyReadsBack(c.text, TLtxGrammar::Trade), c.tradeKey);
        EXPECT_EQ(LtxValueReadsBack(c.text), c.value);
        EXPECT_EQ(LtxCommentReadsBack(c.text), c.text.find_first_of("\r\n") == std::string::npos);
    }

    // Each grammar's file starts with section s and key old. Every acceptable key is set to "1".
    // Then each acceptable value is written as old's value and comment, saved, reloaded and
    // checked along with all the keys.
    TempFolder dir;
    for (const char* name : {"a.ltx", "trade_a.ltx"}) {
        SCOPED_TRACE(name);
        // The grammar comes from the file name: "trade_a.ltx" begins with 't'.
        const bool trade = name[0] == 't';
        auto isKey = [trade](const Case& k) { return trade ? k.tradeKey : k.key; };
        const std::string file = dir.WriteBytes(name, "[s]\nold = 1\n");
        // The loader matches the grammar, so a reload parses the file the way it was written.
        auto load = [&](TVrnkContainer& c) {
            if (trade)
                c.LoadTradeFile(file);
            else
                c.LoadFile(file);
            return c.FindItem("s");
        };
        TVrnkContainer c;
        TVRNKItemBase* s = load(c);
        for (const Case& k : cases)
            if (isKey(k))
                s->SetValue(k.text, "1");
        for (const Case& v : cases)
            if (v.value) {
                s->SetValue("old", v.text);
                s->SetComment("old", v.text);
                // Each Save overwrites the same file, and the added keys are saved each time along
                // with the current value.
                c.Save();
                // A fresh container ensures the values come only from the saved file.
                TVrnkContainer again;
                const TVRNKItemBase* read = load(again);
                EXPECT_EQ(read->GetValue("old"), v.text);
                EXPECT_EQ(read->GetComment("old"), v.text);
                for (const Case& k : cases)
                    if (isKey(k)) {
                        EXPECT_EQ(read->GetValue(k.text), "1") << k.text;
                    }
            }
    }
}

// Letters, digits, '_' and '.' pass. Empty, blank, '-', bracketed and high-byte names are refused.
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
    // A braced block after a name is dropped, an unclosed brace stays as text, and "" gives no
    // items.
    EXPECT_EQ(SplitSectionList("a{x}, b"), (V{"a", "b"}));
    EXPECT_EQ(SplitSectionList("wpn_a {+info_x}, wpn_b"), (V{"wpn_a", "wpn_b"}));
    EXPECT_EQ(SplitSectionList("a{open"), (V{"a{open"}));
    EXPECT_EQ(SplitSectionList(""), V{});
}

TEST(LineHelpers, SplitCommaList)
{
    // The game's own cut: pieces between commas, trimmed; quotes and braces are text.
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitCommaList(""), V{});
    // A lone comma gives no pieces, yet in the next case a trailing comma after pieces gives a
    // final "", and the duplicate ammo_a is kept.
    EXPECT_EQ(SplitCommaList(","), V{});
    EXPECT_EQ(SplitCommaList("ammo_a"), V{"ammo_a"});
    EXPECT_EQ(SplitCommaList(" ammo_a , ammo_b ,, ammo_a,\t"), (V{"ammo_a", "ammo_b", "ammo_a", ""}));
    EXPECT_EQ(SplitCommaList("a{x}, \"b, c\""), (V{"a{x}", "\"b", "c\""}));
}

}  // namespace

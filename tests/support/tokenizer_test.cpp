// Splitting delimited text with quoted items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tokenizer.h"

namespace {

using Items = std::vector<std::string>;

// The delimiter and quote default to ',' and '"', so only the last case sets them.
struct DelimitedCase {
    std::string text;
    Items items;
    char delimiter = ',';
    char quote = '"';
};

TEST(DelimitedTextStrictTest, Items)
{
    using namespace std::string_literals;
    // Spaces before an item are dropped and spaces after it kept. A trailing delimiter gives an
    // empty item unless only blanks follow it. A doubled quote inside quotes is one quote, and
    // text after a closing quote starts a new item. An unclosed quoted item loses its last
    // character. Tab, CR, LF and \x01 split like the delimiter, bytes from 0x80 up stay as they
    // are, and a NUL ends the text.
    const DelimitedCase cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a, b ,c", {"a", "b ", "c"}},
        {"  a  b  ,  c", {"a  b  ", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},  // the delimiter is not the last character
        {",a", {"", "a"}},
        {",", {"", ""}},
        {"", {}},
        {"   ", {}},
        {"\"a,b\"", {"a,b"}},
        {"\"a,b\" , c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"\",x", {"", "x"}},
        {"\"abc", {"ab"}},
        {"x,\"ab", {"x", "a"}},
        {"\"a", {""}},
        {"\"", {""}},
        {"\"x\"y,z", {"x", "y", "z"}},
        {"a\tb", {"a", "b"}},
        {"a\x01" "b,c", {"a", "b", "c"}},
        {"a\r\nb", {"a", "b"}},
        {"\xC0\xE1\xE2,\xFF", {"\xC0\xE1\xE2", "\xFF"}},
        {"a;'b;c';d,e", {"a", "b;c", "d,e"}, ';', '\''},
        {"a,b\0,c"s, {"a", "b"}},  // a NUL byte ends the text
        {"\0a"s, {}},
    };
    for (const DelimitedCase& c : cases)
        EXPECT_EQ(DelimitedTextStrict(c.text, c.delimiter, c.quote), c.items) << c.text;
}

TEST(DelimitedTextStrictTest, ReplacesTheListsContent)
{
    Items items{"old", "entries"};
    // This overload clears the list first, so "old" and "entries" are gone.
    DelimitedTextStrict(items, "new");
    EXPECT_EQ(items, Items{"new"});
    DelimitedTextStrict(items, "");
    EXPECT_TRUE(items.empty());
}

}  // namespace

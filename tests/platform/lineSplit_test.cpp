// Where lines end: the one rule of the line reader, the saver's line list and
// the INI reader.
#include <gtest/gtest.h>

#include "platform/lineSplit.h"

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> lines;  // text, end
};

TEST(LineSplit, EachLineEndEndsOneLineAndTheFileEndsWithoutAnEmptyLine)
{
    const SplitCase cases[] = {
        {"no bytes", "", {}},
        {"one line without an end", "a", {{"a", ""}}},
        {"CR", "a\rb", {{"a", "\r"}, {"b", ""}}},
        {"LF", "a\nb", {{"a", "\n"}, {"b", ""}}},
        {"CR LF", "a\r\nb", {{"a", "\r\n"}, {"b", ""}}},
        {"LF CR", "a\n\rb", {{"a", "\n\r"}, {"b", ""}}},
        {"two CRs are two ends", "a\r\rb", {{"a", "\r"}, {"", "\r"}, {"b", ""}}},
        {"two LFs are two ends", "a\n\nb", {{"a", "\n"}, {"", "\n"}, {"b", ""}}},
        {"CR LF CR LF", "a\r\n\r\nb", {{"a", "\r\n"}, {"", "\r\n"}, {"b", ""}}},
        {"mixed", "a\rb\nc\r\nd\n\re", {{"a", "\r"}, {"b", "\n"}, {"c", "\r\n"}, {"d", "\n\r"}, {"e", ""}}},
        {"a final line end", "a\r\n", {{"a", "\r\n"}}},
        {"a final CR", "a\r", {{"a", "\r"}}},
        {"two final line ends end the file", "a\r\r", {{"a", "\r\r"}}},
        {"two final LFs end the file", "a\n\n", {{"a", "\n\n"}}},
        {"three final line ends", "a\n\n\n", {{"a", "\n"}, {"", "\n\n"}}},
        {"two pairs at the end", "a\r\n\r\n", {{"a", "\r\n"}, {"", "\r\n"}}},
        {"a pair and a CR at the end", "a\r\n\r", {{"a", "\r\n"}, {"", "\r"}}},
        {"only a line end", "\r\n", {{"", "\r\n"}}},
        {"only line ends", "\n\r\n", {{"", "\n\r"}, {"", "\n"}}},
        {"a line end then one byte", "\r\rb", {{"", "\r"}, {"", "\r"}, {"b", ""}}},
        {"blanks and NUL are text", " \0\t\n"s, {{" \0\t"s, "\n"}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TTextLine> lines = SplitLines(c.bytes);
        ASSERT_EQ(lines.size(), c.lines.size());
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Text, c.lines[i].first) << i;
            EXPECT_EQ(lines[i].End, c.lines[i].second) << i;
            joined.append(lines[i].Text).append(lines[i].End);
        }
        EXPECT_EQ(joined, c.bytes);
    }
}

// The search runs sixteen bytes at a time: a line end at every place within
// and around those blocks, and none at all, is found where it is.
TEST(LineSplit, FindLineEndFindsTheFirstEndAtEveryPlace)
{
    const size_t sizes[] = {0, 1, 15, 16, 17, 31, 32, 33, 50};
    for (size_t size : sizes) {
        for (char end : {'\r', '\n'}) {
            for (size_t at = 0; at <= size; ++at) {
                std::string bytes(size, 'x');
                if (at < size)
                    bytes[at] = end;
                if (at + 1 < size)
                    bytes[at + 1] = end == '\r' ? '\n' : '\r';  // a second end behind the first
                const char* found = FindLineEnd(bytes.data(), bytes.data() + bytes.size());
                EXPECT_EQ(static_cast<size_t>(found - bytes.data()), at) << size << " " << at << " " << int(end);
            }
        }
    }
}

// High bytes look like neither end to the sixteen-byte search.
TEST(LineSplit, HighBytesAreText)
{
    const std::string bytes = std::string(20, '\x8D') + std::string(20, '\x8A') + "\n" + "\xFF";
    const std::vector<TTextLine> lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text.size(), 40u);
    EXPECT_EQ(lines[1].Text, "\xFF");
}

}  // namespace

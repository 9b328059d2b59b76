// Blanks and ASCII letter case in byte text, and typed text trimmed alike.
#include <gtest/gtest.h>

#include "platform/asciiText.h"

#include <QString>

#include <string>

namespace {

using namespace std::string_literals;

TEST(AsciiText, TrimRemovesBytesOf32AndBelowAtBothEnds)
{
    // Bytes 0 to 32 count as blanks. 0x7F, 0xFF and 0xA0 are kept as text, and an all-blank string
    // ends up empty.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\0 a \0"s, "a"},
        {" a b ", "a b"},
        {"\x1F" "a" "\x01", "a"},
        {"\x7F" "a", "\x7F" "a"},
        {"\xFF", "\xFF"},
        {"\xA0" "a" "\xA0", "\xA0" "a" "\xA0"},  // a no-break space in Windows-1251 is text
    };
    for (const auto& [in, out] : cases) {
        // Trim and TrimBlanks must agree on every case.
        EXPECT_EQ(Trim(in), out) << in;
        EXPECT_EQ(TrimBlanks(in), out) << in;
    }
}

TEST(AsciiText, TypedTextIsTrimmedByTheSameRule)
{
    // The QString overload uses the same cut-off on UTF-16 code units: U+0001 and U+001F are
    // removed, while U+007F and U+00A0 stay.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral(" \t\r\n"), QString()},
        {QStringLiteral("\u0001 имя \u001F"), QStringLiteral("имя")},
        {QStringLiteral(" a b "), QStringLiteral("a b")},
        {QStringLiteral("\u00A0a\u00A0"), QStringLiteral("\u00A0a\u00A0")},
        {QStringLiteral("\u007Fa"), QStringLiteral("\u007Fa")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TrimBlanks(in), out) << in.toStdString();
}

TEST(AsciiText, LetterCaseOfAsciiLettersOnly)
{
    // Only A to Z and a to z change. '@', '[', '`' and '{' lie just outside the letter ranges and
    // stay as they are.
    EXPECT_EQ(AsciiLowerCase("Val_AZ@[`{"), "val_az@[`{");
    EXPECT_EQ(AsciiLowerCase("\xC0\xDF"), "\xC0\xDF");  // Cyrillic letters keep their case
    EXPECT_EQ(AsciiUpperCase("Val_az@[`{"), "VAL_AZ@[`{");
    EXPECT_EQ(AsciiUpperCase("\xE0\xFF"), "\xE0\xFF");
    EXPECT_TRUE(SameAscii("PI", "pi"));
    EXPECT_TRUE(SameAscii("", ""));
    EXPECT_FALSE(SameAscii("pi", "pie"));
    // SameAscii folds only ASCII letters. Cyrillic 0xC0 and 0xE0, and also '@' and '`', differ by
    // 0x20 like a letter pair and still compare unequal.
    EXPECT_FALSE(SameAscii("\xC0", "\xE0"));
    EXPECT_FALSE(SameAscii("@", "`"));
}

}  // namespace

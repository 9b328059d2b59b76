/*
 * Tests the number-text conversions. TextToFloat works with a given decimal separator, and
 * TextToInt takes decimal, "$" and "0x" hexadecimal forms. FloatToText gives short, locale-free
 * output. DecimalSeparatorScope sets the process-wide separator and restores the old one when it
 * ends.
 */
#include "platform/numText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

TEST(NumText, TextToFloat)
{
    // Blanks around the number are allowed, and the separator must be the one given. Overflow such
    // as 1e999 gives nothing, while underflow such as 1e-999 gives 0; "nan", hex and half-written
    // exponents give nothing too.
    struct Case {
        const char* text;
        char sep;
        std::optional<double> value;
    } cases[] = {
        {"0.5", '.', 0.5},   {" -1.25 ", '.', -1.25}, {"+3", '.', 3.0},    {"1e3", '.', 1000.0},
        {"2.5E-1", '.', 0.25}, {".5", '.', 0.5},      {"5.", '.', 5.0},    {"0,5", ',', 0.5},
        {"0,5", '.', std::nullopt}, {"0.5", ',', std::nullopt}, {"", '.', std::nullopt},
        {"abc", '.', std::nullopt}, {"1.2.3", '.', std::nullopt}, {"1e", '.', std::nullopt},
        {"1 2", '.', std::nullopt}, {"0x10", '.', std::nullopt}, {"1e999", '.', std::nullopt},
        {"1e-999", '.', 0.0}, {"nan", '.', std::nullopt}, {"-", '.', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToFloat(c.text, c.sep), c.value) << c.text;
}

TEST(NumText, TextToInt)
{
    EXPECT_EQ(TextToInt(" 42 "), 42);
    EXPECT_EQ(TextToInt("-7"), -7);
    EXPECT_EQ(TextToInt("$1F"), 31);
    // 2147483648 is one past the largest 32-bit int, so it gives nothing rather than wrapping.
    EXPECT_EQ(TextToInt("2147483648"), std::nullopt);
    EXPECT_EQ(TextToInt("1.0"), std::nullopt);
    EXPECT_EQ(TextToInt(""), std::nullopt);
}

TEST(NumText, TextToIntTakesOneSignAndOnlyInFront)
{
    // At most one sign, only at the very front, before any "$" or "0x" prefix, and with no blank
    // after it.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"+5", 5},          {"-$1F", -31},          {"-0x10", -16},        {"--5", std::nullopt},
        {"+-5", std::nullopt}, {"-+5", std::nullopt}, {"$-1F", std::nullopt}, {"$+1F", std::nullopt},
        {"0x-10", std::nullopt}, {"0x+10", std::nullopt}, {"- 5", std::nullopt}, {"$", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(NumText, FloatToTextIsShortAndLocaleFree)
{
    // Very large and very small values use E notation with no plus sign or leading zeros. Negative
    // zero prints as 0, and 0.1 + 0.2 shows as 0.3.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"}, {100, "100"}, {-2.25, "-2.25"}, {0.1 + 0.2, "0.3"}, {1e20, "1E20"},
        {1.5e-7, "1.5E-7"}, {-0.0, "0"}, {123456789012345.0, "123456789012345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToText(c.value, '.'), c.text) << c.value;
    EXPECT_EQ(FloatToText(0.5, ','), "0,5");
}

TEST(NumText, DecimalSeparatorScopeRestores)
{
    // The process is expected to start with '.' as its separator.
    ASSERT_EQ(ProcessDecimalSeparator(), '.');
    {
        DecimalSeparatorScope scope(',');
        EXPECT_EQ(ProcessDecimalSeparator(), ',');
        // TextToFloat with no separator given uses the process separator set by the scope.
        EXPECT_EQ(TextToFloat("1,5"), 1.5);
    }
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
}

}  // namespace

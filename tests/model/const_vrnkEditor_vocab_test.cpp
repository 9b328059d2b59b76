/*
 * Tests three things. First, ValueToFloat picks one entry of a comma-separated value by difficulty
 * level. Second, the EXPECT_THROW and the UTF-8 text of the EConvertError raised for text that is
 * no number. Third, the captions GetParamCaption finds by exact name or by mask, and the last
 * entries of the built-in caption and bone tables.
 */
#include "model/const_vrnkEditor.h"

#include "model/proc_balance.h"
#include "platform/messageText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

TEST(Vocabulary, ValueToFloatPerDifficultyLevel)
{
    struct Case {
        const char* value;
        int level;
        std::optional<double> result;  // nullopt: raises
    } cases[] = {
        {"0.5, 0.4, 0.3, 0.2", 0, 0.5}, {"0.5, 0.4, 0.3, 0.2", 3, 0.2}, {"0.5,0.4", 1, 0.4},
        {"0.5, 0.4", 3, std::nullopt},  {"1,5", 1, 5.0},                {"", 2, 1.0},
        {"2.5", 3, 2.5},                {"abc", 0, std::nullopt},       {"0.5, x", 1, std::nullopt},
        {"0,5", 0, 0.0},
    };
    // Traced: "0.5, 0.4, 0.3, 0.2" at level 3 gives its fourth entry, 0.2, while "0.5, 0.4" at
    // level 3 has none and throws. "1,5" at level 1 gives 5.0, and an empty value gives the
    // default 1.0 passed in. A single "2.5" serves level 3.
    for (const auto& c : cases) {
        const auto level = static_cast<std::uint8_t>(c.level);
        // Names the value and level, so a failing case in the loop can be told apart.
        SCOPED_TRACE(std::string(c.value) + " at level " + std::to_string(c.level));
        if (c.result)
            EXPECT_EQ(ValueToFloat(c.value, 1.0, level), *c.result);
        else
            EXPECT_THROW(ValueToFloat(c.value, 1.0, level), EConvertError);
    }
}

// A value that is no number is named in the message's own UTF-8, as the
// window shows it, whatever letters the game's file gave it.
TEST(Vocabulary, AValueThatIsNoNumberIsNamedInTheMessage)
{
    const std::string five = "\xEF\xFF\xF2\xFC";  // "пять"
    const struct {
        std::function<void()> convert;
        const char* shown;
    } cases[] = {
        {[&] { ValueToFloat(five, 0, 0); }, "'пять' не является числом"},
        {[&] { ValueToFloat("1, " + five, 0, 1); }, "'пять' не является числом"},
        {[&] { ValueToFloat(five + ", 1", 0, 3); }, "'пять, 1' не содержит значения для уровня сложности 3"},
        {[&] { StrictNumber(five); }, "'пять' не является числом"},
    };
    // The second case quotes only the entry chosen for level 1. The third quotes the whole value,
    // which has no entry for level 3.
    for (const auto& c : cases) {
        try {
            c.convert();
            // Reached only if the conversion returns; the case fails naming the expected message.
            ADD_FAILURE() << c.shown;
        } catch (const EConvertError& e) {
            // The message must already be UTF-8, though the input bytes were not.
            EXPECT_TRUE(IsUtf8(e.what())) << e.what();
            EXPECT_EQ(MessageToUnicode(e.what()), QString::fromUtf8(c.shown));
        }
    }
}

TEST(Vocabulary, ParamCaptionsByNameAndMask)
{
    // "Палец руки", by the mask "bip01*finger*".
    EXPECT_EQ(GetParamCaption(0, "bip01_l_finger0"), "\xCF\xE0\xEB\xE5\xF6 \xF0\xF3\xEA\xE8");
    EXPECT_EQ(GetParamCaption(1, "hit_power"), "\xC2\xE5\xEB\xE8\xF7\xE8\xED\xE0 \xF3\xF0\xEE\xED\xE0");
    // An uppercase name still finds its caption, so the lookup ignores letter case here.
    EXPECT_EQ(GetParamCaption(0, "BIP01_R_CLAVICLE"), "\xCA\xEB\xFE\xF7\xE8\xF6\xE0");  // Ключица
    EXPECT_EQ(GetParamCaption(0, "no_such_param"), "");
    // Both tables end where the game data expects them.
    EXPECT_STREQ(BuiltInParamCaptions[BuiltInParamCaptionCount - 1].Key, "bones_koeff_protection");
    EXPECT_STREQ(ArtefactParamKeys[6].Caption, "-\xC7\xE0\xF9\xE8\xF2\xE0 \xEE\xF2 \xEE\xE6\xEE\xE3\xE0");
    // Indexing with BoneCount - 1 checks that the count and the table's last name agree.
    EXPECT_STREQ(BoneNames[BoneCount - 1], "jaw_1");
}

}  // namespace

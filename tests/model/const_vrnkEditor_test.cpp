/*
 * Checks that ClassToKind turns class names into numeric kinds, using a table of names and
 * expected kinds that one loop walks. It also checks that KindCaptions entries are Windows-1251
 * byte strings.
 */
#include "model/const_vrnkEditor.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectKinds, ClassToKind)
{
    struct Case {
        const char* cls;
        // Expected kind. An empty name, an unknown one and II_BANDAGE all expect 0.
        int kind;
    } cases[] = {
        {"wp_ak74", 1},     {"WP_SCOPE", 2},     {"WP_SCOPE_X", 1}, {"wp_silen", 2},    {"W_BINOC", 2},
        {"AMMO_545", 3},    {"E_VRNK_STALKER", 4}, {"DAMAGE", 5},   {"G_F1", 6},        {"A_RPG7", 6},
        {"II_EXPLO_X", 6},  {"ARTEFACT", 7},     {"II_MEDKI", 8},   {"II_BANDAGE", 0},  {"D_PDA", 9},
        {"ZS_MFIELD", 10},  {"SM_BLOOD", 11},    {"AI_FLE_G_X", 11}, {"AI_SOLDIER", 12}, {"O_ACTOR", 13},
        {"DET_SIMPLE", 14}, {"D_FLASH", 14},     {"WEATHER", 15},   {"TRADE_X", 16},    {"", 0},
        {"unknown", 0},
    };
    // The streamed class name labels each failure, since one loop runs every case.
    for (const auto& c : cases)
        EXPECT_EQ(ClassToKind(c.cls), c.kind) << c.cls;
}

TEST(ObjectKinds, CaptionsAreWindows1251)
{
    // "Оружие" in Windows-1251.
    EXPECT_STREQ(KindCaptions[kindWeapon], "\xCE\xF0\xF3\xE6\xE8\xE5");
    // The caption mixes ASCII with Windows-1251 bytes, and EXPECT_STREQ compares them byte by
    // byte.
    EXPECT_STREQ(KindCaptions[kindActor], "Actor (\xC3\xC3)");
}

}  // namespace

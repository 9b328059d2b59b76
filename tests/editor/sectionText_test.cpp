#include <gtest/gtest.h>

#include "editor/frm_testGameFolder.h"
#include "editor/sectionText.h"
#include "editor/sortText.h"

#include <string>
#include <vector>

namespace {

TEST(SectionText, FileTitleDecodesTheNameAsTheFileSystemKeepsIt)
{
    struct {
        const char* path;  // UTF-8 bytes, as a Linux file system keeps names
        const char* title;
    } cases[] = {
        {"/games/gamedata/config/misc/trade_barman.ltx", "trade_barman"},
        {"/games/торговцы/trade_бармен.LTX", "trade_бармен"},
        {"/games/trade.old.ltx", "trade.old"},
        {"trade_x", "trade_x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTitle(c.path), QString::fromUtf8(c.title)) << c.path;
}

TEST(SectionText, CaptionIsTheTranslatedNameWithTheSectionWhenTheyDiffer)
{
    TestGameFolder game;
    game.Load("[plain]\ncost = 1\n"
              "[named]\ninv_name = st_named\n"
              "[same]\ninv_name = same\n"
              "[missing]\ninv_name = st_missing\n",
              "<string id=\"st_named\"><text>Автомат</text></string>\n"
              "<string id=\"same\"><text>same</text></string>\n");
    struct {
        const char* section;
        const char* title;    // UTF-8
        const char* caption;  // UTF-8
    } cases[] = {
        {"plain", "", "plain"},
        {"named", "Автомат", "Автомат (named)"},
        {"same", "", "same"},
        // A text the table lacks is its identifier.
        {"missing", "st_missing", "st_missing (missing)"},
    };
    for (const auto& c : cases) {
        const TVRNKItemBase* item = game.Item(c.section);
        ASSERT_NE(item, nullptr) << c.section;
        EXPECT_EQ(SectionTitle(*item, &game.dictionary), Cp(c.title)) << c.section;
        EXPECT_EQ(SectionCaption(*item, &game.dictionary), Cp(c.caption)) << c.section;
        EXPECT_EQ(SectionCaption(*item, nullptr), c.section) << "without a string table";
    }
}

QString BeforePercent(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('%'));
    return at < 0 ? text : text.left(at);
}

TEST(SortText, NumbersInOrderOfValueElseTextsIgnoringCase)
{
    struct {
        const char* a;
        const char* b;
        bool percent;  // numbers read before a "%"
        int order;
        int level = 0;  // the difficulty level level lists are read at
    } cases[] = {
        {"9", "10", false, -1},        {"10", "9", false, 1},         {"1.50", "1.5", false, 0},
        {"abc", "ABD", false, -1},     {"b", "A", false, 1},          {"10", "abc", false, -1},
        {"25.0% / 4", "3.0% / 9", true, 1}, {"25.0% / 4", "3.0% / 9", false, -1},
        // Texts compare whole, the "%" and what follows included.
        {"x% / 1", "x% / 2", true, -1},
        // Level lists compare by their element for the level; a list too
        // short for it is no number.
        {"1,5", "3,2", false, -1, 0},  {"1,5", "3,2", false, 1, 1},  {"5,1", "30", false, -1, 1},
        {"5,1", "30", false, 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareNumberOrText(c.a, c.b, static_cast<std::uint8_t>(c.level), c.percent ? &BeforePercent : nullptr),
                  c.order)
            << c.a << " " << c.b << " at level " << c.level;
}

}  // namespace

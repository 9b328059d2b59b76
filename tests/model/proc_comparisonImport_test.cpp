// The comparison table's text read back: formula, columns, rows, and what
// the import writes into the sections.
#include "model/proc_comparisonImport.h"

#include "common/TempFolder.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// gun_a holds hit_power and ammo_class, which names ammo_x. food has no hit_power, so a column can
// be absent from a section.
const char* const kSystemLtx =
    "[food]\nclass = II_FOOD\ncost = 20\n"
    "[gun_a]\nclass = WP_AK74\ncost = 300\nhit_power = 0.5\nammo_class = ammo_x\n"
    "[ammo_x]\nclass = AMMO\ncost = 9\n";

class ComparisonImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp writes the config and then loads it, so every test starts with these three
        // sections and no edits.
        folder.WriteLines("config/system.ltx", kSystemLtx);
        container.LoadConfigFolder(folder.Path() + "config/");
    }
    TVRNKItemBase* Item(const char* name) { return container.FindItem(name); }
    // Names come back in container order, so expectations list checked items in that order.
    std::vector<std::string> Checked()
    {
        std::vector<std::string> names;
        for (int i = 0; i < container.ItemCount(); ++i)
            if (container.GetItem(i)->Checked)
                names.push_back(container.GetItem(i)->Name());
        return names;
    }

    TempFolder folder;
    TVrnkContainer container;
};

using Names = std::vector<std::string>;

// The first bracketed text wins, as in "a (b) (c)". "a ()", "a (b" and "a ) (b)" come back whole.
TEST(ComparisonImportNames, TheNameInBracketsElseTheText)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"\xD6\xE5\xED\xE0 (cost)", "cost"}, {"cost", "cost"}, {"a (b) (c)", "b"},
        {"a ()", "a ()"},                    {"a (b", "a (b"}, {"a ) (b)", "a ) (b)"},
        {"(x)", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractParamName(c.text), c.name) << c.text;
}

// Mixed CRLF/LF endings, a blank first line, an unknown section, a blank row and a "Formula:" row
// produce no rows. A section can be found by its bracketed name in another case, as with GUN_A.
// Short rows are padded and long ones cut.
TEST_F(ComparisonImport, ReadsTheFormulaTheColumnsAndTheRowsOfKnownSections)
{
    const TComparisonImport import = ReadComparisonImport(
        container,
        "\r\nFORMULA:,\" cost * 2, x \"\r\n"
        "\"\xCE\xE1\xFA\xE5\xEA\xF2\",\"\xD6\xE5\xED\xE0 (cost)\",\"hit_power\"\n"
        "\"no_such\",\"1\",\"2\"\r\n"
        " , ,\r\n"
        "\"Formula:\",\"1\"\r\n"
        "\"Gun (GUN_A)\",\" 400 \"\r\n"
        "food,\"1,5\",7,extra\r\n",
        ',');
    ASSERT_TRUE(import.Formula);
    EXPECT_EQ(*import.Formula, "cost * 2, x");
    EXPECT_EQ(import.Names, (Names{"\xCE\xE1\xFA\xE5\xEA\xF2", "cost", "hit_power"}));
    ASSERT_EQ(import.Rows.size(), 2u);
    EXPECT_EQ(import.Rows[0].Item, Item("gun_a"));
    // Cells are trimmed, and the missing third cell is padded with "" to the header's width.
    EXPECT_EQ(import.Rows[0].Values, (Names{"Gun (GUN_A)", "400", ""}));
    EXPECT_EQ(import.Rows[1].Item, Item("food"));
    // The quoted "1,5" keeps its comma, and the fourth cell "extra" is dropped.
    EXPECT_EQ(import.Rows[1].Values, (Names{"food", "1,5", "7"}));
}

// Each row is read under a three-column header. These cases cover a comma inside quotes, a blank
// or missing cell, unquoted cells with blanks and a doubled-quote cell.
TEST_F(ComparisonImport, EachValueStaysInItsColumn)
{
    const struct {
        const char* row;
        Names values;
    } cases[] = {
        {"\"gun_a\",\"1,2,3\",\"0.9\"", {"gun_a", "1,2,3", "0.9"}},
        {"\"gun_a\",,\"0.9\"", {"gun_a", "", "0.9"}},
        {"\"gun_a\",\"   \",\"0.9\"", {"gun_a", "", "0.9"}},
        {"\"gun_a\",\"400\"", {"gun_a", "400", ""}},
        {"gun_a , 400 , 0.6", {"gun_a", "400", "0.6"}},
        {"\"Gun (gun_a)\",\"\"q\" \",\"0.9\"", {"Gun (gun_a)", "\"q\"", "0.9"}},
    };
    for (const auto& c : cases) {
        const TComparisonImport import =
            ReadComparisonImport(container, std::string("\"Object\",\"cost\",\"hit_power\"\r\n") + c.row, ',');
        EXPECT_FALSE(import.Formula) << c.row;
        ASSERT_EQ(import.Rows.size(), 1u) << c.row;
        EXPECT_EQ(import.Rows[0].Values, c.values) << c.row;
    }
}

TEST_F(ComparisonImport, WritesOnlyTheSectionsOwnParameters)
{
    // ammo_x starts checked and SelectedParams starts as weight, to show that applying replaces
    // both.
    Item("ammo_x")->Checked = true;
    container.SelectedParams = {"weight"};
    const TComparisonImport import = ReadComparisonImport(container,
                                                          "Object;cost;hit_power;ammo_class;weight\r\n"
                                                          "gun_a;300;0.7;other;1\r\n"
                                                          "food;;0.1;x;\r\n",
                                                          ';');
    // The weapon's "ammo_class" stands for a derived value; "weight" no section has.
    Names changed;
    // Only gun_a.hit_power counts. Its cost of 300 equals the stored value, food's empty cost is
    // skipped and food has no hit_power.
    for (const TImportedValue& v : ChangedValues(import))
        changed.push_back(v.Item->Name() + "." + *v.Name + "=" + *v.Value);
    EXPECT_EQ(changed, (Names{"gun_a.hit_power=0.7"}));

    ApplyComparisonImport(container, import);
    EXPECT_EQ(Checked(), (Names{"food", "gun_a"}));
    EXPECT_EQ(container.SelectedParams, (Names{"cost", "hit_power"}));
    // Apply writes only the changed value: ammo_class stays, food's cost of 20 stays, food gains
    // no hit_power and the unchanged cost is not marked modified.
    EXPECT_EQ(Item("gun_a")->GetValue("hit_power"), "0.7");
    EXPECT_EQ(Item("gun_a")->GetValue("ammo_class"), "ammo_x");
    EXPECT_EQ(Item("food")->GetValue("cost"), "20");
    EXPECT_FALSE(Item("food")->HasValue("hit_power"));
    EXPECT_FALSE(Item("gun_a")->IsValueModified("cost"));
}

}  // namespace

/*
 * Tests of the weapon-versus-monster comparison frame. Each case writes a small game folder from
 * system.ltx text, ticks the named sections and shows the frame; cells are then read back from the
 * frame's dataset by item name and field name. The parameterised cases work the coefficient box
 * and the body-part list through simulated keys and clicks. The other tests open the cell editor
 * panel, type values, and check what reaches the items, the saved file, the OnModified count and
 * the recorded message boxes.
 */
#include <gtest/gtest.h>

#include "common/BalanceCellCases.h"
#include "common/ScriptedAnswerer.h"
#include "editor/frm_WeaponMonster.h"
#include "editor/frm_testGameFolder.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

namespace {

// The frame is declared after the folder, so it is built after the container and dictionary it is
// given pointers to, and destroyed before them.
struct MonsterFixture {
    TestGameFolder game;
    TWeaponMonsterFrame frame;

    // `system` is ltx text, not a path. `checked` is a space-separated list of section names:
    // names that match no item are skipped, and an empty list ticks nothing.
    void Load(const std::string& system, const char* checked)
    {
        // Every case starts without stored settings.
        std::filesystem::remove(AppName().IniFileName());
        game.Load(system.c_str());
        for (const QString& name : QString::fromLatin1(checked).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (TVRNKItemBase* item = game.Item(name.toLatin1().constData()))
                item->Checked = true;
        frame.SetContainer(&game.container);
        frame.SetDictionary(&game.dictionary);
        frame.resize(1000, 500);
        frame.show();
    }

    // Linear search on the ItemName column, whose text has the form "wpn_t / ammo_t". Returns -1
    // when no record matches.
    int RowOf(const QString& name)
    {
        const int f = frame.cdsData.FieldByName(QStringLiteral("ItemName")).Index();
        for (int r = 0; r < frame.cdsData.RecordCount(); ++r)
            if (frame.cdsData.RowText(r, f) == name)
                return r;
        return -1;
    }

    QString Cell(const QString& row, const QString& field)
    {
        const TField* f = frame.cdsData.FindField(field);
        const int r = RowOf(row);
        return f && r >= 0 ? frame.cdsData.RowText(r, f->Index()) : QStringLiteral("<none>");
    }

    // Keys reach the focused control only while its window is active.
    void Activate()
    {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // The dataset record is turned into the grid's display row before focusing, because the grid
    // is addressed by display row and the dataset by record.
    void Focus(const QString& row, const QString& field)
    {
        frame.gridData->setFocus();
        frame.gridData->SetFocusedRowIndex(frame.gridData->DisplayRowOfRecord(RowOf(row)));
        frame.gridData->SetFocusedColumn(frame.gridData->ColumnIndex(field));
    }
};

class MonsterFormula : public ::testing::TestWithParam<vrnk_test::MonsterCellCase> {};

TEST_P(MonsterFormula, CellTexts)
{
    const vrnk_test::MonsterCellCase& c = GetParam();
    MonsterFixture f;
    f.Load(c.System(), "wpn_t ammo_t gren_t bloodsucker");
    // The level is set before the typing below, because that typing is what rebuilds the table.
    f.game.container.SetDifficultyLevel(static_cast<std::uint8_t>(c.level));
    f.Activate();
    // The coefficient typed and committed, then the body part chosen from the
    // list opened with a click: each builds the table.
    QTest::mouseClick(f.frame.edtKH, Qt::LeftButton);
    // Ctrl+A selects the current text, so the typed coefficient replaces it rather than adding to
    // it.
    userInput::Press(Qt::Key_A, Qt::ControlModifier);
    userInput::Type(QString::fromLatin1(c.kh));
    userInput::Press(Qt::Key_Return);
    userInput::ChooseFromList(f.frame.cbxBodyPart, c.part);
    // Stops before the cell checks if the list did not take the chosen body part.
    ASSERT_EQ(f.frame.cbxBodyPart->currentIndex(), c.part);
    EXPECT_EQ(f.Cell("wpn_t / ammo_t", "bloodsucker"), QString::fromLatin1(c.cell));
    EXPECT_EQ(f.Cell("gren_t / blast", "bloodsucker"), QString::fromLatin1(c.grenadeCell));
}

// The formula's cases run on the model; these show that the body part chosen,
// the level and the coefficient typed reach it.
INSTANTIATE_TEST_SUITE_P(Cases, MonsterFormula,
                         ::testing::ValuesIn(vrnk_test::CasesNamed(vrnk_test::MonsterCellCases,
                                                                   {"plain", "body_part_key", "default_part",
                                                                    "level_list"})),
                         [](const auto& info) { return std::string(info.param.name); });

// One weapon/ammunition pair and three monsters: bloodsucker, a long-named monster sharing its
// damage and immunity sections, and flesh_nodamage with no damage section. k_ap is present so the
// tests can show it gets no column and keeps its value.
const char* const MonsterFolder =
    "[wpn_t]\nclass = WP_AK74\nammo_class = ammo_t\nhit_power = 0.5\n"
    "[ammo_t]\nclass = AMMO\nk_hit = 1\nk_ap = 0.3\nbuck_shot = 1\n"
    "[bloodsucker]\nclass = SM_BLOOD\ndamage = bs_damage\nimmunities_sect = bs_immunities\nhealth_hit_part = 1\n"
    "[monster_with_a_name_of_thirty_two]\nclass = SM_FLESH\ndamage = bs_damage\nimmunities_sect = bs_immunities\n"
    "health_hit_part = 1\n"
    "[flesh_nodamage]\nclass = SM_FLESH\nhealth_hit_part = 1\n"
    "[bs_damage]\ndefault = 1.0, 0.5\nbip01_head = 2.0\n"
    "[bs_immunities]\nfire_wound_immunity = 0.5\n";

// While the override lives, every message box is recorded in answers.Requests instead of waiting
// for a user; `modified` counts OnModified emissions.
struct MonsterEdit : ::testing::Test {
    MonsterFixture f;
    TScriptedAnswerer answers;
    DialogAnswererOverride over{answers};
    int modified = 0;
    void SetUp() override
    {
        f.Load(MonsterFolder, "wpn_t ammo_t bloodsucker monster_with_a_name_of_thirty_two flesh_nodamage");
        QObject::connect(&f.frame, &TWeaponTableBase::OnModified, [this] { ++modified; });
        f.frame.LoadData(nullptr);
        QApplication::processEvents();
    }
};

TEST_F(MonsterEdit, ColumnsNoKApAndLongNames)
{
    QStringList fields;
    for (int i = 0; i < f.frame.cdsData.FieldCount(); ++i)
        fields << f.frame.cdsData.Field(i).FieldName();
    // k_ap has no column. The long section name becomes the column "fld_of@1", and
    // FieldNameToSection maps it back.
    EXPECT_EQ(fields, (QStringList{"PKEY", "ItemName", "fld_wpitem", "fld_ammoitem", "hit_power", "k_hit",
                                   "bloodsucker", "flesh_nodamage", "fld_of@1"}));
    EXPECT_EQ(f.frame.FieldNameToSection("fld_of@1"), "monster_with_a_name_of_thirty_two");
    EXPECT_EQ(f.Cell("wpn_t / ammo_t", "fld_of@1"), "25.0% / 4");
    // A monster without a damage section shows an empty cell.
    EXPECT_EQ(f.Cell("wpn_t / ammo_t", "flesh_nodamage"), "");
}

TEST_F(MonsterEdit, PanelWritesDefaultForAMissingBodyPartAndTheImmunity)
{
    f.frame.cbxBodyPart->setCurrentIndex(0);  // pelvis: the damage section has no such key
    f.Activate();
    f.Focus("wpn_t / ammo_t", "fld_of@1");
    f.frame.ShowCellEditor();
    ASSERT_TRUE(f.frame.pntMonsterEdit->isVisible());
    EXPECT_EQ(f.frame.lblDamage->text(), "bip01_pelvis");
    // bs_damage has no bip01_pelvis key, so the panel shows the first value of "default".
    EXPECT_EQ(f.frame.edtDM->text(), "1.0");
    EXPECT_EQ(f.frame.edtImmune->text(), "0.5");
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtDM);
    userInput::Retype(QStringLiteral("1.5"));
    userInput::Press(Qt::Key_Return);
    // Only the first value of "default" is replaced: "1.0, 0.5" becomes "1.5, 0.5".
    EXPECT_EQ(f.game.Item("bs_damage")->GetValue("default"), "1.5, 0.5");
    EXPECT_FALSE(f.game.Item("bs_immunities")->IsValueModified("fire_wound_immunity"));
    // The scale went from 1.0 to 1.5, so the percentage goes from 25.0 to 37.5 and the count from
    // 4 to 3.
    EXPECT_EQ(f.Cell("wpn_t / ammo_t", "bloodsucker"), "37.5% / 3");
    userInput::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtImmune);
    userInput::Retype(QStringLiteral("1"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(f.game.Item("bs_immunities")->GetValue("fire_wound_immunity"), "1");
    // The long-named monster shares both sections. Raising the immunity from 0.5 to 1 doubles
    // 37.5% to 75.0% and halves the count from 4 to 2.
    EXPECT_EQ(f.Cell("wpn_t / ammo_t", "fld_of@1"), "75.0% / 2");
    // Two committed entries, two OnModified signals.
    EXPECT_EQ(modified, 2);
    f.game.container.Save();
    bool found = false;
    for (const std::string& l : f.game.Lines("config/system.ltx"))
        found = found || l == "default = 1.5, 0.5";
    EXPECT_TRUE(found);

    // Blanks typed at the ends are not kept: the file would not give them back.
    userInput::Press(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtDM);
    // A blank-only entry, then a value padded with blanks; only " 1.25 " is checked, and it is
    // stored trimmed.
    for (const char* typed : {" ", " 1.25 "}) {
        userInput::Retype(QString::fromLatin1(typed));
        userInput::Press(Qt::Key_Return);
    }
    EXPECT_EQ(f.game.Item("bs_damage")->GetValue("default"), "1.25, 0.5");
    // None of the entries above raised a message box, the blank one included.
    EXPECT_TRUE(answers.Requests.empty());
}

// The damage scale goes into the body part's keys, else into "default"; a
// damage section with neither makes no key: one box names it and the body
// part, and the immunity typed beside it waits too.
TEST(MonsterScale, ADamageSectionWithNowhereToWriteIsToldAndNothingIsWritten)
{
    MonsterFixture f;
    TScriptedAnswerer answers;
    DialogAnswererOverride over{answers};
    f.Load("[wpn_t]\nclass = WP_AK74\nammo_class = ammo_t\nhit_power = 0.5\n"
           "[ammo_t]\nclass = AMMO\nk_hit = 1\nbuck_shot = 1\n"
           "[flesh]\nclass = SM_FLESH\ndamage = flesh_damage\nimmunities_sect = flesh_immunities\nhealth_hit_part = 1\n"
           "[flesh_damage]\nbip01_head = 2.0\n"
           "[flesh_immunities]\nfire_wound_immunity = 0.5\n",
           "wpn_t ammo_t flesh");
    f.frame.LoadData(nullptr);
    f.Activate();
    // The cell's model index is looked up so the double-click lands on it as a user's would.
    const QModelIndex cell = f.frame.gridData->model()->index(
        f.frame.gridData->DisplayRowOfRecord(f.RowOf("wpn_t / ammo_t")), f.frame.gridData->ColumnIndex("flesh"));
    userInput::DoubleClickCell(f.frame.gridData, cell);
    ASSERT_TRUE(f.frame.pntMonsterEdit->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtDM);
    // flesh_damage holds only bip01_head: it has neither bip01_pelvis nor "default", so the scale
    // has no key to go into.
    EXPECT_EQ(f.frame.lblDamage->text(), "bip01_pelvis");
    userInput::Retype(QStringLiteral("1.5"));
    userInput::Press(Qt::Key_Tab);
    userInput::Retype(QStringLiteral("0.8"));
    userInput::Press(Qt::Key_Return);
    // Exactly one box, although a scale and an immunity were both typed.
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_TRUE(answers.Requests[0].Msg.contains("\"flesh_damage\"")) << answers.Requests[0].Msg.toStdString();
    EXPECT_TRUE(answers.Requests[0].Msg.contains("\"bip01_pelvis\"")) << answers.Requests[0].Msg.toStdString();
    // Focus returns to the scale and both typed texts stay, so the user can correct them.
    EXPECT_EQ(QApplication::focusWidget(), f.frame.edtDM);
    EXPECT_EQ(f.frame.edtDM->text(), "1.5");
    EXPECT_EQ(f.frame.edtImmune->text(), "0.8");
    // Nothing was written, the immunity included.
    EXPECT_FALSE(f.game.container.IsModified());
    EXPECT_FALSE(f.game.Item("flesh_damage")->HasValue("default"));
}

TEST_F(MonsterEdit, NoPanelWithoutDamageSectionAndEditInPlaceHasNoKAp)
{
    f.Focus("wpn_t / ammo_t", "flesh_nodamage");
    f.frame.ShowCellEditor();
    EXPECT_FALSE(f.frame.pntMonsterEdit->isVisible());
    f.Focus("wpn_t / ammo_t", "k_hit");
    // The grid is edited in place, without the panel, and SaveData writes k_hit.
    f.frame.cdsData.Edit();
    f.frame.cdsData.FieldByName("k_hit").SetValue("0.5");
    ASSERT_TRUE(f.frame.SaveData(nullptr));
    EXPECT_EQ(f.game.Item("ammo_t")->GetValue("k_hit"), "0.5");
    // k_ap is no column, yet it keeps its value through the save.
    EXPECT_EQ(f.game.Item("ammo_t")->GetValue("k_ap"), "0.3");
    // Halving k_hit from 1 to 0.5 halves 25.0% to 12.5% and doubles the count from 4 to 8.
    EXPECT_EQ(f.Cell("wpn_t / ammo_t", "bloodsucker"), "12.5% / 8");
    EXPECT_EQ(modified, 1);
}

TEST_F(MonsterEdit, ItemChangedKinds)
{
    f.game.Item("flesh_nodamage")->Checked = false;
    // A null item leaves the unticked monster's column in place; naming the item removes its
    // column.
    f.frame.ItemChanged(nullptr);
    EXPECT_NE(f.frame.cdsData.FindField("flesh_nodamage"), nullptr);
    f.frame.ItemChanged(f.game.Item("flesh_nodamage"));
    EXPECT_EQ(f.frame.cdsData.FindField("flesh_nodamage"), nullptr);
}

TEST(WeaponMonsterSettings, StoresTheCoefficientOnly)
{
    MonsterFixture f;
    f.Load(MonsterFolder, "");
    f.frame.LoadData(nullptr);
    f.frame.edtKH->setText("3");
    ASSERT_TRUE(f.frame.SaveData(nullptr));
    TMemIniFile ini(AppName().IniFileName());
    // The value is stored under the main window's class name as section, with the key edtKH.Text.
    EXPECT_EQ(ini.ReadString("RAzedezoDivoViriDoviZEWeaponMonsterFrame", "edtKH.Text", ""), "3");
    f.frame.edtKH->setText("1.0");
    ASSERT_TRUE(f.frame.SaveData(nullptr));
}

}  // namespace

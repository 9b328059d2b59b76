/*
 * Drives the weapon-against-armour table page over a small generated game folder, using real
 * clicks and keys as well as direct calls, and checks the cells, columns, edits and stored
 * settings that result. ArmorFixture writes system.ltx and creatures\damages.ltx, checks the named
 * items, hands the container and dictionary to the frame and shows it. Its helpers then find rows
 * and fields by name in the frame's dataset and map them to grid positions. Each test loads, acts
 * through the grid, the outfit-cell panel or the side and body-part controls, then reads the
 * outcome from the dataset, the items or the saved files. A scripted answerer answers dialogs and
 * records them for inspection.
 */
#include <gtest/gtest.h>

#include "common/BalanceCellCases.h"
#include "common/ScriptedAnswerer.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/frm_testGameFolder.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// A folder with one weapon, one ammunition and one armour profile, all checked.
struct ArmorFixture {
    // Declared before the frame. Members are destroyed in reverse order, so the frame goes first
    // and never outlives the container and dictionary it is handed.
    TestGameFolder game;
    TWeaponArmorFrame frame;

    // `extra` goes into system.ltx, `profiles` into creatures\damages.ltx.
    void Load(const std::string& extra, const std::string& profiles, const char* checked)
    {
        // Every case starts without stored settings.
        std::filesystem::remove(AppName().IniFileName());
        // The profiles file is written before the folder is loaded. system.ltx reaches it only
        // through the include line put in front of `extra`.
        game.dir.WriteLines("config/creatures/damages.ltx", profiles);
        game.Load(("#include \"creatures\\damages.ltx\"\n" + extra).c_str());
        // The names are separated by spaces and empty parts are skipped, so an empty `checked`
        // checks nothing, as the damage-scale test uses.
        for (const QString& name : QString::fromLatin1(checked).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            TVRNKItemBase* item = game.Item(name.toLatin1().constData());
            // A name with no section in the folder is passed over, so a list may name more items
            // than the folder holds.
            if (item)
                item->Checked = true;
        }
        frame.setObjectName(QStringLiteral("WeaponArmorFrame"));
        // The frame only gets the container and dictionary here. The table is built later by
        // LoadData, Reload, or a control that rebuilds it.
        frame.SetContainer(&game.container);
        frame.SetDictionary(&game.dictionary);
        // A fixed size makes cell positions repeatable; the panel and caption tests resize the
        // frame to widths of their own.
        frame.resize(1000, 500);
        frame.show();
    }

    TBK_dxDBGrid& grid() { return *frame.gridData; }

    // Keys reach the focused control only while its window is active.
    void Activate()
    {
        frame.activateWindow();
        // An assertion inside a helper records a fatal failure and returns from Activate only; the
        // calling test keeps running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // Returns the first record whose ItemName text equals `name`, or -1 when none does. wpn_a /
    // ammo_a appears twice in the rows tests, so the first one is found. The result is a record
    // index, not a display row.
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

    // Lists ItemName of every record in record order, which is not the grid's display order once a
    // column is sorted.
    QStringList Rows()
    {
        QStringList names;
        const int f = frame.cdsData.FieldByName(QStringLiteral("ItemName")).Index();
        for (int r = 0; r < frame.cdsData.RecordCount(); ++r)
            names << frame.cdsData.RowText(r, f);
        return names;
    }

    // Every dataset field name in order, including PKEY and ItemName, so column tests compare the
    // whole list.
    QStringList Fields()
    {
        QStringList names;
        for (int i = 0; i < frame.cdsData.FieldCount(); ++i)
            names << frame.cdsData.Field(i).FieldName();
        return names;
    }

    void Focus(const QString& row, const QString& field)
    {
        // The grid takes the focus before the row and column are set. The record index is mapped
        // to a display row because a sorted grid shows records in another order.
        grid().setFocus();
        grid().SetFocusedRowIndex(grid().DisplayRowOfRecord(RowOf(row)));
        grid().SetFocusedColumn(grid().ColumnIndex(field));
    }

    QLineEdit* Editor()
    {
        // The in-place editor is a line edit under the grid's viewport. Only a visible one counts,
        // so an edit left hidden from earlier reads as no editor.
        for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    void ClickCell(const QString& row, const QString& field)
    {
        // Stops the helper, naming the row, when the row is absent, instead of clicking an invalid
        // index.
        ASSERT_GE(RowOf(row), 0) << row.toStdString();
        userInput::ClickCell(&grid(), grid().model()->index(grid().DisplayRowOfRecord(RowOf(row)),
                                                            grid().ColumnIndex(field)));
    }

    // A click on the value cell, Enter opens its editor with the old text
    // selected, Delete clears it, the text is typed and Enter posts the row.
    void TypeInto(const QString& row, const QString& field, const QString& text)
    {
        ClickCell(row, field);
        userInput::Press(Qt::Key_Return);
        ASSERT_NE(Editor(), nullptr);
        // Both checks stop TypeInto before typing when Enter opened no editor or left the focus
        // elsewhere, so no keystroke lands in another widget.
        ASSERT_EQ(QApplication::focusWidget(), Editor());
        // Clearing the selected old text makes the typed text replace it. With an empty `text` the
        // cell is left empty, which EmptyTextNeverCreatesAKey relies on.
        userInput::Press(Qt::Key_Delete);
        userInput::Type(text);
        userInput::Press(Qt::Key_Return);
    }
};

// ---------------------------------------------------------------- the cell formula

class ArmorFormula : public ::testing::TestWithParam<vrnk_test::ArmorCellCase> {};

// Each named case supplies system sections, profiles, layout, level, coefficient and side. It
// expects texts in two columns of the single row "wpn_t / ammo_t": the prof_t profile column and
// the no-armour column.
TEST_P(ArmorFormula, CellTexts)
{
    const vrnk_test::ArmorCellCase& c = GetParam();
    ArmorFixture f;
    f.Load(c.System(), c.Profiles(), "wpn_t ammo_t prof_t");
    // Layout and level go on the container after Load and before the coefficient is committed, so
    // the table that commit builds sees them.
    f.game.container.SetConfigsLayout(c.configs);
    f.game.container.SetDifficultyLevel(static_cast<std::uint8_t>(c.level));
    f.Activate();
    // The coefficient typed and committed, then the side clicked: each builds the table.
    QTest::mouseClick(f.frame.edtKH, Qt::LeftButton);
    // Ctrl+A selects the edit's whole text, so the case's coefficient replaces it instead of being
    // appended.
    userInput::Press(Qt::Key_A, Qt::ControlModifier);
    userInput::Type(QString::fromLatin1(c.kh));
    userInput::Press(Qt::Key_Return);
    // Only the actor side is ever clicked. The assertion confirms that otherwise the actor button
    // is unchecked after Load.
    if (c.actor)
        userInput::ClickButton(f.frame.radActor);
    ASSERT_EQ(f.frame.radActor->isChecked(), c.actor);

    EXPECT_EQ(f.Cell(QStringLiteral("wpn_t / ammo_t"), QStringLiteral("prof_t")), QString::fromLatin1(c.profileCell));
    EXPECT_EQ(f.Cell(QStringLiteral("wpn_t / ammo_t"), QStringLiteral("fld_NoOutfit")),
              QString::fromLatin1(c.noArmourCell));
}

// The formula's cases run on the model; these show that each input of the
// page reaches it: the coefficient typed, the layout's k_ap, the side chosen,
// the level, and a failure leaving the cells empty.
INSTANTIATE_TEST_SUITE_P(Cases, ArmorFormula,
                         ::testing::ValuesIn(vrnk_test::CasesNamed(vrnk_test::ArmorCellCases,
                                                                   {"plain", "ap_above", "kh_two", "k_hit_not_number",
                                                                    "actor_level1"})),
                         [](const auto& info) { return std::string(info.param.name); });

// A leading tab makes the pasted coefficient no number: "\t2" gives 0.5 × 1 = 50.0% / 2, the same
// as coefficient 1. Leading spaces are passed over: "   2" gives 0.5 × 2 = 100.0% / 1.
TEST(ArmorCoefficient, APastedLeadingTabIsNoNumberAndBlanksAre)
{
    const struct {
        const char* pasted;
        const char* noArmourCell;
    } cases[] = {{"\t2", "50.0% / 2"}, {"   2", "100.0% / 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        ArmorFixture f;
        f.Load("[wpn_t]\nclass = WP_AK74\nammo_class = ammo_t\nhit_power = 0.5\n[ammo_t]\nclass = AMMO\nk_hit = 1\n"
               "k_ap = 0\nbuck_shot = 1\n",
               "[prof_t]\nhit_fraction = 0.125\nbip01_pelvis = 0, 0.25\n", "wpn_t ammo_t prof_t");
        f.Activate();
        // The tab is pasted through the clipboard because pressing Tab in a line edit moves the
        // focus instead of inserting the character.
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::mouseClick(f.frame.edtKH, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The edit still holds the pasted text unchanged, so the cell differs only by how that
        // text is read.
        ASSERT_EQ(f.frame.edtKH->text(), QString::fromLatin1(c.pasted));
        EXPECT_EQ(f.Cell(QStringLiteral("wpn_t / ammo_t"), QStringLiteral("fld_NoOutfit")),
                  QString::fromLatin1(c.noArmourCell));
    }
}

// ---------------------------------------------------------------- rows and columns

const char* const RowsFolder =
    "[wpn_b]\nclass = WP_PM\nammo_class = ammo_b\nhit_power = 0.4\n"
    "[wpn_a]\nclass = WP_AK74\nammo_class = ammo_a, ammo_off ,ammo_b, ammo_a\nhit_power = 0.5\ninv_name = st_wpn_a\n"
    "[wpn_none]\nclass = WP_AK74\nammo_class = ammo_off\nhit_power = 0.5\n"
    "[wpn_off]\nclass = WP_AK74\nammo_class = ammo_a\nhit_power = 0.5\n"
    "[ammo_a]\nclass = AMMO\nk_hit = 1\nk_ap = 0.1\nbuck_shot = 1\ninv_name = st_ammo_a\n"
    "[ammo_b]\nclass = AMMO\nk_hit = 0.5\nbuck_shot = 1\n"
    "[ammo_off]\nclass = AMMO\nk_hit = 1\nbuck_shot = 1\n"
    "[grenade_f1]\nclass = G_F1\nblast = 0.8\nfrag_hit = 0.5\n"
    "[grenade_rgd]\nclass = G_RGD5\nblast = 0.4\nfrag_hit = 0.3\nk_hit = 0.2\n"
    "[outfit_b]\nclass = E_VRNK\nbones_koeff_protection = prof_a\ninv_name = st_outfit_b\n"
    "[outfit_a]\nclass = E_VRNK\nbones_koeff_protection = prof_b\n"
    "[outfit_off]\nclass = E_VRNK\nbones_koeff_protection = prof_a\n";

// Two of the profiles are named like the fixed fields "k_hit" and "fld_NoOutfit". Two more have
// long names of 32 and 31 characters. prof_b carries only hit_fraction_npc, and prof_nohf has no
// hit fraction key at all.
const char* const RowsProfiles =
    "[prof_a]\nhit_fraction = 0.5\nbip01_pelvis = 0, 0.25\n"
    "[prof_b]\nhit_fraction_npc = 0.25\nbip01_pelvis = 0, 0\n"
    "[prof_nohf]\nbip01_pelvis = 0, 0\n"
    "[prof_with_a_name_of_thirty_two_c]\nhit_fraction = 0.5\n"
    "[prof_with_a_name_of_thirty_one_]\nhit_fraction = 0.5\n"
    "[k_hit]\nhit_fraction = 0.5\n"
    "[fld_NoOutfit]\nhit_fraction = 0.5\n";

// Localised names for one weapon, one ammunition and one outfit, reached through their inv_name
// keys.
const char* const RowsStrings =
    "<string id=\"st_wpn_a\"><text>Автомат</text></string>\n"
    "<string id=\"st_ammo_a\"><text>Патрон 5.45</text></string>\n"
    "<string id=\"st_outfit_b\"><text>Куртка</text></string>\n";

struct ArmorRows : ::testing::Test {
    ArmorFixture f;
    void SetUp() override
    {
        // The string table is written before Load and read after it by LoadStringTables, so titles
        // are there when a rebuild with cbxShowTitle checked needs them.
        f.game.dir.WriteLines("config/text/rus/st_test.xml",
                              "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<string_table>\n" +
                                  Cp(RowsStrings) + "</string_table>\n");
        // Every item is checked except wpn_off, ammo_off and outfit_off, which stand for an
        // unchecked weapon, ammunition and outfit.
        f.Load(RowsFolder, RowsProfiles,
               "wpn_a wpn_b wpn_none ammo_a ammo_b grenade_f1 grenade_rgd outfit_a outfit_b prof_a prof_b prof_nohf "
               "prof_with_a_name_of_thirty_two_c prof_with_a_name_of_thirty_one_ k_hit fld_NoOutfit");
        f.game.dictionary.LoadStringTables(f.game.dir.Path() + "config/localization.ltx");
    }
};

// Rows are sorted by item name. A grenade gets one row per damage key it has: blast, frag_hit and
// k_hit. A weapon gets one row per checked ammunition, in ammo_class order, and a repeated name
// gives a second row. wpn_none, whose only ammunition is unchecked, and the unchecked wpn_off get
// no rows.
TEST_F(ArmorRows, WeaponsWithCheckedAmmunitionAndGrenadesInNameOrder)
{
    f.frame.LoadData(nullptr);
    EXPECT_EQ(f.Rows(), (QStringList{"grenade_f1 / blast", "grenade_f1 / frag_hit", "grenade_rgd / blast",
                                     "grenade_rgd / frag_hit", "grenade_rgd / k_hit", "wpn_a / ammo_a",
                                     "wpn_a / ammo_b", "wpn_a / ammo_a", "wpn_b / ammo_b"}));
    // On the grenade's k_hit row, the hit_power column shows the grenade's own k_hit value, 0.2,
    // and the k_hit column stays empty.
    EXPECT_EQ(f.Cell("grenade_rgd / k_hit", "hit_power"), "0.2");
    EXPECT_EQ(f.Cell("grenade_rgd / k_hit", "k_hit"), "");
    // The share with no armour here is 0.4 × 0.5 = 0.2, shown as "20.0% / 5". The second figure is
    // 1 divided by the share, rounded up: for 0.8, 1 / 0.8 = 1.25 gives 2.
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "hit_power"), "0.4");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "k_hit"), "0.5");
    // the grenade's own factors are 1 and 0; its value is hp
    EXPECT_EQ(f.Cell("grenade_f1 / blast", "fld_NoOutfit"), "80.0% / 2");
}

TEST_F(ArmorRows, ProfileColumnsReferToTheirSections)
{
    f.frame.LoadData(nullptr);
    // no k_ap in the "config" layout; a section named like a fixed field, or
    // of 32 characters, gets a column name of its own
    EXPECT_EQ(f.Fields(), (QStringList{"PKEY", "ItemName", "fld_wpitem", "fld_ammoitem", "hit_power", "k_hit",
                                       "fld_of@1", "fld_of@2", "prof_a", "prof_b",
                                       "prof_with_a_name_of_thirty_one_", "fld_of@3", "fld_NoOutfit"}));
    // Columns follow the sections' name order: fld_NoOutfit, k_hit, prof_a, prof_b, the
    // 31-character name, then the 32-character one. fld_of@N numbers the renamed ones in that
    // order and maps back to the section. prof_nohf, though checked, gets no column.
    EXPECT_EQ(f.frame.FieldNameToSection("fld_of@1"), "fld_NoOutfit");
    EXPECT_EQ(f.frame.FieldNameToSection("fld_of@2"), "k_hit");
    EXPECT_EQ(f.frame.FieldNameToSection("fld_of@3"), "prof_with_a_name_of_thirty_two_c");
    // hp 0.4 x kHit 0.5 = 0.2 against hf 0.5 and bn 0.25: larger(0.1, -0.05);
    // without a pelvis key bn is 0: larger(0.1, 0.2)
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "prof_a"), "10.0% / 10");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "fld_of@2"), "20.0% / 5");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "fld_of@1"), "20.0% / 5");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "fld_NoOutfit"), "20.0% / 5");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "prof_b"), "20.0% / 5");
    // A caption keeps its lines apart with "~", which the caption test splits on.
    EXPECT_EQ(f.frame.gridData->ColumnCaption(f.frame.gridData->ColumnIndex("hit_power")),
              Q("Урон оружия~(hit_power)"));
    EXPECT_EQ(f.frame.gridData->ColumnCaption(f.frame.gridData->ColumnIndex("fld_NoOutfit")), Q("Без брони"));
}

TEST_F(ArmorRows, OutfitColumnsTitlesAndKAp)
{
    // The "configs" layout adds a k_ap column after k_hit. With outfits chosen, checked outfits
    // replace profiles as columns, so the unchecked outfit_off is left out.
    f.game.container.SetConfigsLayout(true);
    f.frame.radOutfits->setChecked(true);
    f.frame.cbxShowTitle->setChecked(true);
    f.frame.Reload();
    EXPECT_EQ(f.Fields(), (QStringList{"PKEY", "ItemName", "fld_wpitem", "fld_ammoitem", "hit_power", "k_hit", "k_ap",
                                       "outfit_a", "outfit_b", "fld_NoOutfit"}));
    EXPECT_EQ(f.frame.gridData->ColumnCaption(f.frame.gridData->ColumnIndex("outfit_b")), Q("Куртка~(outfit_b)"));
    // With titles on, a row's name is built from the weapon's and the ammunition's inv_name
    // strings, so the row is found by its localised text.
    EXPECT_TRUE(f.Rows().contains(Q("Автомат / Патрон 5.45")));
    EXPECT_EQ(f.Cell(Q("Автомат / Патрон 5.45"), "k_ap"), "0.1");
    // an outfit without hit_fraction_actor in the "configs" layout shows no number;
    // an ammunition without k_ap leaves its cells empty there
    EXPECT_EQ(f.Cell(Q("Автомат / Патрон 5.45"), "outfit_b"), "NaN%");
    EXPECT_EQ(f.Cell(Q("wpn_b / ammo_b"), "outfit_b"), "");
}

TEST_F(ArmorRows, CaptionsAndHeadersShowWholeAtTheWindowsSizes)
{
    f.frame.radOutfits->setChecked(true);
    f.frame.cbxShowTitle->setChecked(true);
    f.frame.Reload();
    // The page's width at the default window size and at the smallest one.
    for (const int width : {777, 553}) {
        SCOPED_TRACE(width);
        f.frame.resize(width, 500);
        QApplication::processEvents();
        for (QRadioButton* b : {f.frame.radNPC, f.frame.radActor, f.frame.radDamages, f.frame.radOutfits}) {
            // Each side and kind button must get at least its hinted width and end within the
            // page's width, so its text is not cut off.
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            EXPECT_LE(b->mapTo(&f.frame, QPoint(b->width(), 0)).x(), width) << b->text().toStdString();
        }
    }
    // Every header line fits its column, as it comes and after "<>".
    // A selected row draws every header bold.
    const QHeaderView* header = f.frame.gridData->horizontalHeader();
    // Widths are measured in a bold header font, as a selected row draws the headers. The style's
    // header margin is counted on both sides.
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    auto expectWhole = [&] {
        for (int c = 0; c < f.frame.gridData->ColumnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            for (const QString& line : f.frame.gridData->ColumnCaption(c).split(QLatin1Char('~')))
                EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(line) + margins) << line.toStdString();
        }
    };
    // Checked as built and again after BestFitColumns, which must not leave a column narrower than
    // any caption line.
    expectWhole();
    f.frame.gridData->BestFitColumns();
    expectWhole();
}

// Two changes are made without rebuilding: wpn_none is unchecked and ammo_off is checked. An
// outfit's change while profiles are the columns leaves the rows alone, so wpn_a / ammo_off is
// still absent. The ammunition's change rebuilds and brings that row in.
TEST_F(ArmorRows, ItemChangedRebuildsForRowAndColumnKinds)
{
    f.frame.LoadData(nullptr);
    f.game.Item("wpn_none")->Checked = false;
    f.game.Item("ammo_off")->Checked = true;
    f.frame.ItemChanged(f.game.Item("outfit_off"));  // outfits while profiles show: nothing
    EXPECT_FALSE(f.Rows().contains("wpn_a / ammo_off"));
    f.frame.ItemChanged(f.game.Item("ammo_off"));
    EXPECT_TRUE(f.Rows().contains("wpn_a / ammo_off"));
}

TEST_F(ArmorRows, SortByShareNumberAndNameText)
{
    f.frame.LoadData(nullptr);
    // Sorting goes by the share figure. Ascending starts at 20.0% / 5 (wpn_b / ammo_b, and
    // grenade_rgd / k_hit) and ends at grenade_f1 / blast with 80.0% / 2. Descending puts 80.0%
    // first. Rows are read through RecordOfRow because sorting changes only the display order.
    const int col = f.grid().ColumnIndex("fld_NoOutfit");
    f.grid().SetColumnSort(col, TColumnSort::csUp);
    QStringList shares;
    for (int r = 0; r < f.grid().RowCount(); ++r)
        shares << f.grid().DisplayText(f.grid().RecordOfRow(r), col);
    EXPECT_EQ(shares.first(), "20.0% / 5");
    EXPECT_EQ(shares.last(), "80.0% / 2");
    f.grid().SetColumnSort(col, TColumnSort::csDown);
    EXPECT_EQ(f.grid().DisplayText(f.grid().RecordOfRow(0), col), "80.0% / 2");
}

TEST_F(ArmorRows, RedFromOneHundredPercent)
{
    f.frame.LoadData(nullptr);
    struct {
        const char* row;
        const char* field;
        bool red;
    } cases[] = {{"wpn_a / ammo_a", "fld_NoOutfit", false}, {"wpn_a / ammo_a", "prof_a", false}};
    // With coefficient 2, wpn_a / ammo_a without armour is 0.5 × 1 × 2 = 1.0, shown as "100.0% /
    // 1". Against prof_a (hit_fraction 0.5, pelvis armour 0.25), the larger of 1.0 × 0.5 and 1.0 −
    // 0.25 gives 75.0%.
    f.frame.edtKH->setText("2");
    f.frame.Reload();  // 0.5 x 2 = 100.0% without armour
    for (const auto& c : cases) {
        TCustomDrawCell cell;
        cell.Row = f.RowOf(c.row);
        cell.DisplayRow = 0;
        cell.Column = f.grid().ColumnIndex(c.field);
        // The cell is drawn through gridDataCustomDrawCell with a hand-filled TCustomDrawCell. A
        // red font must go exactly with a text starting at 100.0.
        f.frame.gridDataCustomDrawCell(cell);
        const bool red = cell.FontColor == QColor(Qt::red);
        EXPECT_EQ(red, f.Cell(c.row, c.field).startsWith("100.0")) << c.field;
    }
}

// ---------------------------------------------------------------- editing in place

struct ArmorEdit : ::testing::Test {
    ArmorFixture f;
    // The answerer records every dialog request. The override installs it for the fixture's
    // lifetime, so no dialog waits for a user.
    TScriptedAnswerer answers;
    DialogAnswererOverride over{answers};
    int modified = 0;
    void SetUp() override
    {
        f.Load(RowsFolder, RowsProfiles, "wpn_a wpn_b ammo_a ammo_b grenade_rgd outfit_a outfit_b prof_a prof_b");
        // Every OnModified must come from this frame. The count lets tests expect one notification
        // per committed edit and none for a refused one.
        QObject::connect(&f.frame, &TWeaponTableBase::OnModified, [this](TChildFrame* sender) {
            EXPECT_EQ(sender, &f.frame);
            ++modified;
        });
        f.frame.LoadData(nullptr);
        QApplication::processEvents();
    }
    std::string LineOf(const std::string& file, const std::string& start)
    {
        for (const std::string& l : f.game.Lines(file))
            if (l.rfind(start, 0) == 0)
                return l;
        return "<none>";
    }
};

TEST_F(ArmorEdit, KHitWritesTheAmmunitionAndEveryRowShowingIt)
{
    // The typed text "  0.25 " is stored trimmed, as "0.25", in ammo_b. Both rows showing ammo_b
    // update: wpn_b gives 0.4 × 0.25 = 0.1, that is 10.0% / 10, and wpn_a gives 0.5 × 0.25 =
    // 0.125, that is 12.5% / 8. Save then writes the line to system.ltx.
    f.TypeInto("wpn_b / ammo_b", "k_hit", "  0.25 ");
    EXPECT_EQ(f.game.Item("ammo_b")->GetValue("k_hit"), "0.25");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "k_hit"), "0.25");
    EXPECT_EQ(f.Cell("wpn_a / ammo_b", "k_hit"), "0.25");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "fld_NoOutfit"), "10.0% / 10");
    EXPECT_EQ(f.Cell("wpn_a / ammo_b", "fld_NoOutfit"), "12.5% / 8");
    EXPECT_FALSE(f.game.Item("wpn_b")->IsValueModified("hit_power"));  // unchanged cells are not written
    EXPECT_EQ(modified, 1);
    f.game.container.Save();
    EXPECT_EQ(LineOf("config/system.ltx", "k_hit = 0.25"), "k_hit = 0.25");
}

TEST_F(ArmorEdit, HitPowerWritesTheWeaponAndEveryRowOfIt)
{
    // The value goes to wpn_a's hit_power, so its other row changes too. 0.6 × ammo_a's k_hit 1
    // gives 60.0% / 2; wpn_b keeps 0.4.
    f.TypeInto("wpn_a / ammo_b", "hit_power", "0.6");
    EXPECT_EQ(f.game.Item("wpn_a")->GetValue("hit_power"), "0.6");
    EXPECT_EQ(f.Cell("wpn_a / ammo_a", "hit_power"), "0.6");
    EXPECT_EQ(f.Cell("wpn_a / ammo_a", "fld_NoOutfit"), "60.0% / 2");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "hit_power"), "0.4");
}

// A grenade has no cartridge: its k_hit cell takes no text, by Enter, by a
// double click or by a key typed on it, and nothing typed there is lost.
TEST_F(ArmorEdit, AGrenadeRowWritesItsOwnValueAndItsKHitCellTakesNoText)
{
    struct {
        const char* row;
        const char* key;
    } cases[] = {{"grenade_rgd / blast", "blast"}, {"grenade_rgd / frag_hit", "frag_hit"},
                 {"grenade_rgd / k_hit", "k_hit"}};
    // On each grenade row, Enter, a double click and a typed key all leave the k_hit cell without
    // an editor and the focus on the grid, with no typed row pending. The hit_power cell then
    // writes 0.7 to the grenade key the row is named for.
    for (const auto& c : cases) {
        f.ClickCell(c.row, "k_hit");
        userInput::Press(Qt::Key_Return);
        EXPECT_EQ(f.Editor(), nullptr) << c.key;
        userInput::DoubleClickCell(f.frame.gridData, f.frame.gridData->currentIndex());
        EXPECT_EQ(f.Editor(), nullptr) << c.key;
        userInput::Type(QStringLiteral("9"));
        EXPECT_EQ(f.Editor(), nullptr) << c.key;
        EXPECT_EQ(QApplication::focusWidget(), f.frame.gridData) << c.key;
        EXPECT_FALSE(f.frame.gridData->TypedRow()) << c.key;
        f.TypeInto(c.row, "hit_power", "0.7");
        EXPECT_EQ(f.game.Item("grenade_rgd")->GetValue(c.key), "0.7") << c.key;
        EXPECT_EQ(f.Cell(c.row, "k_hit"), "") << c.key;
    }
    // ammo_b keeps its k_hit of 0.5 and no dialog was raised, so the grenade's k_hit cell wrote
    // nowhere.
    EXPECT_EQ(f.game.Item("ammo_b")->GetValue("k_hit"), "0.5");
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(ArmorEdit, EmptyTextNeverCreatesAKey)
{
    // ammo_b has a k_hit key, so an empty text empties its value. In the "configs" layout ammo_b
    // has no k_ap, and a single blank typed there adds none.
    f.TypeInto("wpn_b / ammo_b", "k_hit", "");
    EXPECT_EQ(f.Cell("wpn_b / ammo_b", "k_hit"), "");
    EXPECT_EQ(f.game.Item("ammo_b")->GetValue("k_hit"), "");  // had the key: emptied
    f.game.container.SetConfigsLayout(true);
    f.frame.LoadData(nullptr);
    f.TypeInto("wpn_b / ammo_b", "k_ap", " ");
    EXPECT_FALSE(f.game.Item("ammo_b")->HasValue("k_ap"));
}

TEST_F(ArmorEdit, RefusedTextsKeepTheRowAndWriteNothing)
{
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0.5 ; x", "Недопустимое значение параметра \"k_hit\": значение не может содержать перевод строки, \";\" "
                    "или \"///\" (с них в файле начинается комментарий)."},
        {"0.5 /// x", "Недопустимое значение параметра \"k_hit\": значение не может содержать перевод строки, \";\" "
                      "или \"///\" (с них в файле начинается комментарий)."},
        {"0.5中", "Текст \"0.5中\" содержит символы, которых нет в кодировке Windows-1251: 中"},
    };
    for (const auto& c : cases) {
        answers.Requests.clear();
        // Cancel drops the previous case's edit. The value is then set directly on the dataset,
        // bypassing the editor, and SaveData does the checking.
        f.frame.cdsData.Cancel();
        f.Focus("wpn_b / ammo_b", "k_hit");
        f.frame.cdsData.Edit();
        f.frame.cdsData.FieldByName("k_hit").SetValue(Q(c.text));
        // Three texts are refused: one with ";" and one with "///", both of which start a comment
        // in the file, and one with a character Windows-1251 cannot hold. Each gives one error box
        // with its message. The dataset stays in edit state and ammo_b keeps 0.5.
        EXPECT_FALSE(f.frame.SaveData(nullptr));
        ASSERT_EQ(answers.Requests.size(), 1u);
        EXPECT_EQ(answers.Requests[0].Msg, Q(c.message));
        EXPECT_EQ(answers.Requests[0].DlgType, mtError);
        EXPECT_EQ(f.frame.cdsData.State(), TDataSetState::dsEdit);
        EXPECT_EQ(f.game.Item("ammo_b")->GetValue("k_hit"), "0.5");
    }
    EXPECT_EQ(modified, 0);
}

// ---------------------------------------------------------------- the outfit-cell editor

TEST_F(ArmorEdit, PanelShowsAndWritesOnlyChangedFields)
{
    f.game.container.SetConfigsLayout(true);  // a grenade row there is hp x hf: 0.2 x hf
    f.frame.LoadData(nullptr);
    f.Activate();
    // prof_b's cell on the grenade row: the damage is 0.2. The panel shows the pelvis armour, 0
    // (second value of "0, 0"), the key hit_fraction_npc with 0.25, and a scale of 1.0.
    f.Focus("grenade_rgd / k_hit", "prof_b");
    f.frame.ShowCellEditor();
    ASSERT_TRUE(f.frame.pntOutfitEdit->isVisible());
    EXPECT_EQ(f.frame.lblBip01->text(), "bip01_pelvis");
    EXPECT_EQ(f.frame.edtBN->text(), "0");
    EXPECT_EQ(f.frame.lblHF->text(), "hit_fraction_npc");  // the key it reads and writes
    EXPECT_EQ(f.frame.edtHF->text(), "0.25");
    EXPECT_EQ(f.frame.edtDM->text(), "1.0");
    // The armour field has the focus when the panel opens; Tab moves on to the hit fraction field.
    userInput::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtHF);
    userInput::Retype(QStringLiteral("0.5"));
    userInput::Press(Qt::Key_Return);
    // Only hit_fraction_npc is written. The pelvis key is not rewritten and no hit_fraction is
    // created. The cell becomes 0.2 × 0.5 = 0.1, that is 10.0% / 10, and one notification is sent.
    // The panel stays open until Escape.
    EXPECT_EQ(f.game.Item("prof_b")->GetValue("hit_fraction_npc"), "0.5");
    EXPECT_FALSE(f.game.Item("prof_b")->IsValueModified("bip01_pelvis"));
    EXPECT_FALSE(f.game.Item("prof_b")->HasValue("hit_fraction"));
    EXPECT_EQ(f.Cell("grenade_rgd / k_hit", "prof_b"), "10.0% / 10");
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(f.frame.pntOutfitEdit->isVisible());
    userInput::Press(Qt::Key_Escape);
    EXPECT_FALSE(f.frame.pntOutfitEdit->isVisible());
}

// The panel opens beside the cell double-clicked and stays beside it while the
// table scrolls, the frame is resized and the columns are resized.
TEST_F(ArmorEdit, PanelFollowsTheFocusedCell)
{
    QWidget* panel = f.frame.pntOutfitEdit;
    TBK_dxDBGrid& grid = f.grid();
    // Just below the focused cell, 8 pixels in from its left edge, within the frame.
    auto expectBesideTheCell = [&](const char* step) {
        QApplication::processEvents();
        const QRect cell = grid.visualRect(grid.currentIndex());
        ASSERT_TRUE(cell.intersects(grid.viewport()->rect())) << step;
        const QPoint at = grid.viewport()->mapTo(&f.frame, cell.topLeft());
        // The panel's top is the cell's top in frame coordinates plus the default row height plus
        // 2. Its left is the cell's left plus 8, clamped between 0 and the frame width minus the
        // panel width, so a narrow frame pushes it left.
        EXPECT_EQ(panel->y(), at.y() + grid.verticalHeader()->defaultSectionSize() + 2) << step;
        EXPECT_EQ(panel->x(), std::max(0, std::min(at.x() + 8, f.frame.width() - panel->width()))) << step;
    };
    // A short frame: the table scrolls.
    f.frame.resize(1000, 220);
    QApplication::processEvents();
    // A height of 220 leaves rows below the view, which the scrolling steps need.
    ASSERT_GT(grid.verticalScrollBar()->maximum(), 0);

    const QModelIndex index = grid.model()->index(2, grid.ColumnIndex("prof_a"));
    const QPoint center = grid.visualRect(index).center();
    // The click makes display row 2 of prof_a current; the double click on the same point opens
    // the panel there.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, center);
    ASSERT_EQ(grid.currentIndex(), index);
    expectBesideTheCell("double click");
    EXPECT_TRUE(panel->isVisible());

    // The wheel scrolls the table a row down.
    QWheelEvent wheel(QPointF(10, 10), grid.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -40),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel event goes straight to the viewport. It must move the scroll bar by exactly one
    // row, and the panel must move up with its cell.
    QApplication::sendEvent(grid.viewport(), &wheel);
    ASSERT_EQ(grid.verticalScrollBar()->value(), 1);
    expectBesideTheCell("scrolled");
    EXPECT_TRUE(panel->isVisible());

    // A narrower frame: the panel keeps within it.
    f.frame.resize(700, 220);
    expectBesideTheCell("frame resized");
    EXPECT_TRUE(panel->isVisible());

    // The border of the column left of it dragged 40 pixels to the right. The
    // press gives the grid the focus, which closes the panel; its place follows.
    QHeaderView* header = grid.horizontalHeader();
    const int column = grid.ColumnIndex("hit_power");
    const int width = header->sectionSize(column);
    // The point is the last pixel of the hit_power section, half way down the header. Pressing,
    // moving 40 pixels and releasing there widens that section by 40.
    const QPoint border(header->sectionViewportPosition(column) + width - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(header->viewport(), border + QPoint(40, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
    ASSERT_EQ(header->sectionSize(column), width + 40);
    expectBesideTheCell("column resized");
}

TEST_F(ArmorEdit, PanelArmourWritesEveryMatchingKeyOwnOrOfADirectParent)
{
    // Both hand keys match mask index 7. The panel shows 0.3, the armour of bip01_l_hand. Writing
    // 0.4 replaces the second value of both keys, keeps their first value 0.5, and leaves
    // hit_fraction alone.
    f.game.container.FindItem("prof_a")->SetValue("bip01_l_hand", "0.5, 0.3");
    f.game.container.FindItem("prof_a")->SetValue("bip01_r_hand", "0.5, 0.2");
    f.frame.cbxBodyPart->setCurrentIndex(7);  // "bip01*hand"
    f.Activate();
    f.Focus("wpn_b / ammo_b", "prof_a");
    f.frame.ShowCellEditor();
    EXPECT_EQ(f.frame.lblBip01->text(), "bip01*hand");
    EXPECT_EQ(f.frame.edtBN->text(), "0.3");
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtBN);
    userInput::Retype(QStringLiteral("0.4"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(f.game.Item("prof_a")->GetValue("bip01_l_hand"), "0.5, 0.4");
    EXPECT_EQ(f.game.Item("prof_a")->GetValue("bip01_r_hand"), "0.5, 0.4");
    EXPECT_FALSE(f.game.Item("prof_a")->IsValueModified("hit_fraction"));
}

// A blank typed as the armour leaves the key's first value and its comma,
// and the model holds what the saved file gives back.
TEST_F(ArmorEdit, PanelArmourTypedBlankIsHeldAsTheFileGivesItBack)
{
    f.game.container.FindItem("prof_a")->SetValue("bip01_l_hand", "0.5, 0.3");
    f.frame.cbxBodyPart->setCurrentIndex(7);  // "bip01*hand"
    f.Activate();
    f.Focus("wpn_b / ammo_b", "prof_a");
    f.frame.ShowCellEditor();
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtBN);
    // A blank armour keeps the first value and its comma, giving "0.5,". A second container loaded
    // from the saved folder reads the same string, so the model holds nothing the file would give
    // back differently.
    userInput::Retype(QStringLiteral(" "));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(f.game.Item("prof_a")->GetValue("bip01_l_hand"), "0.5,");
    f.game.container.Save();
    TVrnkContainer again;
    again.LoadGameFolder(f.game.dir.Path());
    ASSERT_NE(again.FindItem("prof_a"), nullptr);
    EXPECT_EQ(again.FindItem("prof_a")->GetValue("bip01_l_hand"), f.game.Item("prof_a")->GetValue("bip01_l_hand"));
}

TEST(WeaponArmorBones, InheritedArmourIsWrittenInTheDirectParentOnly)
{
    ArmorFixture f;
    // Inheritance runs grand → parent → child. Only child is checked, and body part 12 is the
    // head.
    f.Load("[wpn_t]\nclass = WP_AK74\nammo_class = ammo_t\nhit_power = 0.5\n[ammo_t]\nclass = AMMO\nk_hit = 1\n"
           "buck_shot = 1\n",
           "[grand]\nbip01_neck = 0.1, 0.1\n[parent]:grand\nbip01_head = 0.5, 0.3\n"
           "[child]:parent\nhit_fraction = 0.5\n",
           "wpn_t ammo_t child");
    f.frame.cbxBodyPart->setCurrentIndex(12);  // head
    f.frame.LoadData(nullptr);
    // child has no bip01_head of its own and reads 0.3 from its direct parent. Writing 0.6 changes
    // the parent's second value and adds no key to child.
    EXPECT_EQ(f.frame.GetBoneArmor(f.game.Item("child")), "0.3");
    EXPECT_EQ(SetBoneArmor(f.game.Item("child"), f.frame.BodyPartMask(), "0.6"), TValueWrite::Written);
    EXPECT_EQ(f.game.Item("parent")->GetValue("bip01_head"), "0.5, 0.6");
    EXPECT_FALSE(f.game.Item("child")->HasOwnValue("bip01_head"));
    f.frame.cbxBodyPart->setCurrentIndex(11);  // neck: only the grandparent owns it
    // The neck key exists only two levels up, in grand, so the write returns NoKey and grand is
    // untouched.
    EXPECT_EQ(SetBoneArmor(f.game.Item("child"), f.frame.BodyPartMask(), "0.6"), TValueWrite::NoKey);
    EXPECT_EQ(f.game.Item("grand")->GetValue("bip01_neck"), "0.1, 0.1");
}

TEST(WeaponArmorBones, DamageScaleWritesMatchingKeysElseDefault)
{
    ArmorFixture f;
    // Nothing is checked and there are no profiles; only the NPC damage section varnock_damage
    // matters.
    f.Load("[varnock_damage]\ndefault = 0.8, 0.5\nbip01_l_hand = 2.0\nbip01_r_hand = 3.0, 1\n", "", "");
    f.frame.LoadData(nullptr);
    struct {
        int part;
        const char* scaleShown;
        const char* key;
        const char* after;
    } cases[] = {{7, "2.0", "bip01_r_hand", "1.5, 1"}, {12, "0.8", "default", "1.5, 0.5"}};
    for (const auto& c : cases) {
        f.frame.cbxBodyPart->setCurrentIndex(c.part);
        EXPECT_EQ(f.frame.GetBoneHitScale(f.frame.HitDamage()), c.scaleShown);
        EXPECT_EQ(SetBoneHitScale(f.frame.HitDamage(), f.frame.BodyPartMask(), "1.5"), TValueWrite::Written);
        EXPECT_EQ(f.game.Item("varnock_damage")->GetValue(c.key), c.after);
    }
    f.frame.radActor->setChecked(true);  // no actor_damage: nothing to write
    EXPECT_EQ(SetBoneHitScale(f.frame.HitDamage(), f.frame.BodyPartMask(), "1.5"), TValueWrite::NoSection);
}

// The panel makes no key and no section: a value with nowhere to go is told
// in one box naming where it found nothing, and nothing of the panel is
// written, the other field's change neither.
TEST_F(ArmorEdit, AValueWithNowhereToGoIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* what;
        int part;  // the body part chosen
        int tabs;  // from the armour field to the field typed into
        QStringList named;
    } cases[] = {
        {"armour of a body part the profile lacks", 12, 0, {"prof_a", "bip01_head"}},
        {"damage scale without the side's damage section", 0, 2, {"varnock_damage"}},
    };
    f.Activate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.Requests.clear();
        // The body part is chosen through the list as a user would, and the panel is opened with a
        // double click on the cell.
        userInput::ChooseFromList(f.frame.cbxBodyPart, c.part);
        ASSERT_EQ(f.frame.cbxBodyPart->currentIndex(), c.part);
        f.ClickCell("wpn_b / ammo_b", "prof_a");
        QTest::mouseDClick(f.grid().viewport(), Qt::LeftButton, {},
                           f.grid().visualRect(f.grid().currentIndex()).center());
        ASSERT_TRUE(f.frame.pntOutfitEdit->isVisible());
        userInput::Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.frame.edtHF);
        userInput::Retype(QStringLiteral("0.45"));
        // Shift+Tab goes back to the armour field, and `tabs` counts from there: 0 stays on the
        // armour field, 2 reaches edtDM (armour, then hit fraction, then scale).
        userInput::Press(Qt::Key_Tab, Qt::ShiftModifier);
        for (int i = 0; i < c.tabs; ++i)
            userInput::Press(Qt::Key_Tab);
        QLineEdit* typed = static_cast<QLineEdit*>(QApplication::focusWidget());
        userInput::Retype(QStringLiteral("1.5"));
        userInput::Press(Qt::Key_Return);
        // One error box names the quoted missing names. The focus and the text stay in the typed
        // field, and hit fraction keeps 0.45 unwritten. The container stays unmodified and nothing
        // is notified. Escape then closes the panel.
        ASSERT_EQ(answers.Requests.size(), 1u);
        for (const QString& name : c.named)
            EXPECT_TRUE(answers.Requests[0].Msg.contains(QStringLiteral("\"%1\"").arg(name)))
                << answers.Requests[0].Msg.toStdString();
        EXPECT_EQ(answers.Requests[0].DlgType, mtError);
        EXPECT_EQ(QApplication::focusWidget(), typed);
        EXPECT_EQ(typed->text(), QStringLiteral("1.5"));
        EXPECT_EQ(f.frame.edtHF->text(), QStringLiteral("0.45"));
        EXPECT_FALSE(f.game.container.IsModified());
        EXPECT_EQ(modified, 0);
        userInput::Press(Qt::Key_Escape);
        EXPECT_FALSE(f.frame.pntOutfitEdit->isVisible());
    }
}

TEST_F(ArmorEdit, PanelRefusesATextThatWouldNotReadBack)
{
    f.Activate();
    f.Focus("wpn_b / ammo_b", "prof_a");
    f.frame.ShowCellEditor();
    userInput::Press(Qt::Key_Tab);
    userInput::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtDM);
    // Two Tabs from the armour field reach edtDM. "1;2" is refused with one box starting with the
    // scale field's message, and nothing is notified.
    userInput::Retype(QStringLiteral("1;2"));
    userInput::Press(Qt::Key_Return);
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_TRUE(answers.Requests[0].Msg.startsWith(Q("Недопустимое значение параметра \"Уязвимость\"")));
    EXPECT_EQ(modified, 0);
}

// A control that rebuilds the table, touched while the panel holds a refused
// text, goes back to what the table was built with: the panel still writes
// the side, body part and sections its columns were computed for. The
// refusal is told by the first of them; the rebuild is on the way, and the
// others do not tell it again.
TEST_F(ArmorEdit, ARefusedPanelTextPutsTheRebuildingControlsBack)
{
    f.Activate();
    // Fields, mask and coefficient are taken before the refused armour text "0;35" is typed.
    const QStringList fields = f.Fields();
    const QString mask = f.frame.lblBip01->text();
    f.Focus("wpn_b / ammo_b", "prof_a");
    f.frame.ShowCellEditor();
    ASSERT_EQ(QApplication::focusWidget(), f.frame.edtBN);
    userInput::Retype(QStringLiteral("0;35"));
    QComboBox* part = f.frame.cbxBodyPart;
    struct {
        const char* what;
        std::function<void()> act;
    } const steps[] = {
        {"the wheel over the body part",
         [part] {
             const QPointF at = part->rect().center();
             // A wheel turn of −120 over the combo box would step it to another body part.
             QWheelEvent wheel(at, part->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(part, &wheel);
         }},
        {"the other side", [this] { userInput::ClickButton(f.frame.radActor); }},
        {"outfits", [this] { userInput::ClickButton(f.frame.radOutfits); }},
        {"titles", [this] { userInput::ClickButton(f.frame.cbxShowTitle); }},
        {"the coefficient",
         [this] {
             QTest::mouseClick(f.frame.edtKH, Qt::LeftButton);
             userInput::Press(Qt::Key_A, Qt::ControlModifier);
             userInput::Type(QStringLiteral("2"));
             userInput::Press(Qt::Key_Return);
         }},
    };
    const QString kh = f.frame.edtKH->text();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QApplication::processEvents();
        // After every step only the first box has been shown. Body part 0, NPC, damages and titles
        // off are back, with the same fields, mask and coefficient. The panel still holds "0;35".
        EXPECT_EQ(answers.Requests.size(), 1u);
        EXPECT_EQ(part->currentIndex(), 0);
        EXPECT_TRUE(f.frame.radNPC->isChecked());
        EXPECT_TRUE(f.frame.radDamages->isChecked());
        EXPECT_FALSE(f.frame.cbxShowTitle->isChecked());
        EXPECT_EQ(f.Fields(), fields);
        EXPECT_EQ(f.frame.lblBip01->text(), mask);
        EXPECT_TRUE(f.frame.pntOutfitEdit->isVisible());
        EXPECT_EQ(f.frame.edtBN->text(), QStringLiteral("0;35"));
        EXPECT_EQ(f.frame.edtKH->text(), kh);
    }
    // Escape drops the text; the same click then rebuilds.
    userInput::Press(Qt::Key_Escape);
    userInput::ClickButton(f.frame.radOutfits);
    EXPECT_TRUE(f.frame.radOutfits->isChecked());
    EXPECT_TRUE(f.Fields().contains(QStringLiteral("outfit_a")));
    EXPECT_EQ(modified, 0);
}

TEST_F(ArmorEdit, NoArmourColumnOpensNoPanelAndGotoWarns)
{
    f.Focus("wpn_b / ammo_b", "fld_NoOutfit");
    f.frame.ShowCellEditor();
    // The no-armour column has no section behind it, so no panel opens.
    EXPECT_FALSE(f.frame.pntOutfitEdit->isVisible());
    QStringList asked;
    // OnGoto gets the section name for the focused column. That is fld_NoOutfit for its own
    // column, the row's weapon wpn_b for ItemName, and the profile for prof_a. Only the false
    // return for fld_NoOutfit produces a box, a single warning.
    f.frame.OnGoto = [&](TChildFrame*, const QString& name) {
        asked << name;
        return name != "fld_NoOutfit";
    };
    f.frame.nmuGotoClick();
    f.Focus("wpn_b / ammo_b", "ItemName");
    f.frame.nmuGotoClick();
    f.Focus("wpn_b / ammo_b", "prof_a");
    f.frame.nmuGotoClick();
    EXPECT_EQ(asked, (QStringList{"fld_NoOutfit", "wpn_b", "prof_a"}));
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, Q("Секция \"fld_NoOutfit\" не найдена в дереве."));
    EXPECT_EQ(answers.Requests[0].DlgType, mtWarning);
}

TEST_F(ArmorEdit, MenuFollowsTheFocusedColumn)
{
    struct {
        const char* field;
        bool edit;
        bool go;
    } cases[] = {{"ItemName", false, true}, {"hit_power", false, false}, {"prof_a", true, true}};
    // Edit is enabled only on a profile column. Go to is enabled on ItemName and on a profile
    // column; hit_power gets neither.
    for (const auto& c : cases) {
        f.Focus("wpn_b / ammo_b", c.field);
        f.frame.UpdateMenu();
        EXPECT_EQ(f.frame.mnuEdit->isEnabled(), c.edit) << c.field;
        EXPECT_EQ(f.frame.nmuGoto->isEnabled(), c.go) << c.field;
    }
}

// ---------------------------------------------------------------- stored settings

TEST(WeaponArmorSettings, StoredAndRestored)
{
    ArmorFixture f;
    f.Load(RowsFolder, RowsProfiles, "");
    f.frame.LoadData(nullptr);
    f.frame.edtKH->setText("2.5");
    f.frame.radOutfits->setChecked(true);
    // SaveData stores the coefficient text and the radio states in the application's ini, under a
    // section the test names literally.
    ASSERT_TRUE(f.frame.SaveData(nullptr));
    TMemIniFile ini(AppName().IniFileName());
    EXPECT_EQ(ini.ReadString("RAzedezoDivoViriDoviZEWeaponArmorFrame", "edtKH.Text", ""), "2.5");
    EXPECT_TRUE(ini.ReadBool("RAzedezoDivoViriDoviZEWeaponArmorFrame", "radOutfits.Checked", false));
    EXPECT_FALSE(ini.ReadBool("RAzedezoDivoViriDoviZEWeaponArmorFrame", "radDamages.Checked", true));

    // A second frame given only the container restores both settings in LoadData.
    TWeaponArmorFrame other;
    other.SetContainer(&f.game.container);
    other.LoadData(nullptr);
    EXPECT_EQ(other.edtKH->text(), "2.5");
    EXPECT_TRUE(other.radOutfits->isChecked());
    f.frame.edtKH->setText("1.0");
    f.frame.radDamages->setChecked(true);
    ASSERT_TRUE(f.frame.SaveData(nullptr));
}

}  // namespace

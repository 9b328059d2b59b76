// The mouse is a user too: a value typed into a grid and left with a click
// on another row is written, never a crash; a tick in the tree takes no typed
// row with it; a refusal told once is not told again when the mouse leaves;
// a cell typed back to its text is no change. Every gesture goes through real
// input events on a copy of the sample folder.
#include "common/ModalBoxes.h"
#include "common/TempFolder.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/mainWindowPending.h"
#include "editor/mainWindowSteps.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

namespace {

// A value typed into a cell, left with a click on another row's value or
// name: over and over, since a stale index shows only now and then.
struct RowGrid {
    const char* name;
    const char* section;  // the object focused in the tree
    const char* tab;      // the sub-tab its grid is on; null for "Свойства"'s own
    const char* key;
    const char* other;    // the row clicked to leave
    const char* file;
    std::function<QString(int)> value;
};

const RowGrid RowGrids[] = {
    {"Properties", "wpn_ak74", nullptr, "cost", "inv_weight", "config/weapons/W_AK74.ltx",
     [](int i) { return QString::number(4600 + i); }},
    {"ArmourSubTab", "varnock_outfit", "Бронезащита", "bip01_head", "default", "config/creatures/damages.ltx",
     [](int i) { return QStringLiteral("0.%1, 0.5, 0.5, 1.0").arg(10 + i); }},
};

void PrintTo(const RowGrid& c, std::ostream* os)
{
    *os << c.name;
}

class TypedThenClicked : public MainWindowPending, public ::testing::WithParamInterface<RowGrid> {
protected:
    TBaseGridFrame& Grid()
    {
        TBaseEditFrame& edit = *w->EditFrame;
        return GetParam().tab ? *edit.ActiveGrid() : *edit.frm_P;
    }
    QModelIndex Cell(const char* key, int column) { return ParamCell(Grid(), QString::fromLatin1(key), column); }
};

TEST_P(TypedThenClicked, IsWrittenWhicheverCellOfAnotherRowIsClicked)
{
    Click(Node(GetParam().section));
    Settle();
    ASSERT_NE(w->EditFrame, nullptr);
    if (GetParam().tab) {
        QTabWidget* tabs = w->EditFrame->PageControl;
        int tab = 0;
        while (tab < tabs->count() && !tabs->tabText(tab).startsWith(QString::fromUtf8(GetParam().tab)))
            ++tab;
        ASSERT_LT(tab, tabs->count());
        userInput::ClickTab(tabs, tabs->widget(tab));
        Idle();
    }
    TModalBoxes boxes;
    const int gestures = 12;
    for (int i = 0; i < gestures; ++i) {
        SCOPED_TRACE(i);
        userInput::ClickCell(Grid().gridData, Cell(GetParam().key, TBaseGridFrame::fParamValue));
        userInput::Type(GetParam().value(i));
        const int column = i % 2 ? TBaseGridFrame::fParamValue : TBaseGridFrame::fParamName;
        userInput::ClickCell(Grid().gridData, Cell(GetParam().other, column));
        Idle();
        ASSERT_EQ(Grid().GetCurrentParamName(), QString::fromLatin1(GetParam().other));
        ASSERT_EQ(Grid().Item()->GetValue(GetParam().key), GetParam().value(i).toStdString());
    }
    EXPECT_TRUE(boxes.Shown.empty());
    ExpectCaption(true, "written");
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    Idle();
    const std::string written = GetParam().value(gestures - 1).toStdString();
    EXPECT_NE(TempFolder::ReadBytes(folder.Path() + "gamedata/" + GetParam().file).find(written), std::string::npos);
    ExpectCaption(false, "saved");
}

INSTANTIATE_TEST_SUITE_P(Grids, TypedThenClicked, ::testing::ValuesIn(RowGrids),
                         [](const ::testing::TestParamInfo<RowGrid>& info) { return std::string(info.param.name); });

// The weapon table's own cells the same way: a double click on a value
// cell, a value typed, and a double click on another row's first cell.
TEST_F(MainWindowPending, AWeaponTableCellTypedAndLeftByADoubleClickIsWritten)
{
    for (const char* section : {"wpn_ak74", "wpn_pm", "wpn_toz34", "ammo_5.45x39_fmj", "ammo_5.45x39_ap",
                                "ammo_9x18_fmj", "ammo_12x70_buck", "outfit_damage", "heavy_outfit_damage"})
        Check(section);
    ClickTab(w->tabWeaponArmor);
    TWeaponArmorFrame* table = w->WeaponArmorFrame.data();
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->gridData->RowCount(), 4);
    TModalBoxes boxes;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const QString value = QStringLiteral("0.%1").arg(30 + i);
        userInput::DoubleClickCell(table->gridData, TableCell(*table, "wpn_ak74 / ammo_5.45x39_fmj", "hit_power"));
        userInput::Type(value);
        userInput::DoubleClickCell(table->gridData, TableCell(*table, "wpn_toz34 / ammo_12x70_buck", "ItemName"));
        Idle();
        const std::string hit = w->Container()->FindItem("wpn_ak74")->GetValue("hit_power");
        ASSERT_EQ(hit.substr(0, hit.find(',')), value.toStdString());
        // The post rebuilt the view under the click, which still lands where it aimed.
        TBK_dxDBGrid& grid = *table->gridData;
        ASSERT_EQ(grid.DisplayText(table->cdsData.CurrentRow(), grid.ColumnIndex(QStringLiteral("ItemName"))),
                  QStringLiteral("wpn_toz34 / ammo_12x70_buck"));
    }
    EXPECT_TRUE(boxes.Shown.empty());
    ExpectCaption(true, "written");
}

// ---------------------------------------------------------------- the comparison table and the tree's marks

class ComparisonMarks : public MainWindowPending {
protected:
    void SetUp() override
    {
        MainWindowPending::SetUp();
        Check("wpn_ak74");
        FocusNow(*w, Node("wpn_ak74"));
        // A double click on a parameter's row chooses it for the comparison.
        userInput::DoubleClickCell(w->EditFrame->frm_P->gridData,
                                   ParamCell(*w->EditFrame->frm_P, QStringLiteral("cost"), TBaseGridFrame::fParamValue));
        Idle();
        ClickTab(w->tabGridTool);
        tool = w->GridToolFrame.data();
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->gridData->RowCount(), 1);
    }

    QModelIndex CostCell(int displayRow) const
    {
        return tool->gridData->model()->index(displayRow, tool->gridData->ColumnIndex(QStringLiteral("cost")));
    }
    std::string Cost(const char* section) const { return w->Container()->FindItem(section)->GetValue("cost"); }

    TGridToolFrame* tool = nullptr;
};

// A value typed into a cell (no Enter) goes into its section when a tick
// adds a row: it is on disk after Ctrl+S.
TEST_F(ComparisonMarks, ATickWritesTheTypedValueBeforeTheRowComes)
{
    TModalBoxes boxes;
    userInput::ClickCell(tool->gridData, CostCell(0));
    userInput::Type(QStringLiteral("4800"));
    Check("wpn_pm");
    Idle();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(Cost("wpn_ak74"), "4800");
    EXPECT_EQ(tool->gridData->RowCount(), 2);
    ExpectCaption(true, "written");
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    Idle();
    EXPECT_NE(TempFolder::ReadBytes(folder.Path() + "gamedata/config/weapons/W_AK74.ltx").find("cost                = 4800"),
              std::string::npos);
    ExpectCaption(false, "saved");
}

// A refused text stays where it was typed, told once, whether the tick adds
// a row or takes one away; the rows follow the marks once it is dropped.
TEST_F(ComparisonMarks, ARefusedTextKeepsTheRowsUntilItIsDropped)
{
    Check("wpn_pm");
    Idle();
    ASSERT_EQ(tool->gridData->RowCount(), 2);
    const std::string cost = Cost("wpn_ak74");
    TModalBoxes boxes;
    int row = tool->gridData->DisplayRowOfRecord(0);
    userInput::ClickCell(tool->gridData, CostCell(row));
    userInput::Type(QStringLiteral("2150;x"));
    userInput::Press(Qt::Key_Return);
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);

    // Unticked and ticked: not told again, the text and the mark stay.
    Check("wpn_pm");
    Idle();
    Check("wpn_toz34");
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(tool->gridData->RowCount(), 2);
    EXPECT_EQ(tool->cdsData.State(), TDataSetState::dsEdit);
    EXPECT_EQ(tool->cdsData.Field(tool->gridData->ColumnIndex(QStringLiteral("cost"))).AsString(),
              QStringLiteral("2150;x"));
    EXPECT_EQ(QApplication::focusWidget(), tool->gridData);
    EXPECT_EQ(Cost("wpn_ak74"), cost);
    ExpectCaption(true, "refused");

    userInput::Press(Qt::Key_Escape);
    userInput::Press(Qt::Key_Escape);
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(tool->gridData->RowCount(), 2) << "wpn_ak74 and wpn_toz34";
    EXPECT_EQ(w->Container()->FindItem("wpn_pm")->Checked, false);
    ExpectCaption(false, "dropped");
}

// ---------------------------------------------------------------- refusals told at Enter

// A refused name told at Enter is not told again when the mouse goes to a
// tab, another object or a tree mark; the mark is taken.
TEST_F(MainWindowPending, ARefusedNameToldAtEnterIsNotToldAgainWhereverTheMouseGoes)
{
    FocusNow(*w, Node("wpn_ak74"));
    TBaseEditFrame& edit = *w->EditFrame;
    TModalBoxes boxes;
    QTest::mouseClick(edit.edtName, Qt::LeftButton);
    userInput::Retype(Unmappable);
    userInput::Press(Qt::Key_Return);
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    ASSERT_EQ(QApplication::focusWidget(), edit.edtName);

    ClickTab(w->tabGridTool);
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    Click(Node("wpn_pm"));
    Idle();
    Settle();
    EXPECT_EQ(w->FocusedNode(), Node("wpn_ak74"));
    Check("wpn_toz34");
    Idle();
    EXPECT_TRUE(w->Container()->FindItem("wpn_toz34")->Checked);
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(edit.edtName->text(), Unmappable);
    ExpectCaption(true, "refused");
}

// The armour panel's refusal, told at Enter, is not told again by a tick.
TEST_F(MainWindowPending, ARefusedArmourValueToldAtEnterIsNotToldAgainByATick)
{
    for (const char* section :
         {"wpn_ak74", "ammo_5.45x39_fmj", "ammo_5.45x39_ap", "varnock_outfit", "varnock_outfit_heavy"})
        Check(section);
    ClickTab(w->tabWeaponArmor);
    TWeaponArmorFrame* table = w->WeaponArmorFrame.data();
    ASSERT_NE(table, nullptr);
    userInput::ClickButton(table->radOutfits);
    OpenPanel(*table, TableCell(*table, "wpn_ak74 / ammo_5.45x39_fmj", "varnock_outfit_heavy"));
    ASSERT_EQ(QApplication::focusWidget(), table->edtBN);
    TModalBoxes boxes;
    userInput::Type(QStringLiteral("0.5"));
    userInput::Press(Qt::Key_Return);
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    Check("wpn_pm");
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(w->Container()->FindItem("wpn_pm")->Checked);
    EXPECT_EQ(table->edtBN->text(), QStringLiteral("0.5"));
}

// The boxes over a parameter grid reshape its rows: a typed value goes in
// first; a refused one, told already, keeps the rows and puts the box back.
TEST_F(MainWindowPending, AGridsOwnBoxTakesTheTypedValueFirstOrGoesBack)
{
    FocusNow(*w, Node("wpn_ak74_short"));
    TBaseGridFrame& grid = *w->EditFrame->frm_P;
    QCheckBox* box = grid.cbxParentHide;
    const int rows = grid.gridData->RowCount();
    TModalBoxes boxes;
    userInput::ClickCell(grid.gridData, ParamCell(grid, QStringLiteral("cost"), TBaseGridFrame::fParamValue));
    userInput::Type(QStringLiteral("2150;x"));
    userInput::Press(Qt::Key_Return);
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    userInput::ClickButton(box);
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(grid.gridData->RowCount(), rows);
    EXPECT_EQ(QApplication::focusWidget(), grid.gridData);
    userInput::Press(Qt::Key_Escape);
    userInput::Press(Qt::Key_Escape);

    userInput::ClickCell(grid.gridData, ParamCell(grid, QStringLiteral("cost"), TBaseGridFrame::fParamValue));
    userInput::Type(QStringLiteral("3950"));
    userInput::ClickButton(box);
    Idle();
    EXPECT_TRUE(box->isChecked());
    EXPECT_LT(grid.gridData->RowCount(), rows);
    EXPECT_EQ(w->Container()->FindItem("wpn_ak74_short")->GetValue("cost"), "3950");
    EXPECT_EQ(boxes.Shown.size(), 1u);
}

// ---------------------------------------------------------------- a box from a grid's menu

// Another object clicked in the tree shows after a short pause. A box that a
// grid's menu command shows in that pause runs its own event loop while the
// menu's code is still running: the pause that runs out there leaves the old
// frames, the menu among them, until the command has ended, and the object
// clicked shows at the end of the next pause.
TEST_F(MainWindowPending, AnObjectClickedBeforeAMenuBoxShowsAfterTheMenuIsDone)
{
    struct Case {
        const char* command;
        QAction* TBaseGridFrame::*item;
        int column;
    } const cases[] = {
        {"Открыть секцию", &TBaseGridFrame::mnuOpenSect, TBaseGridFrame::fParamValue},
        {"Перейти", &TBaseGridFrame::mnuMoveTo, TBaseGridFrame::fParamValue},
    };
    for (int round = 0; round < 5; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.command << ", round " << round);
            FocusNow(*w, Node("wpn_ak74"));
            TBaseGridFrame* grid = w->EditFrame->frm_P;
            Click(Node(round % 2 ? "wpn_ak74" : "wpn_pm"));
            Click(Node(round % 2 ? "wpn_pm" : "wpn_ak74"));
            ASSERT_TRUE(w->tmTreeChange->isActive());
            TModalBoxes boxes;
            int ranOutInTheBox = 0;
            boxes.WhileShown = [&] {
                if (w->tmTreeChange->isActive())
                    ++ranOutInTheBox;
                Settle();
            };
            userInput::ContextMenu(grid->gridData, ParamCell(*grid, QStringLiteral("cost"), c.column));
            ASSERT_TRUE(grid->popGrid->isVisible());
            ChooseFromMenu(grid->popGrid, grid->*c.item);
            ASSERT_EQ(boxes.Shown.size(), 1u);
            EXPECT_TRUE(boxes.Shown[0].contains(QStringLiteral("не найдена"))) << boxes.Shown[0].toStdString();
            ASSERT_EQ(ranOutInTheBox, 1);
            EXPECT_EQ(w->EditFrame->frm_P, grid);
            // The object clicked waits for another pause.
            Settle();
            EXPECT_EQ(w->EditFrame->frm_P->Item(), w->Container()->FindItem(round % 2 ? "wpn_pm" : "wpn_ak74"));
        }
}

// ---------------------------------------------------------------- typed back

TEST_F(MainWindowPending, ACellTypedBackToItsValueIsNoChange)
{
    FocusNow(*w, Node("wpn_ak74"));
    TBaseGridFrame& grid = *w->EditFrame->frm_P;
    const QString cost = QString::fromStdString(w->Container()->FindItem("wpn_ak74")->GetValue("cost"));
    userInput::ClickCell(grid.gridData, ParamCell(grid, QStringLiteral("cost"), TBaseGridFrame::fParamValue));
    userInput::Type(cost.chopped(1) + QLatin1Char('1'));
    ExpectCaption(true, "typed");
    userInput::Press(Qt::Key_Backspace);
    userInput::Type(cost.right(1));
    ExpectCaption(false, "typed back");
    userInput::Press(Qt::Key_Return);
    Idle();
    ExpectCaption(false, "entered");
    EXPECT_FALSE(w->Container()->IsModified());
}

}  // namespace

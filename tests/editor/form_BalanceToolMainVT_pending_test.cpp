// What the user typed and has not committed, on a copy of the sample game
// folder: the weapon tables' cell editor counts as a pending edit for the
// caption, "Сохранить" and every question before changes are lost; a refused
// text is told in one box; the caption follows every step.
#include "common/ModalBoxes.h"
#include "common/ScriptedAnswerer.h"
#include "common/TempFolder.h"
#include "common/WaitForState.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/frm_WeaponMonster.h"
#include "editor/mainWindowOnSample.h"
#include "editor/mainWindowPending.h"
#include "editor/mainWindowSteps.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "editor/userInput.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// ---------------------------------------------------------------- the weapon tables' cell editor

struct TableCase {
    const char* name;
    std::vector<const char*> checked;
    QWidget* RAzedezoDivoViriDoviZE::*page;
    const char* target;  // the target column, named after its section
    int tabs;            // from the panel's first field to the one typed into
    const char* edit;    // that field
    const char* section;
    const char* key;
    const char* file;
    const char* line;  // as it stands before any edit
};

const TableCase TableCases[] = {
    {"Оружие-Броня",
     {"wpn_ak74", "ammo_5.45x39_fmj", "ammo_5.45x39_ap", "heavy_outfit_damage"},
     &RAzedezoDivoViriDoviZE::tabWeaponArmor,
     "heavy_outfit_damage",
     1,
     "edtHF",
     "heavy_outfit_damage",
     "hit_fraction",
     "config/creatures/damages.ltx",
     "hit_fraction        = %1"},
    {"Оружие-Монстры",
     {"wpn_ak74", "ammo_5.45x39_fmj", "ammo_5.45x39_ap", "flesh"},
     &RAzedezoDivoViriDoviZE::tabWeaponMonster,
     "flesh",
     0,
     "edtDM",
     "bloodsucker_damage",
     "default",
     "config/creatures/monsters.ltx",
     "default             = %1, 0.0"},
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

class WeaponTablePending : public MainWindowPending, public ::testing::WithParamInterface<TableCase> {
protected:
    void SetUp() override
    {
        MainWindowPending::SetUp();
        for (const char* section : GetParam().checked)
            Check(section);
        w->PageControl->setCurrentWidget((*w).*GetParam().page);
        table = w->WeaponArmorFrame ? static_cast<TWeaponTableBase*>(w->WeaponArmorFrame.data())
                                    : static_cast<TWeaponTableBase*>(w->WeaponMonsterFrame.data());
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->isVisible());
        edit = table->findChild<QLineEdit*>(QString::fromLatin1(GetParam().edit));
        ASSERT_NE(edit, nullptr);
        const std::string before = TempFolder::ReadBytes(Path());
        ASSERT_NE(before.find(Line(OldValue())), std::string::npos);
    }

    std::string Path() const { return folder.Path() + "gamedata/" + GetParam().file; }
    std::string Line(const std::string& value) const
    {
        return QString::fromLatin1(GetParam().line).arg(QString::fromStdString(value)).toStdString();
    }
    std::string OldValue() const { return GetParam().tabs ? "0.2" : "0.5"; }
    std::string Value() const
    {
        const std::string value = w->Container()->FindItem(GetParam().section)->GetValue(GetParam().key);
        return value.substr(0, value.find(','));
    }

    QModelIndex Cell(const char* row, const char* column) { return TableCell(*table, row, column); }

    // A double click on the target cell of the first row opens the panel;
    // Tab goes to the field, whose old text gives way to `text`.
    void TypeInPanel(const QString& text)
    {
        OpenPanel(*table, Cell("wpn_ak74 / ammo_5.45x39_fmj", GetParam().target));
        ASSERT_TRUE(table->EditPanel()->isVisible());
        for (int i = 0; i < GetParam().tabs; ++i)
            userInput::Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        userInput::Retype(text);
        EXPECT_EQ(edit->text(), text);
    }

    TWeaponTableBase* table = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_P(WeaponTablePending, ATypedValueIsSavedAskedAboutAppliedOnLeavingAndDroppedByEscape)
{
    // Typed: the caption says so at once; Ctrl+S applies it as Enter does and writes it.
    TypeInPanel(QStringLiteral("0.35"));
    ExpectCaption(true, "typed");
    EXPECT_EQ(Value(), OldValue());
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(TempFolder::ReadBytes(Path()).find(Line("0.35")), std::string::npos);
    EXPECT_TRUE(table->EditPanel()->isVisible());
    ExpectCaption(false, "saved");
    EXPECT_TRUE(answers.Requests.empty());

    // "Закрыть" asks about a typed value; declined, it waits where it was.
    userInput::Retype(QStringLiteral("0.45"));
    ExpectCaption(true, "typed again");
    answers.Results = {mrNo};
    ClickFileMenu(*w, w->mnuClose);
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Все несохраненные изменения будут потеряны. Продолжать?"));
    EXPECT_EQ(w->GameFolder(), game);
    Idle();
    EXPECT_EQ(edit->text(), QStringLiteral("0.45"));
    EXPECT_EQ(Value(), "0.35");

    // So does "Перезагрузить".
    answers.Results = {mrNo};
    ClickFileMenu(*w, w->mnuReload);
    EXPECT_EQ(answers.Requests.size(), 2u);
    Idle();

    // Escape drops it, and with it the mark.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    userInput::Press(Qt::Key_Escape);
    Idle();
    EXPECT_FALSE(table->EditPanel()->isVisible());
    EXPECT_EQ(Value(), "0.35");
    ExpectCaption(false, "escaped");

    // A click on another cell applies it.
    TypeInPanel(QStringLiteral("0.55"));
    userInput::ClickCell(table->gridData, Cell("wpn_ak74 / ammo_5.45x39_ap", "ItemName"));
    Idle();
    EXPECT_EQ(Value(), "0.55");
    EXPECT_FALSE(table->EditPanel()->isVisible());
    ExpectCaption(true, "applied on leaving");

    // Closing the window applies it, then asks.
    TypeInPanel(QStringLiteral("0.65"));
    answers.Results = {mrNo};
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(answers.Requests.size(), 3u);
    EXPECT_EQ(Value(), "0.65");
    EXPECT_NE(TempFolder::ReadBytes(Path()).find(Line("0.35")), std::string::npos);
}

TEST_P(WeaponTablePending, ARefusedValueIsToldOnceStaysInItsFieldAndNothingIsWritten)
{
    const std::string before = TempFolder::ReadBytes(Path());
    TModalBoxes boxes;
    struct {
        const char* what;
        std::function<void()> act;
    } const steps[] = {
        {"Enter", [] { userInput::Press(Qt::Key_Return); }},
        {"Ctrl+S", [] { userInput::Press(Qt::Key_S, Qt::ControlModifier); }},
        {"a click on another cell",
         [this] { userInput::ClickCell(table->gridData, Cell("wpn_ak74 / ammo_5.45x39_ap", "ItemName")); }},
    };
    TypeInPanel(QStringLiteral("0;35"));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        boxes.Shown.clear();
        step.act();
        Idle();
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_TRUE(boxes.Shown[0].startsWith(QStringLiteral("Недопустимое значение параметра"))) << boxes.Shown[0].toStdString();
        EXPECT_TRUE(table->EditPanel()->isVisible());
        EXPECT_EQ(edit->text(), QStringLiteral("0;35"));
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(Value(), OldValue());
        EXPECT_FALSE(w->Container()->IsModified());
        EXPECT_EQ(TempFolder::ReadBytes(Path()), before);
        ExpectCaption(true, step.what);
    }
    boxes.Shown.clear();
    userInput::Press(Qt::Key_Escape);
    Idle();
    ExpectCaption(false, "escaped");
    EXPECT_TRUE(boxes.Shown.empty());
}

// A tree mark changed while the panel holds a refused text cannot rebuild the
// table; once the text is dropped, the table follows the mark.
TEST_P(WeaponTablePending, ATreeMarkRefusedForThePanelRebuildsOnceTheTextIsDropped)
{
    const char* const row = "wpn_ak74 / ammo_5.45x39_ap";
    auto hasRow = [this, row] {
        const int name = table->gridData->ColumnIndex(QStringLiteral("ItemName"));
        for (int r = 0; r < table->gridData->RowCount(); ++r)
            if (table->gridData->DisplayText(table->gridData->RecordOfRow(r), name) == QString::fromLatin1(row))
                return true;
        return false;
    };
    TModalBoxes boxes;
    TypeInPanel(QStringLiteral("0;35"));
    Check("ammo_5.45x39_ap");
    Idle();
    // The refusal is told once, though the focus left the panel and the mark asked for a rebuild.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].startsWith(QStringLiteral("Недопустимое значение параметра")));
    const std::size_t told = boxes.Shown.size();
    EXPECT_TRUE(hasRow());
    EXPECT_TRUE(table->EditPanel()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), edit);
    userInput::Press(Qt::Key_Escape);
    Idle();
    EXPECT_FALSE(hasRow());
    EXPECT_EQ(Value(), OldValue());
    EXPECT_EQ(boxes.Shown.size(), told);
}

INSTANTIATE_TEST_SUITE_P(Tables, WeaponTablePending, ::testing::ValuesIn(TableCases),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.index == 0 ? "WeaponArmor" : "WeaponMonster");
                         });

// The armour table with outfits for columns: both outfits of the sample, the
// heavy one's profile without a key of the pelvis, the body part shown first.
class OutfitPanel : public MainWindowPending {
protected:
    void SetUp() override
    {
        MainWindowPending::SetUp();
        for (const char* section :
             {"wpn_ak74", "ammo_5.45x39_fmj", "ammo_5.45x39_ap", "varnock_outfit", "varnock_outfit_heavy"})
            Check(section);
        ClickTab(w->tabWeaponArmor);
        table = w->WeaponArmorFrame.data();
        ASSERT_NE(table, nullptr);
        userInput::ClickButton(table->radOutfits);
        ASSERT_TRUE(table->radOutfits->isChecked());
        ASSERT_EQ(table->cbxBodyPart->currentIndex(), 0);
    }
    std::string Damages() const { return TempFolder::ReadBytes(folder.Path() + "gamedata/config/creatures/damages.ltx"); }
    TWeaponArmorFrame* table = nullptr;
};

// The armour write makes no key: typed for a body part the outfit's profile
// has none of, it is told once naming both, and it waits in its field,
// written nowhere, until Escape drops it.
TEST_F(OutfitPanel, ArmourForABodyPartTheProfileLacksIsToldAndWaitsInItsField)
{
    const std::string before = Damages();
    const QModelIndex heavy = TableCell(*table, "wpn_ak74 / ammo_5.45x39_fmj", "varnock_outfit_heavy");
    OpenPanel(*table, heavy);
    ASSERT_TRUE(table->pntOutfitEdit->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), table->edtBN);
    EXPECT_EQ(table->edtBN->text(), QString());
    TModalBoxes boxes;
    userInput::Type(QStringLiteral("0.7"));
    userInput::Press(Qt::Key_Return);
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].contains(QStringLiteral("\"heavy_outfit_damage\""))) << boxes.Shown[0].toStdString();
    EXPECT_TRUE(boxes.Shown[0].contains(QStringLiteral("\"bip01_pelvis\""))) << boxes.Shown[0].toStdString();
    EXPECT_TRUE(table->pntOutfitEdit->isVisible());
    EXPECT_EQ(table->edtBN->text(), QStringLiteral("0.7"));
    EXPECT_EQ(QApplication::focusWidget(), table->edtBN);
    EXPECT_FALSE(w->Container()->IsModified());
    ExpectCaption(true, "refused");

    // Ctrl+S asks for it once more, and writes nothing.
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(Damages(), before);
    ExpectCaption(true, "refused again");

    userInput::Press(Qt::Key_Escape);
    Idle();
    EXPECT_FALSE(table->pntOutfitEdit->isVisible());
    ExpectCaption(false, "escaped");
    OpenPanel(*table, heavy);
    EXPECT_EQ(table->edtBN->text(), QString());
    EXPECT_EQ(boxes.Shown.size(), 2u);
}

// A click on another cell while the panel holds a refused text leaves the
// panel beside the cell it writes into; mended, the text goes there.
TEST_F(OutfitPanel, ThePanelStaysWithTheCellItWasOpenedOn)
{
    OpenPanel(*table, TableCell(*table, "wpn_ak74 / ammo_5.45x39_fmj", "varnock_outfit_heavy"));
    ASSERT_TRUE(table->pntOutfitEdit->isVisible());
    userInput::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table->edtHF);
    userInput::Retype(QStringLiteral("0.15") + Unmappable);
    const QRect at = table->pntOutfitEdit->geometry();
    TModalBoxes boxes;
    userInput::ClickCell(table->gridData, TableCell(*table, "wpn_ak74 / ammo_5.45x39_ap", "varnock_outfit"));
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].contains(Unmappable)) << boxes.Shown[0].toStdString();
    EXPECT_TRUE(table->pntOutfitEdit->isVisible());
    EXPECT_EQ(table->pntOutfitEdit->geometry(), at);
    ASSERT_EQ(QApplication::focusWidget(), table->edtHF);

    userInput::Press(Qt::Key_Backspace);
    userInput::Press(Qt::Key_Return);
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(w->Container()->FindItem("heavy_outfit_damage")->GetValue("hit_fraction"), "0.15");
    EXPECT_FALSE(w->Container()->FindItem("outfit_damage")->HasValue("hit_fraction"));
    EXPECT_EQ(table->pntOutfitEdit->geometry(), at);
}

// ---------------------------------------------------------------- the focused object's frame

class ObjectFramePending : public MainWindowPending {
protected:
    void SetUp() override
    {
        MainWindowPending::SetUp();
        FocusNow(*w, Node("wpn_ak74"));
        ASSERT_NE(w->EditFrame, nullptr);
    }
    TBaseEditFrame& Edit() { return *w->EditFrame; }
    TBK_dxDBGrid& Grid() { return *Edit().frm_P->gridData; }
    QModelIndex ValueCell(const QString& name) { return ParamCell(*Edit().frm_P, name, TBaseGridFrame::fParamValue); }
    // A click on the value's cell; its first key opens the editor with itself.
    void TypeValue(const QString& name, const QString& value)
    {
        userInput::ClickCell(&Grid(), ValueCell(name));
        userInput::Type(value);
    }
    std::string Cost() const { return w->Container()->FindItem("wpn_ak74")->GetValue("cost"); }
    // A double click on a parameter's row chooses it for the comparison.
    void ChooseForComparison(const QString& name)
    {
        userInput::DoubleClickCell(&Grid(), ValueCell(name));
        Idle();
    }
    // A cost that would not read back typed into the cell, and Enter: one box says why.
    static void EnterRefusedCost(TBK_dxDBGrid& grid, const QModelIndex& cell, const TModalBoxes& boxes)
    {
        userInput::ClickCell(&grid, cell);
        userInput::Type(QStringLiteral("2150;x"));
        userInput::Press(Qt::Key_Return);
        Idle();
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_TRUE(boxes.Shown[0].startsWith(QStringLiteral("Недопустимое значение параметра \"cost\"")));
    }
};

// A refused cell leaves its row pending; Escape drops it, and the caption
// says so at once, whether the refusal or a declined question came first.
TEST_F(ObjectFramePending, TheCaptionFollowsARefusedOrDeclinedRowToItsEscape)
{
    const std::string cost = Cost();
    {
        TModalBoxes boxes;
        TypeValue(QStringLiteral("cost"), QStringLiteral("2150;x"));
        userInput::Press(Qt::Key_Return);
        Idle();
        EXPECT_EQ(boxes.Shown.size(), 1u);
    }
    ExpectCaption(true, "refused");
    userInput::Press(Qt::Key_Escape);
    Idle();
    userInput::Press(Qt::Key_Escape);
    Idle();
    EXPECT_EQ(Edit().frm_P->cdsData.State(), TDataSetState::dsBrowse);
    ExpectCaption(false, "refused, then escaped");
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w->Container()->IsModified());

    TypeValue(QStringLiteral("cost"), QStringLiteral("777"));
    ExpectCaption(true, "typed");
    answers.Results = {mrNo};
    ClickFileMenu(*w, w->mnuClose);
    ASSERT_EQ(answers.Requests.size(), 1u);
    Idle();
    userInput::Press(Qt::Key_Escape);
    Idle();
    userInput::Press(Qt::Key_Escape);
    Idle();
    ExpectCaption(false, "declined, then escaped");
    EXPECT_EQ(Cost(), cost);
}

// The name and the description refuse a character Windows-1251 has not in
// one box each time they are committed, though the box takes the focus.
TEST_F(ObjectFramePending, ARefusedNameOrDescriptionIsToldInOneBox)
{
    TModalBoxes boxes;
    struct {
        const char* what;
        std::function<void()> type;
        std::function<void()> commit;
        std::function<QString()> text;
    } const cases[] = {
        {"name, its timer run out",
         [this] {
             QTest::mouseClick(Edit().edtName, Qt::LeftButton);
             userInput::Retype(Unmappable);
         },
         [this] {
             ASSERT_TRUE(Edit().tmName->isActive());
             EXPECT_TRUE(WaitForState([this] { return !Edit().tmName->isActive(); }));
         },
         [this] { return Edit().edtName->text(); }},
        {"name, Enter", [] {}, [] { userInput::Press(Qt::Key_Return); }, [this] { return Edit().edtName->text(); }},
        {"description, the field left",
         [this, &boxes] {
             QTest::mouseClick(Edit().memDesc->viewport(), Qt::LeftButton);
             Idle();
             boxes.Shown.clear();  // the name, refused again as the field is left
             userInput::Press(Qt::Key_End, Qt::ControlModifier);
             userInput::Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
             userInput::Type(Unmappable);
         },
         [this] { userInput::ClickCell(&Grid(), ValueCell(QStringLiteral("cost"))); },
         [this] { return Edit().memDesc->toPlainText(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        boxes.Shown.clear();
        c.commit();
        Idle();
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_TRUE(boxes.Shown[0].contains(Unmappable)) << boxes.Shown[0].toStdString();
        EXPECT_EQ(c.text(), Unmappable);
        ExpectCaption(true, c.what);
    }
    EXPECT_FALSE(w->Dictionary()->IsModified());
}

// A refused name or description is told once for the click that leaves it,
// though the same click also moves the tree's focus or the page; the object
// stays and the text waits in its field.
struct LeaveCase {
    const char* name;
    bool description;  // else the name
    bool toPage;       // a click on the tab "Сравнение", else on another object
};

class RefusedFieldLeft : public ObjectFramePending, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RefusedFieldLeft, IsToldOnceAndTheObjectStays)
{
    TModalBoxes boxes;
    const bool description = GetParam().description;
    QWidget* field = description ? Edit().memDesc->viewport() : static_cast<QWidget*>(Edit().edtName);
    const Qt::KeyboardModifiers whole = description ? Qt::ControlModifier : Qt::NoModifier;
    QTest::mouseClick(field, Qt::LeftButton);
    userInput::Press(Qt::Key_End, whole);
    userInput::Press(Qt::Key_Home, whole | Qt::ShiftModifier);
    userInput::Type(Unmappable);
    ASSERT_TRUE(boxes.Shown.empty());
    if (GetParam().toPage)
        ClickTab(w->tabGridTool);
    else
        Click(Node("wpn_pm"));
    Idle();
    Settle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].contains(Unmappable)) << boxes.Shown[0].toStdString();
    EXPECT_EQ(w->FocusedNode(), Node("wpn_ak74"));
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    ASSERT_NE(w->EditFrame, nullptr);
    EXPECT_EQ(Edit().Item(), w->Container()->FindItem("wpn_ak74"));
    EXPECT_EQ(description ? Edit().memDesc->toPlainText() : Edit().edtName->text(), Unmappable);
    EXPECT_FALSE(w->Dictionary()->IsModified());
    ExpectCaption(true, GetParam().name);
}

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFieldLeft,
                         ::testing::Values(LeaveCase{"NameThenObject", false, false},
                                           LeaveCase{"NameThenPage", false, true},
                                           LeaveCase{"DescriptionThenObject", true, false},
                                           LeaveCase{"DescriptionThenPage", true, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// Enter tells a refused value; a page or tree change that runs into the same
// text again does not tell it again, and keeps the user where the text is,
// while "Сохранить" tells it again.
TEST_F(ObjectFramePending, ARefusalToldIsNotToldAgainByAPageOrTreeChange)
{
    TModalBoxes boxes;
    const std::string cost = Cost();
    EnterRefusedCost(Grid(), ValueCell(QStringLiteral("cost")), boxes);
    // The page stays where the refused text is.
    ClickTab(w->tabGridTool);
    EXPECT_EQ(boxes.Shown.size(), 1u) << "another page";
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    ClickTab(w->tabWeaponArmor);
    EXPECT_EQ(boxes.Shown.size(), 1u) << "a third page";
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    Click(Node("wpn_pm"));
    Idle();
    Settle();
    EXPECT_EQ(boxes.Shown.size(), 1u) << "another object";
    EXPECT_EQ(w->FocusedNode(), Node("wpn_ak74"));
    ExpectCaption(true, "refused");
    ClickFileMenu(*w, w->mnuSave);
    EXPECT_EQ(boxes.Shown.size(), 2u) << "saved";
    EXPECT_EQ(Cost(), cost);
}

// The same on the comparison page: a refused cell told by Enter is not told
// again by a click on another page, which keeps the user on this one.
TEST_F(ObjectFramePending, ARefusedComparisonCellIsNotToldAgainByAPageChange)
{
    Check("wpn_ak74");
    ChooseForComparison(QStringLiteral("cost"));
    ClickTab(w->tabGridTool);
    TGridToolFrame* tool = w->GridToolFrame.data();
    ASSERT_NE(tool, nullptr);
    TBK_dxDBGrid& grid = *tool->gridData;
    ASSERT_EQ(grid.RowCount(), 1);
    ASSERT_GE(grid.ColumnIndex(QStringLiteral("cost")), 0);
    const std::string cost = Cost();

    TModalBoxes boxes;
    EnterRefusedCost(grid, grid.model()->index(0, grid.ColumnIndex(QStringLiteral("cost"))), boxes);
    ClickTab(w->tabEdit);
    EXPECT_EQ(boxes.Shown.size(), 1u) << "another page";
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabGridTool);
    ClickTab(w->tabWeaponMonster);
    EXPECT_EQ(boxes.Shown.size(), 1u) << "a third page";
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabGridTool);
    ExpectCaption(true, "refused");
    EXPECT_EQ(Cost(), cost);
}

// A name or description typed back to the text it had is no change: the
// caption says so at once, and nothing is told or written after.
TEST_F(ObjectFramePending, ATextTypedBackToWhatItWasIsNoChange)
{
    const std::string strings = TempFolder::ReadBytes(folder.Path() + "gamedata/config/text/rus/st_weapons.xml");
    TModalBoxes boxes;
    struct {
        const char* what;
        QWidget* field;
        Qt::KeyboardModifiers whole;
        QTimer* timer;
        std::function<QString()> text;
    } const cases[] = {
        {"name", Edit().edtName, Qt::NoModifier, Edit().tmName, [this] { return Edit().edtName->text(); }},
        {"description", Edit().memDesc->viewport(), Qt::ControlModifier, Edit().tmDesc,
         [this] { return Edit().memDesc->toPlainText(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString old = c.text();
        boxes.Shown.clear();
        QTest::mouseClick(c.field, Qt::LeftButton);
        auto retype = [&c](const QString& text) {
            userInput::Press(Qt::Key_End, c.whole);
            userInput::Press(Qt::Key_Home, c.whole | Qt::ShiftModifier);
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    userInput::Press(Qt::Key_Return);
                userInput::Type(lines[i]);
            }
        };
        retype(Unmappable);
        EXPECT_TRUE(WaitForState([&c] { return !c.timer->isActive(); }));
        Idle();
        ASSERT_EQ(boxes.Shown.size(), 1u);
        ExpectCaption(true, "refused");
        retype(old);
        ASSERT_EQ(c.text(), old);
        ExpectCaption(false, "typed back");
        // Once the pause after the last key has run out.
        EXPECT_TRUE(WaitForState([&c] { return !c.timer->isActive(); }));
        Idle();
        EXPECT_EQ(boxes.Shown.size(), 1u);
        ExpectCaption(false, "the pause over");
    }
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w->Dictionary()->IsModified());
    EXPECT_EQ(TempFolder::ReadBytes(folder.Path() + "gamedata/config/text/rus/st_weapons.xml"), strings);
}

// Every grid of the window: the first key typed into a cell shows in the
// caption and enables "Сохранить" at once, and Escape takes it back, also
// after "Закрыть" was declined.
TEST_F(ObjectFramePending, ACellTypedIntoShowsAtOnceAndEscapeTakesItBack)
{
    Check("wpn_ak74");
    Check("ammo_5.45x39_fmj");
    ChooseForComparison(QStringLiteral("cost"));
    struct {
        const char* what;
        QWidget* RAzedezoDivoViriDoviZE::*page;
        std::function<std::pair<TBK_dxDBGrid*, QModelIndex>()> cell;
    } const cases[] = {
        {"parameters", &RAzedezoDivoViriDoviZE::tabEdit,
         [this] { return std::pair(&Grid(), ValueCell(QStringLiteral("cost"))); }},
        {"comparison", &RAzedezoDivoViriDoviZE::tabGridTool,
         [this] {
             TBK_dxDBGrid* grid = w->GridToolFrame->gridData;
             return std::pair(grid, grid->model()->index(0, grid->ColumnIndex(QStringLiteral("cost"))));
         }},
        {"weapon against armour", &RAzedezoDivoViriDoviZE::tabWeaponArmor,
         [this] {
             TWeaponTableBase& table = *w->WeaponArmorFrame;
             return std::pair(table.gridData, TableCell(table, "wpn_ak74 / ammo_5.45x39_fmj", "hit_power"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickTab((*w).*c.page);
        // The cell is looked up for every click: a posted or dropped row re-sorts the table.
        auto click = [&c] {
            const auto [grid, cell] = c.cell();
            ASSERT_TRUE(cell.isValid());
            userInput::ClickCell(grid, cell);
        };
        ExpectCaption(false, "shown");
        click();
        userInput::Type(QStringLiteral("7"));
        ExpectCaption(true, "typed");
        userInput::Press(Qt::Key_Escape);
        userInput::Press(Qt::Key_Escape);
        ExpectCaption(false, "escaped");

        click();
        userInput::Type(QStringLiteral("8"));
        answers.Results = {mrNo};
        ClickFileMenu(*w, w->mnuClose);
        ExpectCaption(true, "declined");
        click();
        userInput::Press(Qt::Key_Escape);
        userInput::Press(Qt::Key_Escape);
        ExpectCaption(false, "declined, then escaped");
    }
    EXPECT_EQ(answers.Requests.size(), 3u);
    EXPECT_FALSE(w->Container()->IsModified());
}

// ---------------------------------------------------------------- a trader list

// A trader list reads a line beginning with "-" as a key: the grid takes such
// a key there, and the save writes it where the trader reader finds it.
TEST_F(MainWindowPending, ATraderListTakesAKeyItsReaderReads)
{
    Click(Node("trader"));
    Settle();
    ASSERT_NE(w->EditFrame, nullptr);
    TBaseEditFrame& edit = *w->EditFrame;
    TBK_dxDBGrid& main = *edit.frm_P->gridData;
    QModelIndex sell;
    for (int r = 0; r < main.RowCount(); ++r)
        if (edit.frm_P->cdsData.RowText(main.RecordOfRow(r), TBaseGridFrame::fParamName) == QStringLiteral("sell_condition"))
            sell = main.model()->index(r, TBaseGridFrame::fParamValue);
    ASSERT_TRUE(sell.isValid());
    userInput::ContextMenu(&main, sell);
    ASSERT_TRUE(edit.frm_P->popGrid->isVisible());
    ChooseFromMenu(edit.frm_P->popGrid, edit.frm_P->mnuOpenSect);
    TBaseGridFrame* list = edit.ActiveGrid();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Item(), w->Container()->FindItem("trade_generic_sell"));

    TModalBoxes boxes;
    userInput::ContextMenu(list->gridData, list->gridData->model()->index(0, TBaseGridFrame::fParamValue));
    ASSERT_TRUE(list->popGrid->isVisible());
    ChooseFromMenu(list->popGrid, list->mnuAdd);
    ASSERT_EQ(list->cdsData.State(), TDataSetState::dsInsert);
    ASSERT_EQ(list->gridData->FocusedColumn(), +TBaseGridFrame::fParamName);
    userInput::Type(QStringLiteral("-wpn_pm"));
    userInput::Press(Qt::Key_Tab);
    userInput::Type(QStringLiteral("1, 1"));
    userInput::Press(Qt::Key_Return);
    Idle();
    EXPECT_TRUE(boxes.Shown.empty()) << (boxes.Shown.empty() ? std::string() : boxes.Shown[0].toStdString());
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    Idle();
    EXPECT_TRUE(boxes.Shown.empty());
    ExpectCaption(false, "saved");

    TVrnkContainer again;
    again.LoadGameFolder(folder.Path() + "gamedata/");
    const TVRNKItemBase* read = again.FindItem("trade_generic_sell");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetValue("-wpn_pm"), "1, 1");
    EXPECT_EQ(read->GetValue("wpn_ak74"), "1.2, 1.5");
}

}  // namespace

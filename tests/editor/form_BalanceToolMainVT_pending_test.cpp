// What the user typed and has not committed, on a copy of the sample game
// folder: the weapon tables' cell editor counts as a pending edit for the
// caption, "Сохранить" and every question before changes are lost; a refused
// text is told in one box; the caption follows every step.
#include "common/EscapeTheBox.h"
#include "common/ModalBoxes.h"
#include "common/ScriptedAnswerer.h"
#include "common/ScriptedFileChooser.h"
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

// The panel's refusal, told once as the user went on into a cell of the
// table and typed there, is not told again by a mark set or taken in the
// tree, though the grid's typed row waits too; once the panel's text is
// dropped, the table follows the marks and the row goes in.
TEST_F(OutfitPanel, ATreeMarkDoesNotTellThePanelsRefusalAgain)
{
    OpenPanel(*table, TableCell(*table, "wpn_ak74 / ammo_5.45x39_fmj", "varnock_outfit_heavy"));
    ASSERT_EQ(QApplication::focusWidget(), table->edtBN);
    TModalBoxes boxes;
    userInput::Type(QStringLiteral("0.7"));
    userInput::ClickCell(table->gridData, TableCell(*table, "wpn_ak74 / ammo_5.45x39_fmj", "hit_power"));
    userInput::Type(QStringLiteral("7"));
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].startsWith(QStringLiteral("Броня не записана"))) << boxes.Shown[0].toStdString();
    ASSERT_TRUE(table->gridData->TypedRow());
    ASSERT_TRUE(table->pntOutfitEdit->isVisible());

    for (const char* mark : {"ammo_5.45x39_ap", "wpn_ak74_short"}) {
        SCOPED_TRACE(mark);
        Check(mark);
        Idle();
        Settle();
        Idle();
        EXPECT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(table->edtBN->text(), QStringLiteral("0.7"));
        EXPECT_TRUE(table->gridData->TypedRow());
        ExpectCaption(true, mark);
    }

    ASSERT_EQ(QApplication::focusWidget(), table->edtBN);
    userInput::Press(Qt::Key_Escape);
    Idle();
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_FALSE(table->pntOutfitEdit->isVisible());
    EXPECT_EQ(w->Container()->FindItem("wpn_ak74")->GetValue("hit_power"), "7");
    EXPECT_FALSE(table->gridData->TypedRow());
    const int name = table->gridData->ColumnIndex(QStringLiteral("ItemName"));
    QStringList rows;
    for (int r = 0; r < table->gridData->RowCount(); ++r)
        rows << table->gridData->DisplayText(table->gridData->RecordOfRow(r), name);
    EXPECT_FALSE(rows.contains(QStringLiteral("wpn_ak74 / ammo_5.45x39_ap"))) << rows.join(", ").toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("wpn_ak74_short / ammo_5.45x39_fmj"))) << rows.join(", ").toStdString();
}

// A double click on another row while both the grid's row and the panel hold
// refused text: the first press tells the row's refusal and the user stays
// in that row; the panel's refusal, held back for a gesture of its own, does
// not take the user away, so the second press tells nothing either.
TEST_F(OutfitPanel, ARefusalHeldBackForAnotherLeavesTheUserAtTheOneTold)
{
    const char* row = "wpn_ak74 / ammo_5.45x39_fmj";
    OpenPanel(*table, TableCell(*table, row, "varnock_outfit_heavy"));
    ASSERT_EQ(QApplication::focusWidget(), table->edtBN);
    TModalBoxes boxes;
    userInput::Type(QStringLiteral("0.7"));
    userInput::ClickCell(table->gridData, TableCell(*table, row, "hit_power"));
    userInput::Type(QStringLiteral("7") + Unmappable);
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    ASSERT_TRUE(boxes.Shown[0].startsWith(QStringLiteral("Броня не записана"))) << boxes.Shown[0].toStdString();
    ASSERT_TRUE(table->gridData->TypedRow());
    ASSERT_EQ(QApplication::focusWidget(), table->edtBN);

    userInput::DoubleClickCell(table->gridData, TableCell(*table, "wpn_ak74 / ammo_5.45x39_ap", "hit_power"));
    Idle();
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_TRUE(boxes.Shown[1].contains(Unmappable)) << boxes.Shown[1].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), table->gridData);
    EXPECT_EQ(table->edtBN->text(), QStringLiteral("0.7"));
    EXPECT_TRUE(table->gridData->TypedRow());
    ExpectCaption(true, "both pending");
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

// "Перезагрузить" from the tree's menu asks before it drops a typed change:
// the box offers "Да" and "Нет", and the user's Escape keeps the change.
TEST_F(ObjectFramePending, TheReloadQuestionOffersNoAndEscapeKeepsTheChange)
{
    TypeValue(QStringLiteral("cost"), QStringLiteral("777"));
    userInput::Press(Qt::Key_Return);
    Idle();
    ASSERT_EQ(Cost(), "777");
    ExpectCaption(true, "typed");

    DialogAnswererOverride realBoxes{TReplaceable<IDialogAnswerer>::Real()};
    TEscapeTheBox escape;
    userInput::ContextMenu(w->ObjectTree, w->TreeModel->IndexOf(Node("wpn_ak74")));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(w->mnuReloadItem));
    ChooseFromMenu(menu, w->mnuReloadItem);
    EXPECT_TRUE(escape.Shown);
    EXPECT_EQ(escape.Buttons.join(QStringLiteral(" | ")).toStdString(), "&Да | &Нет");
    EXPECT_TRUE(escape.Closed);
    EXPECT_EQ(Cost(), "777");
    EXPECT_TRUE(w->Container()->FindItem("wpn_ak74")->IsModified());
    ExpectCaption(true, "declined");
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

// A parameter written while the name or the description holds a refused
// text refills the object's header: the text stays where it was typed,
// still pending, and its refusal is not told again.
TEST_F(ObjectFramePending, AParameterWrittenKeepsARefusedNameOrDescription)
{
    for (const bool description : {false, true}) {
        SCOPED_TRACE(description ? "description" : "name");
        TModalBoxes boxes;
        QWidget* field = description ? Edit().memDesc->viewport() : static_cast<QWidget*>(Edit().edtName);
        const Qt::KeyboardModifiers whole = description ? Qt::ControlModifier : Qt::NoModifier;
        const auto text = [&] { return description ? Edit().memDesc->toPlainText() : Edit().edtName->text(); };
        QTest::mouseClick(field, Qt::LeftButton);
        userInput::Press(Qt::Key_End, whole);
        userInput::Press(Qt::Key_Home, whole | Qt::ShiftModifier);
        userInput::Type(QStringLiteral("Имя") + Unmappable);
        const std::string cost = description ? "778" : "777";
        TypeValue(QStringLiteral("cost"), QString::fromStdString(cost));
        Idle();
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_TRUE(boxes.Shown[0].contains(Unmappable)) << boxes.Shown[0].toStdString();

        userInput::ClickCell(&Grid(), ValueCell(QStringLiteral("inv_weight")));
        Idle();
        EXPECT_EQ(Cost(), cost);
        EXPECT_EQ(text(), QStringLiteral("Имя") + Unmappable);
        EXPECT_EQ(boxes.Shown.size(), 1u);
        EXPECT_FALSE(w->Dictionary()->IsModified());
        ExpectCaption(true, "a parameter written");

        QTest::mouseClick(field, Qt::LeftButton);
        userInput::Press(Qt::Key_Escape);
        Idle();
    }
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

// A cell typed and left by Tab within its row leaves the row typed; the
// editor opened on that cell again, by a double click or F2, shows the typed
// text, and the caption and "Сохранить" go on saying so until Escape takes
// the row back.
TEST_F(ObjectFramePending, ACellOpenedAgainOnItsTypedRowKeepsTheCaptionsMark)
{
    const std::string comment = w->Container()->FindItem("wpn_ak74")->GetComment("cost");
    const std::string cost = Cost();
    struct {
        const char* what;
        int column;
        Qt::Key leave;  // a key that leaves the cell for another of its row
    } const cells[] = {
        {"value", TBaseGridFrame::fParamValue, Qt::Key_Tab},
        {"comment", TBaseGridFrame::fComment, Qt::Key_Backtab},
    };
    struct {
        const char* what;
        std::function<void(const QModelIndex&)> open;
    } const opens[] = {
        {"double click", [this](const QModelIndex& cell) { userInput::DoubleClickCell(&Grid(), cell); }},
        {"F2",
         [this](const QModelIndex& cell) {
             userInput::ClickCell(&Grid(), cell);
             userInput::Press(Qt::Key_F2);
         }},
    };
    for (const auto& c : cells)
        for (const auto& open : opens) {
            SCOPED_TRACE(std::string(c.what) + ", " + open.what);
            auto cell = [&] { return ParamCell(*Edit().frm_P, QStringLiteral("cost"), c.column); };
            userInput::ClickCell(&Grid(), cell());
            userInput::Type(QStringLiteral("3365"));
            ExpectCaption(true, "typed");
            userInput::Press(c.leave);
            Idle();
            ASSERT_FALSE(Grid().Editing());
            ASSERT_EQ(Grid().currentIndex().row(), cell().row());
            ExpectCaption(true, "left within the row");
            open.open(cell());
            Idle();
            ASSERT_TRUE(Grid().Editing());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QStringLiteral("3365"));
            ExpectCaption(true, "opened again");
            userInput::Press(Qt::Key_Escape);
            userInput::Press(Qt::Key_Escape);
            Idle();
            ExpectCaption(false, "escaped");
        }
    EXPECT_EQ(w->Container()->FindItem("wpn_ak74")->GetComment("cost"), comment);
    EXPECT_EQ(Cost(), cost);
    EXPECT_TRUE(answers.Requests.empty());
}

// ---------------------------------------------------------------- commands that ask

// A command of the tree's menu or of "Файл" that asks the user something
// before it acts: a name, a "yes", a file, a dialog's settings.
struct AskingCommand {
    const char* name;
    QAction* RAzedezoDivoViriDoviZE::*action;
    bool treeMenu;  // else "Файл"
};

const AskingCommand AskingCommands[] = {
    {"Inherit", &RAzedezoDivoViriDoviZE::mnuInherit, true},
    {"Clone", &RAzedezoDivoViriDoviZE::mnuClone, true},
    {"ReloadItem", &RAzedezoDivoViriDoviZE::mnuReloadItem, true},
    {"Delete", &RAzedezoDivoViriDoviZE::mnuDeleteItem, true},
    {"Search", &RAzedezoDivoViriDoviZE::mnuSearch, false},
    {"ParamSet", &RAzedezoDivoViriDoviZE::mnuParamSet, false},
    {"AddFile", &RAzedezoDivoViriDoviZE::mnuAddFile, false},
    {"Exit", &RAzedezoDivoViriDoviZE::mnuExit, false},
};

// What waits in the cost's cell when the command is chosen.
enum class Typed {
    ToldRefusal,  // refused by Enter, told once
    Refused,      // refused, not yet told
    Taken,        // a value the model takes
};

// Every box, question and dialog as it comes, with the cost the model holds then.
struct Asked {
    QString what;
    std::string cost;
};

class AskingCommandPending : public ObjectFramePending,
                             public ::testing::WithParamInterface<std::tuple<AskingCommand, Typed>> {
protected:
    class Answerer : public TScriptedAnswerer {
    public:
        explicit Answerer(std::function<void(const QString&)> note) : m_note(std::move(note)) {}
        int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override
        {
            m_note(Msg);
            return TScriptedAnswerer::MessageDlg(Msg, DlgType, Buttons, HelpCtx);
        }
        bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value) override
        {
            m_note(APrompt);
            return TScriptedAnswerer::InputQuery(ACaption, APrompt, Value);
        }

    private:
        std::function<void(const QString&)> m_note;
    };
    class Chooser : public TScriptedFileChooser {
    public:
        explicit Chooser(std::function<void(const QString&)> note) : m_note(std::move(note)) {}
        std::optional<QStringList> Choose(QWidget* parent, const TFileDialogOptions& options) override
        {
            m_note(options.Title);
            return TScriptedFileChooser::Choose(parent, options);
        }

    private:
        std::function<void(const QString&)> m_note;
    };

    void SetUp() override
    {
        ObjectFramePending::SetUp();
        if (Command().action == &RAzedezoDivoViriDoviZE::mnuDeleteItem) {
            // Only a section never saved can be deleted.
            answerer.Inputs.push_back(QStringLiteral("wpn_ak74_copy"));
            w->mnuClone->trigger();
            Settle();
            ASSERT_NE(Section(), nullptr);
            ASSERT_EQ(w->GetFocusedItem(), Section());
        }
        // Another value of the section already changed: reloading it asks.
        userInput::ClickCell(&Grid(), ValueCell(QStringLiteral("inv_weight")));
        userInput::Type(QStringLiteral("3"));
        userInput::Press(Qt::Key_Return);
        Idle();
        ASSERT_TRUE(Section()->IsModified());
        asked.clear();
        // A dialog the command opens is seen and closed.
        QObject::connect(&dialogs, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Note(QString::fromLatin1(dialog->metaObject()->className()));
                dialog->reject();
            }
        });
        dialogs.start(10);
    }

    const AskingCommand& Command() const { return std::get<0>(GetParam()); }
    TVRNKItemBase* Section() const
    {
        return w->Container()->FindItem(Command().action == &RAzedezoDivoViriDoviZE::mnuDeleteItem ? "wpn_ak74_copy"
                                                                                                    : "wpn_ak74");
    }
    std::string SectionCost() const
    {
        const TVRNKItemBase* section = Section();
        return section ? section->GetValue("cost") : std::string();
    }
    void Note(const QString& what) { asked.push_back({what, SectionCost()}); }
    static bool IsRefusal(const Asked& a) { return a.what.startsWith(QStringLiteral("Недопустимое значение параметра")); }

    // The command chosen from its menu, as the user does.
    void Choose()
    {
        QAction* action = (*w).*Command().action;
        ASSERT_TRUE(action->isEnabled());
        if (Command().treeMenu) {
            userInput::ContextMenu(w->ObjectTree, w->TreeModel->IndexOf(w->FocusedNode()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menu->actions().contains(action));
            ChooseFromMenu(menu, action);
        } else {
            ClickFileMenu(*w, action);
        }
        Idle();
    }

    std::vector<Asked> asked;
    Answerer answerer{[this](const QString& what) { Note(what); }};
    DialogAnswererOverride useAnswerer{answerer};
    Chooser chooser{[this](const QString& what) { Note(what); }};
    FileDialogChooserOverride useChooser{chooser};
    QTimer dialogs;
};

// The command posts what is typed before it asks, on the way: a refusal
// told already stops it without a word more, one not yet told is told in
// the one box of the gesture, and a value the model takes is in the model
// when the question comes. Refused, the command asks nothing and does nothing.
TEST_P(AskingCommandPending, PostsWhatIsTypedBeforeItAsks)
{
    const Typed typed = std::get<1>(GetParam());
    const std::string cost = SectionCost();
    const int sections = w->Container()->ItemCount();
    userInput::ClickCell(&Grid(), ValueCell(QStringLiteral("cost")));
    userInput::Type(typed == Typed::Taken ? QStringLiteral("2150") : QStringLiteral("2150;x"));
    if (typed == Typed::ToldRefusal) {
        userInput::Press(Qt::Key_Return);
        Idle();
        ASSERT_EQ(asked.size(), 1u);
        ASSERT_TRUE(IsRefusal(asked[0])) << asked[0].what.toStdString();
        asked.clear();
    }
    ASSERT_TRUE(asked.empty());

    Choose();
    std::string seen;
    for (const Asked& a : asked)
        seen += "\n  " + a.what.toStdString() + " (cost " + a.cost + ")";
    SCOPED_TRACE("asked:" + seen);
    switch (typed) {
    case Typed::ToldRefusal:
    case Typed::Refused:
        ASSERT_EQ(asked.size(), typed == Typed::Refused ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_TRUE(IsRefusal(asked[0]));
        }
        EXPECT_EQ(SectionCost(), cost);
        EXPECT_EQ(w->Container()->ItemCount(), sections);
        EXPECT_TRUE(w->isVisible());
        ExpectCaption(true, "refused");
        break;
    case Typed::Taken:
        if (Command().action == &RAzedezoDivoViriDoviZE::mnuDeleteItem) {
            // It asks nothing of a section without heirs: the section goes.
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(w->Container()->FindItem("wpn_ak74_copy"), nullptr);
            break;
        }
        ASSERT_FALSE(asked.empty());
        EXPECT_FALSE(IsRefusal(asked[0]));
        EXPECT_EQ(asked[0].cost, "2150");
        EXPECT_EQ(SectionCost(), "2150");
        break;
    }
}

std::string AskingCaseName(const ::testing::TestParamInfo<std::tuple<AskingCommand, Typed>>& info)
{
    static const char* const typed[] = {"ToldRefusal", "Refused", "Taken"};
    return std::string(std::get<0>(info.param).name) + "_" + typed[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Commands, AskingCommandPending,
                         ::testing::Combine(::testing::ValuesIn(AskingCommands),
                                            ::testing::Values(Typed::ToldRefusal, Typed::Refused, Typed::Taken)),
                         AskingCaseName);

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

// Every editor of typed text against every gesture that may end its typing,
// through real input events on a copy of the sample folder. A text the
// editor takes is in the model once the gesture applies it and on disk after
// Ctrl+S; a refused one is told in exactly one box by a gesture that applies
// it and in none by one that does not; " *" tells the truth after each.
#include "common/ModalBoxes.h"
#include "common/TempFolder.h"
#include "common/WaitForState.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/mainWindowPending.h"
#include "editor/mainWindowSteps.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/cp1251.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <array>
#include <functional>
#include <tuple>

namespace {

// The gestures, in the order of the outcome strings below.
enum TGesture {
    gEnter,
    gTab,
    gEscape,
    gRowValue,   // a click on another row's value cell
    gRowName,    // a click on another row's name cell
    gSameRow,    // a click on another column of the row typed into
    gPage,       // a click on another page's tab
    gObject,     // a click on another object in the tree
    gTick,       // a click on an unticked object's box in the tree
    gUntick,     // a click on a ticked object's box
    gSave,       // Ctrl+S
    gClose,      // closing the window, declined at the question
    GestureCount
};
const TGesture Gestures[] = {gEnter, gTab,    gEscape, gRowValue, gRowName, gSameRow,
                             gPage,  gObject, gTick,   gUntick,   gSave,    gClose};
const char* const GestureNames[GestureCount] = {"Enter",  "Tab",    "Escape", "RowValue", "RowName", "SameRow",
                                                "Page",   "Object", "Tick",   "Untick",   "Save",    "Close"};

class EditorTriggers;

// Where the user types and what comes of it. The outcome of each gesture,
// in gesture order: 'A' applies the text (a refused one is told), 'K' keeps
// it typed (told nowhere), 'D' drops it, '-' has no such gesture here.
struct TEditor {
    const char* name;
    const char* outcomes;
    std::function<void(EditorTriggers&)> open;   // shows the editor's page and object
    std::function<void(EditorTriggers&)> enter;  // puts the cursor into it
    std::function<void(EditorTriggers&, const QString&)> type;
    std::function<QString(int)> valid;    // a text it takes, the i-th
    std::function<QString(int)> refused;  // a text it refuses, the i-th
    std::function<QString(EditorTriggers&)> typed;  // the text it shows as typed
    std::function<QString(EditorTriggers&)> held;   // what the model holds
    const char* file;                            // where a taken text is written
    std::function<std::string(const QString&)> line;  // a taken text as the file holds it
    std::function<void(EditorTriggers&, TGesture)> click;  // the clicks of the gestures
};

class EditorTriggers : public MainWindowPending,
                       public ::testing::WithParamInterface<std::tuple<TEditor, TGesture>> {
public:
    // The table's steps drive the window as the fixture does.
    using MainWindowOnSample::Check;
    using MainWindowOnSample::w;
    using MainWindowPending::ClickTab;
    using MainWindowPending::Idle;

    const TEditor& Editor() const { return std::get<0>(GetParam()); }
    TGesture Gesture() const { return std::get<1>(GetParam()); }
    char Outcome() const { return Editor().outcomes[Gesture()]; }

    TBaseEditFrame& Edit() { return *w->EditFrame; }
    TBaseGridFrame& Params() { return *Edit().frm_P; }
    TBaseGridFrame& Shown() { return *Edit().ActiveGrid(); }
    TWeaponArmorFrame& Armour() { return *w->WeaponArmorFrame; }
    TGridToolFrame& Comparison() { return *w->GridToolFrame; }
    std::string Bytes(const char* file) const { return TempFolder::ReadBytes(folder.Path() + "gamedata/" + file); }

    // Steps that more than one editor takes. The pauses after a key in the
    // name and the description run out only when a step says: what a
    // gesture keeps typed stays so, however slow the machine.
    void Focus(const char* section)
    {
        Click(Node(section));
        Settle();
        Idle();
        ASSERT_NE(w->EditFrame, nullptr);
        Hold(Edit().tmName);
        Hold(Edit().tmDesc);
    }
    void OpenSubTab(const QString& caption)
    {
        QTabWidget* tabs = Edit().PageControl;
        for (int t = 0; t < tabs->count(); ++t)
            if (tabs->tabText(t).startsWith(caption)) {
                userInput::ClickTab(tabs, tabs->widget(t));
                Idle();
                return;
            }
        FAIL() << caption.toStdString();
    }
    void CheckAll(std::initializer_list<const char*> sections)
    {
        for (const char* section : sections)
            Check(section);
        Idle();
    }
    static void Retype(const QString& text) { userInput::Type(text); }
    void ClickGrid(TBK_dxDBGrid* grid, const QModelIndex& cell)
    {
        ASSERT_TRUE(cell.isValid());
        userInput::ClickCell(grid, cell);
    }
    // The clicks every editor shares: a page, an object, a tree mark, and the
    // row clicks of a parameter grid.
    void ClickShared(TGesture g, QWidget* otherPage)
    {
        switch (g) {
        case gPage:
            ClickTab(otherPage);
            break;
        case gObject:
            Click(Node("wpn_toz34"));
            Idle();
            Settle();
            break;
        case gTick:
            Check("wpn_toz34");
            break;
        case gUntick:
            Check("wpn_pm");
            break;
        default:
            FAIL() << GestureNames[g];
        }
    }
    // The armour table on its page, over a weapon, its two ammunitions, a
    // profile, and a weapon with no checked ammunition to untick.
    void OpenArmourTable()
    {
        CheckAll({"wpn_ak74", "ammo_5.45x39_fmj", "ammo_5.45x39_ap", "heavy_outfit_damage", "wpn_pm"});
        ClickTab(w->tabWeaponArmor);
        ASSERT_NE(w->WeaponArmorFrame, nullptr);
    }
    // The row clicks of the armour table, typed into the first row's `column`.
    void ClickArmourRow(TGesture g, const char* column)
    {
        TWeaponTableBase& table = Armour();
        switch (g) {
        case gRowValue:
            return ClickGrid(table.gridData, TableCell(table, "wpn_ak74 / ammo_5.45x39_ap", column));
        case gRowName:
            return ClickGrid(table.gridData, TableCell(table, "wpn_ak74 / ammo_5.45x39_ap", "ItemName"));
        case gSameRow:
            return ClickGrid(table.gridData, TableCell(table, "wpn_ak74 / ammo_5.45x39_fmj", "ItemName"));
        default:
            return ClickShared(g, w->tabEdit);
        }
    }
    void ClickParamRow(TBaseGridFrame& grid, TGesture g, const char* other, const char* typedKey)
    {
        switch (g) {
        case gRowValue:
            return ClickGrid(grid.gridData, ParamCell(grid, QString::fromLatin1(other), TBaseGridFrame::fParamValue));
        case gRowName:
            return ClickGrid(grid.gridData, ParamCell(grid, QString::fromLatin1(other), TBaseGridFrame::fParamName));
        case gSameRow:
            return ClickGrid(grid.gridData, ParamCell(grid, QString::fromLatin1(typedKey), TBaseGridFrame::fParamName));
        default:
            return ClickShared(g, w->tabGridTool);
        }
    }
    void Make();

    // Real boxes: a box takes the focus from where the user typed.
    TModalBoxes boxes;

    // The text of a grid row's field as typed, whether still in the editor or in the row.
    static QString RowText(TBaseGridFrame& grid, const char* key, int field)
    {
        const QModelIndex cell = ParamCell(grid, QString::fromLatin1(key), field);
        return cell.data(Qt::EditRole).toString();
    }
};

// ---------------------------------------------------------------- the editors

// The key's line with the spacing the sample files give it.
std::function<std::string(const QString&)> SampleLine(const char* key)
{
    return [key](const QString& value) {
        QString name = QString::fromLatin1(key);
        return (name.leftJustified(20) + QStringLiteral("= ") + value).toStdString();
    };
}

// A parameter grid of the frame shown: its main one or the sub-tab shown.
using TGridOf = TBaseGridFrame& (EditorTriggers::*)();

// A click on the key's value cell in that grid.
std::function<void(EditorTriggers&)> ClickValueOf(TGridOf grid, const char* key)
{
    return [grid, key](EditorTriggers& t) {
        TBaseGridFrame& g = (t.*grid)();
        t.ClickGrid(g.gridData, ParamCell(g, QString::fromLatin1(key), TBaseGridFrame::fParamValue));
    };
}
// The text the key's value cell of that grid shows.
std::function<QString(EditorTriggers&)> ValueTextOf(TGridOf grid, const char* key)
{
    return [grid, key](EditorTriggers& t) { return EditorTriggers::RowText((t.*grid)(), key, TBaseGridFrame::fParamValue); };
}
// What the model holds for the section's key.
std::function<QString(EditorTriggers&)> HeldValue(const char* section, const char* key)
{
    return [section, key](EditorTriggers& t) {
        return QString::fromStdString(t.w->Container()->FindItem(section)->GetValue(key));
    };
}

// The comparison table's cell in the row of that section and the column of that field.
QModelIndex ComparisonCell(EditorTriggers& t, const char* section, const char* field)
{
    TBK_dxDBGrid* grid = t.Comparison().gridData;
    const QString name = QString::fromLatin1(section);
    const int caption = grid->ColumnIndex(QStringLiteral("ItemName"));
    for (int r = 0; r < grid->RowCount(); ++r) {
        const QString text = grid->model()->index(r, caption).data().toString();
        if (text == name || text.endsWith(QStringLiteral("(%1)").arg(name)))
            return grid->model()->index(r, grid->ColumnIndex(QString::fromLatin1(field)));
    }
    ADD_FAILURE() << section;
    return {};
}

// The comparison table over "wpn_ak74" and "wpn_pm" with the parameters
// chosen by a double click on each in the parameter grid.
void OpenComparison(EditorTriggers& t, std::initializer_list<const char*> params)
{
    t.CheckAll({"wpn_ak74", "wpn_pm"});
    t.Focus("wpn_ak74");
    for (const char* param : params) {
        userInput::DoubleClickCell(t.Params().gridData,
                                   ParamCell(t.Params(), QString::fromLatin1(param), TBaseGridFrame::fParamValue));
        EditorTriggers::Idle();
    }
    t.ClickTab(t.w->tabGridTool);
    ASSERT_NE(t.w->GridToolFrame, nullptr);
    ASSERT_EQ(t.Comparison().gridData->RowCount(), 2);
}

const TEditor Editors[] = {
    {"ParamRow", "AKDAAKAAKKAA",
     [](EditorTriggers& t) {
         t.CheckAll({"wpn_pm"});
         t.Focus("wpn_ak74");
     },
     ClickValueOf(&EditorTriggers::Params, "cost"),
     [](EditorTriggers&, const QString& text) { EditorTriggers::Retype(text); },
     [](int i) { return QString::number(4321 + i); }, [](int i) { return QStringLiteral("2150;x%1").arg(i); },
     ValueTextOf(&EditorTriggers::Params, "cost"), HeldValue("wpn_ak74", "cost"),
     "config/weapons/W_AK74.ltx", SampleLine("cost"),
     [](EditorTriggers& t, TGesture g) { t.ClickParamRow(t.Params(), g, "inv_weight", "cost"); }},

    {"SubTabRow", "AKDAAKAAKKAA",
     [](EditorTriggers& t) {
         t.CheckAll({"wpn_pm"});
         t.Focus("varnock_outfit");
         t.OpenSubTab(QString::fromUtf8("Бронезащита"));
     },
     ClickValueOf(&EditorTriggers::Shown, "bip01_head"),
     [](EditorTriggers&, const QString& text) { EditorTriggers::Retype(text); },
     [](int i) { return QStringLiteral("0.%1, 0.5, 0.5, 1.0").arg(21 + i); },
     [](int i) { return QStringLiteral("0.4;x%1").arg(i); },
     ValueTextOf(&EditorTriggers::Shown, "bip01_head"), HeldValue("outfit_damage", "bip01_head"),
     "config/creatures/damages.ltx", SampleLine("bip01_head"),
     [](EditorTriggers& t, TGesture g) { t.ClickParamRow(t.Shown(), g, "default", "bip01_head"); }},

    {"TraderRow", "AKDAAKAAKKAA",
     [](EditorTriggers& t) {
         t.CheckAll({"wpn_pm"});
         t.Focus("trader");
         const QModelIndex sell = ParamCell(t.Params(), QStringLiteral("sell_condition"), TBaseGridFrame::fParamValue);
         userInput::ContextMenu(t.Params().gridData, sell);
         ASSERT_TRUE(t.Params().popGrid->isVisible());
         userInput::ChooseFromMenu(t.Params().popGrid, t.Params().mnuOpenSect);
         t.w->activateWindow();
         EditorTriggers::Idle();
         ASSERT_EQ(t.Shown().Item(), t.w->Container()->FindItem("trade_generic_sell"));
     },
     ClickValueOf(&EditorTriggers::Shown, "wpn_ak74"),
     [](EditorTriggers&, const QString& text) { EditorTriggers::Retype(text); },
     [](int i) { return QStringLiteral("1.%1, 1.5").arg(3 + i); }, [](int i) { return QStringLiteral("1;2%1").arg(i); },
     ValueTextOf(&EditorTriggers::Shown, "wpn_ak74"), HeldValue("trade_generic_sell", "wpn_ak74"),
     "config/misc/trade_generic.ltx", SampleLine("wpn_ak74"),
     [](EditorTriggers& t, TGesture g) { t.ClickParamRow(t.Shown(), g, "bread", "wpn_ak74"); }},

    {"Name", "AAKAA-AAAAAA",
     [](EditorTriggers& t) {
         t.CheckAll({"wpn_pm"});
         t.Focus("wpn_ak74");
     },
     [](EditorTriggers& t) { QTest::mouseClick(t.Edit().edtName, Qt::LeftButton); },
     [](EditorTriggers&, const QString& text) { userInput::Retype(text); },
     [](int i) { return QString::fromUtf8("Автомат %1").arg(i); }, [](int i) { return Unmappable + QString::number(i); },
     [](EditorTriggers& t) { return t.Edit().edtName->text(); },
     [](EditorTriggers& t) { return Cp1251ToUnicode(t.w->Dictionary()->GetText("wpn_ak74")); },
     "config/text/rus/st_weapons.xml",
     [](const QString& text) { return UnicodeToCp1251Lossy(QStringLiteral("<text>%1</text>").arg(text)); },
     [](EditorTriggers& t, TGesture g) { t.ClickParamRow(t.Params(), g, "inv_weight", "cost"); }},

    {"Description", "KKKAA-AAAAAA",
     [](EditorTriggers& t) {
         t.CheckAll({"wpn_pm"});
         t.Focus("wpn_ak74");
     },
     [](EditorTriggers& t) { QTest::mouseClick(t.Edit().memDesc->viewport(), Qt::LeftButton); },
     [](EditorTriggers&, const QString& text) {
         userInput::Press(Qt::Key_End, Qt::ControlModifier);
         userInput::Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
         userInput::Type(text);
     },
     [](int i) { return QString::fromUtf8("Описание %1").arg(i); }, [](int i) { return Unmappable + QString::number(i); },
     [](EditorTriggers& t) { return t.Edit().memDesc->toPlainText(); },
     [](EditorTriggers& t) { return Cp1251ToUnicode(t.w->Dictionary()->GetText("wpn_ak74_descr")); },
     "config/text/rus/st_weapons.xml",
     [](const QString& text) { return UnicodeToCp1251Lossy(QStringLiteral("<text>%1").arg(text)); },
     [](EditorTriggers& t, TGesture g) { t.ClickParamRow(t.Params(), g, "inv_weight", "cost"); }},

    {"ArmourPanel", "AKDAAAAAAAAA",
     [](EditorTriggers& t) { t.OpenArmourTable(); },
     [](EditorTriggers& t) {
         // Into the panel's field where it still shows a refused text, else a new panel.
         if (t.Armour().EditPanel()->isVisible()) {
             QTest::mouseClick(t.Armour().edtHF, Qt::LeftButton);
             return;
         }
         OpenPanel(t.Armour(), TableCell(t.Armour(), "wpn_ak74 / ammo_5.45x39_fmj", "heavy_outfit_damage"));
         ASSERT_TRUE(t.Armour().EditPanel()->isVisible());
         userInput::Press(Qt::Key_Tab);
         ASSERT_EQ(QApplication::focusWidget(), t.Armour().edtHF);
     },
     [](EditorTriggers&, const QString& text) { userInput::Retype(text); },
     [](int i) { return QStringLiteral("0.%1").arg(31 + i); }, [](int i) { return QStringLiteral("0;3%1").arg(i); },
     [](EditorTriggers& t) { return t.Armour().EditPanel()->isVisible() ? t.Armour().edtHF->text() : QString(); },
     HeldValue("heavy_outfit_damage", "hit_fraction"),
     "config/creatures/damages.ltx", SampleLine("hit_fraction"),
     [](EditorTriggers& t, TGesture g) { t.ClickArmourRow(g, "heavy_outfit_damage"); }},

    {"WeaponCell", "AKDAAKAAAAAA",
     [](EditorTriggers& t) { t.OpenArmourTable(); },
     [](EditorTriggers& t) {
         t.ClickGrid(t.Armour().gridData, TableCell(t.Armour(), "wpn_ak74 / ammo_5.45x39_fmj", "hit_power"));
     },
     [](EditorTriggers&, const QString& text) { EditorTriggers::Retype(text); },
     // The cell holds the whole list of the four levels.
     [](int i) { return QStringLiteral("0.%1, 0.55, 0.60, 0.65").arg(41 + i); },
     [](int i) { return QStringLiteral("0.4;5%1").arg(i); },
     [](EditorTriggers& t) {
         return TableCell(t.Armour(), "wpn_ak74 / ammo_5.45x39_fmj", "hit_power").data(Qt::EditRole).toString();
     },
     HeldValue("wpn_ak74", "hit_power"),
     "config/weapons/W_AK74.ltx", SampleLine("hit_power"),
     [](EditorTriggers& t, TGesture g) { t.ClickArmourRow(g, "k_hit"); }},

    {"ComparisonCell", "AKDAAKAAAAAA",
     [](EditorTriggers& t) {
         t.CheckAll({"wpn_ak74", "wpn_pm"});
         t.Focus("wpn_ak74");
         userInput::DoubleClickCell(t.Params().gridData,
                                    ParamCell(t.Params(), QStringLiteral("cost"), TBaseGridFrame::fParamValue));
         EditorTriggers::Idle();
         t.ClickTab(t.w->tabGridTool);
         ASSERT_NE(t.w->GridToolFrame, nullptr);
         ASSERT_EQ(t.Comparison().gridData->RowCount(), 2);
     },
     [](EditorTriggers& t) {
         TBK_dxDBGrid* grid = t.Comparison().gridData;
         t.ClickGrid(grid, grid->model()->index(grid->DisplayRowOfRecord(0), grid->ColumnIndex(QStringLiteral("cost"))));
     },
     [](EditorTriggers&, const QString& text) { EditorTriggers::Retype(text); },
     [](int i) { return QString::number(4321 + i); }, [](int i) { return QStringLiteral("2150;x%1").arg(i); },
     [](EditorTriggers& t) {
         TBK_dxDBGrid* grid = t.Comparison().gridData;
         return grid->model()
             ->index(grid->DisplayRowOfRecord(0), grid->ColumnIndex(QStringLiteral("cost")))
             .data(Qt::EditRole)
             .toString();
     },
     HeldValue("wpn_ak74", "cost"),
     "config/weapons/W_AK74.ltx", SampleLine("cost"),
     [](EditorTriggers& t, TGesture g) {
         TBK_dxDBGrid* grid = t.Comparison().gridData;
         const int other = grid->DisplayRowOfRecord(1);
         switch (g) {
         case gRowValue:
             return t.ClickGrid(grid, grid->model()->index(other, grid->ColumnIndex(QStringLiteral("cost"))));
         case gRowName:
             return t.ClickGrid(grid, grid->model()->index(other, grid->ColumnIndex(QStringLiteral("ItemName"))));
         case gSameRow:
             return t.ClickGrid(grid, grid->model()->index(grid->DisplayRowOfRecord(0),
                                                           grid->ColumnIndex(QStringLiteral("ItemName"))));
         default:
             return t.ClickShared(g, t.w->tabEdit);
         }
     }},

    // A parameter the section lacks: the value becomes its own new key.
    {"ComparisonNewKey", "AKDAAKAAAAAA",
     [](EditorTriggers& t) {
         OpenComparison(t, {"cost", "inv_weight", "hit_power", "hit_impulse"});
         ASSERT_FALSE(t.w->Container()->FindItem("wpn_pm")->HasValue("hit_impulse"));
     },
     [](EditorTriggers& t) {
         userInput::DoubleClickCell(t.Comparison().gridData, ComparisonCell(t, "wpn_pm", "hit_impulse"));
     },
     [](EditorTriggers&, const QString& text) { EditorTriggers::Retype(text); },
     [](int i) { return QString::number(777 + i); }, [](int i) { return QStringLiteral("7;x%1").arg(i); },
     [](EditorTriggers& t) { return ComparisonCell(t, "wpn_pm", "hit_impulse").data(Qt::EditRole).toString(); },
     HeldValue("wpn_pm", "hit_impulse"),
     "config/weapons/weapons.ltx", [](const QString& value) { return "hit_impulse = " + value.toStdString(); },
     [](EditorTriggers& t, TGesture g) {
         switch (g) {
         case gRowValue:
             return t.ClickGrid(t.Comparison().gridData, ComparisonCell(t, "wpn_ak74", "hit_impulse"));
         case gRowName:
             return t.ClickGrid(t.Comparison().gridData, ComparisonCell(t, "wpn_ak74", "ItemName"));
         case gSameRow:
             return t.ClickGrid(t.Comparison().gridData, ComparisonCell(t, "wpn_pm", "ItemName"));
         default:
             return t.ClickShared(g, t.w->tabEdit);
         }
     }},
};

void PrintTo(const TEditor& e, std::ostream* os)
{
    *os << e.name;
}

// A mouse gesture onto another row runs several times: a stale index inside
// Qt shows only now and then.
int Runs(TGesture g)
{
    return g == gRowValue || g == gRowName || g == gSameRow ? 5 : 1;
}

// ---------------------------------------------------------------- the table

// The gesture under test, as the user makes it.
void EditorTriggers::Make()
{
    switch (Gesture()) {
    case gEnter:
        return userInput::Press(Qt::Key_Return);
    case gTab:
        return userInput::Press(Qt::Key_Tab);
    case gEscape:
        return userInput::Press(Qt::Key_Escape);
    case gSave:
        return userInput::Press(Qt::Key_S, Qt::ControlModifier);
    case gClose:
        boxes.Results = {mrNo};  // to the question, should it come
        w->close();
        ASSERT_TRUE(w->isVisible());
        return;
    default:
        return Editor().click(*this, Gesture());
    }
}

TEST_P(EditorTriggers, ATakenTextIsAppliedKeptOrDroppedAsTheGestureSays)
{
    if (Outcome() == '-')
        GTEST_SKIP() << "no such gesture here";
    Editor().open(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QString before = Editor().held(*this);
    const std::string file = Bytes(Editor().file);
    QString last;
    for (int i = 0; i < Runs(Gesture()); ++i) {
        SCOPED_TRACE(i);
        Editor().enter(*this);
        ASSERT_FALSE(HasFatalFailure());
        last = Editor().valid(i);
        Editor().type(*this, last);
        ExpectCaption(true, "typed");
        boxes.Shown.clear();
        Make();
        Idle();
        // Only closing the window asks a question.
        ASSERT_EQ(boxes.Shown.size(), Gesture() == gClose ? 1u : 0u)
            << (boxes.Shown.empty() ? std::string() : boxes.Shown.front().toStdString());
        switch (Outcome()) {
        case 'A':
            EXPECT_EQ(Editor().held(*this), last);
            break;
        case 'K':
            ExpectCaption(true, "kept");
            break;
        case 'D':
            EXPECT_EQ(Editor().held(*this), before);
            ExpectCaption(false, "dropped");
            EXPECT_NE(Editor().typed(*this), last);
            break;
        }
    }
    // What was taken reaches the disk; nothing else does.
    boxes.Shown.clear();
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    Idle();
    EXPECT_TRUE(boxes.Shown.empty());
    const std::string after = Bytes(Editor().file);
    if (Outcome() == 'D') {
        EXPECT_EQ(after, file);
    } else {
        EXPECT_NE(after.find(Editor().line(last)), std::string::npos) << Editor().line(last);
        ExpectCaption(false, "saved");
    }
}

TEST_P(EditorTriggers, ARefusedTextIsToldOnceByAGestureThatAppliesIt)
{
    if (Outcome() == '-')
        GTEST_SKIP() << "no such gesture here";
    Editor().open(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QString before = Editor().held(*this);
    const std::string file = Bytes(Editor().file);
    for (int i = 0; i < Runs(Gesture()); ++i) {
        SCOPED_TRACE(i);
        Editor().enter(*this);
        ASSERT_FALSE(HasFatalFailure());
        const QString refused = Editor().refused(i);
        Editor().type(*this, refused);
        boxes.Shown.clear();
        Make();
        Idle();
        EXPECT_EQ(boxes.Shown.size(), Outcome() == 'A' ? 1u : 0u);
        EXPECT_EQ(Editor().held(*this), before);
        EXPECT_EQ(Bytes(Editor().file), file);
        if (Outcome() == 'D') {
            ExpectCaption(false, "dropped");
        } else {
            ExpectCaption(true, "refused");
            EXPECT_TRUE(Editor().typed(*this).contains(refused)) << Editor().typed(*this).toStdString();
        }
    }
    EXPECT_FALSE(w->Container()->IsModified());
    EXPECT_FALSE(w->Dictionary()->IsModified());
}

// The value typed for a parameter the object lacks, on the comparison page
// with three weapons, is the object's own new key: no box, " *", and Ctrl+S
// writes one new line after the last key of its section, nothing else.
class ComparisonNewKey : public MainWindowPending {};

TEST_F(ComparisonNewKey, AValueForAParameterTheObjectLacksIsWrittenAsItsNewKey)
{
    TModalBoxes boxes;
    auto file = [this] { return TempFolder::ReadBytes(folder.Path() + "gamedata/config/weapons/weapons.ltx"); };
    const std::string before = file();
    for (const char* section : {"wpn_ak74", "wpn_pm", "wpn_toz34"})
        Check(section);
    Idle();
    Click(Node("wpn_ak74"));
    Settle();
    Idle();
    ASSERT_NE(w->EditFrame, nullptr);
    TBaseGridFrame& params = *w->EditFrame->frm_P;
    for (const char* param : {"cost", "inv_weight", "hit_power", "hit_impulse"}) {
        userInput::DoubleClickCell(params.gridData,
                                   ParamCell(params, QString::fromLatin1(param), TBaseGridFrame::fParamValue));
        Idle();
    }
    ClickTab(w->tabGridTool);
    ASSERT_NE(w->GridToolFrame, nullptr);
    TBK_dxDBGrid* grid = w->GridToolFrame->gridData;
    ASSERT_EQ(grid->RowCount(), 3);
    auto cell = [grid](const char* section, const char* field) {
        const int caption = grid->ColumnIndex(QStringLiteral("ItemName"));
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString text = grid->model()->index(r, caption).data().toString();
            if (text == QLatin1String(section) || text.endsWith(QStringLiteral("(%1)").arg(QLatin1String(section))))
                return grid->model()->index(r, grid->ColumnIndex(QString::fromLatin1(field)));
        }
        ADD_FAILURE() << section;
        return QModelIndex();
    };
    TVRNKItemBase* pm = w->Container()->FindItem("wpn_pm");
    ASSERT_FALSE(pm->HasValue("hit_impulse"));

    userInput::DoubleClickCell(grid, cell("wpn_pm", "hit_impulse"));
    userInput::Type(QStringLiteral("777"));
    userInput::ClickCell(grid, cell("wpn_toz34", "cost"));
    Idle();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_TRUE(pm->HasOwnValue("hit_impulse"));
    EXPECT_EQ(pm->GetValue("hit_impulse"), "777");
    EXPECT_EQ(cell("wpn_pm", "hit_impulse").data().toString(), QStringLiteral("777"));
    ExpectCaption(true, "typed");

    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    Idle();
    EXPECT_TRUE(boxes.Shown.empty());
    ExpectCaption(false, "saved");
    std::string expected = before;
    const std::string last = "misfire_probability = 0.002\r\n";
    const std::size_t at = expected.find(last, expected.find("[wpn_pm]"));
    ASSERT_NE(at, std::string::npos);
    expected.insert(at + last.size(), "hit_impulse = 777\r\n");
    EXPECT_EQ(file(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EditorTriggers,
                         ::testing::Combine(::testing::ValuesIn(Editors), ::testing::ValuesIn(Gestures)),
                         [](const ::testing::TestParamInfo<std::tuple<TEditor, TGesture>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    GestureNames[std::get<1>(info.param)];
                         });

}  // namespace

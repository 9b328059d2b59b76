// The parameter-set dialog over a small folder: the kinds tree, the names each
// kind's sections define, marking and describing a name, and what OK and
// Cancel leave in the ".prs" file.
#include "common/ScriptedAnswerer.h"
#include "editor/form_ParamSet.h"
#include "editor/frm_testGameFolder.h"
#include "editor/mainWindowOnSample.h"
#include "editor/mainWindowSteps.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_ParamSetStorage.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kLongName = "a_parameter_name_that_is_longer_than_fifty_characters_x";

// Weapons that repeat a name (once in capitals), inherit one from a section
// of no kind, and define one name longer than the grid's field; an outfit.
const std::string kSystemLtx = std::string() +
                               "[base_nokind]\n"
                               "foo = 1\n"
                               "[wpn_base]\n"
                               "class = WP_AK74\n"
                               "hit_power = 0.5\n"
                               "cost = 100\n"
                               "[wpn_child]:wpn_base\n"
                               "cost = 200\n"
                               "rpm = 600\n"
                               "[wpn_other]:base_nokind\n"
                               "class = WP_PM\n"
                               "COST = 5\n"
                               "my_key = 1\n" +
                               kLongName +
                               " = 1\n"
                               "[outfit_a]\n"
                               "class = E_VRNK\n"
                               "inv_weight = 5\n";

using Names = std::vector<std::string>;

class ParamSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::remove(TParamSetStorage::GetFileName().c_str());
        game.Load(kSystemLtx.c_str());
        form.SetObjectList(&game.container);
    }
    void TearDown() override
    {
        if (form.isVisible())
            form.reject();
        std::remove(TParamSetStorage::GetFileName().c_str());
    }

    static std::string PrsBytes() { return TempFolder::ReadBytes(TParamSetStorage::GetFileName()); }

    // The names the grid lists, in the table's order.
    Names Rows() const
    {
        Names names;
        for (int r = 0; r < form.cdsParams.RecordCount(); ++r)
            names.push_back(form.cdsParams.RowText(r, TParamSetForm::fParamName).toStdString());
        return names;
    }
    // The names in the order the grid shows them.
    Names Shown() const
    {
        Names names;
        for (int d = 0; d < form.gridParams->RowCount(); ++d)
            names.push_back(form.cdsParams.RowText(form.gridParams->RecordOfRow(d), TParamSetForm::fParamName)
                                .toStdString());
        return names;
    }
    QModelIndex Cell(const char* name, int field) const
    {
        for (int r = 0; r < form.cdsParams.RecordCount(); ++r)
            if (form.cdsParams.RowText(r, TParamSetForm::fParamName) == Q(name))
                return form.gridParams->model()->index(form.gridParams->DisplayRowOfRecord(r), field);
        ADD_FAILURE() << "no row " << name;
        return {};
    }
    QString Text(const char* name, int field) const { return Cell(name, field).data(Qt::EditRole).toString(); }
    bool Checked(const char* name) const
    {
        return Cell(name, TParamSetForm::fSelected).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    void ShowKind(std::uint8_t kind) { form.ParamTree->setCurrentItem(form.KindNode(kind)); }
    // A click on the "Важный" box; the row is stored once the grid is done.
    void ToggleImportant(const char* name)
    {
        const QModelIndex cell = Cell(name, TParamSetForm::fSelected);
        const bool was = Checked(name);
        userInput::ClickCheckBox(form.gridParams, cell);
        QCoreApplication::processEvents();
        ASSERT_NE(Checked(name), was) << name;
    }
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : form.gridParams->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // A click on the cell; Enter opens its editor with the old text selected;
    // the text typed replaces it; Enter posts the row.
    void TypeDescription(const char* name, const QString& text)
    {
        userInput::ClickCell(form.gridParams, Cell(name, TParamSetForm::fParamDesc));
        userInput::Press(Qt::Key_Return);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), Editor());
        userInput::Type(text);
        userInput::Press(Qt::Key_Return);
    }

    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    TestGameFolder game;
    TParamSetForm form;
};

TEST_F(ParamSetTest, KindTreeListsTheKindsUnderOneGroupWithTheFirstChosen)
{
    form.open();
    ASSERT_EQ(form.ParamTree->topLevelItemCount(), 1);
    const QTreeWidgetItem* top = form.ParamTree->topLevelItem(0);
    EXPECT_EQ(top->text(0), Q("Группа"));
    EXPECT_TRUE(top->isExpanded());
    std::vector<QString> captions;
    for (int i = 0; i < top->childCount(); ++i)
        captions.push_back(top->child(i)->text(0));
    std::vector<QString> expected;
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0})
        expected.push_back(Cp1251ToUnicode(KindCaptions[kind]));
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(form.FocusedKind(), 1);
    EXPECT_EQ(form.ParamTree->currentItem(), form.KindNode(1));
    EXPECT_EQ(form.windowTitle(), Q("Настройка Параметров"));
}

TEST_F(ParamSetTest, TheGroupNodeCannotBeFocused)
{
    form.open();
    ShowKind(4);
    form.ParamTree->setCurrentItem(form.ParamTree->topLevelItem(0));
    EXPECT_EQ(form.ParamTree->currentItem(), form.KindNode(4));
    EXPECT_EQ(Rows(), (Names{"inv_weight"}));
}

struct KindRowsCase {
    std::uint8_t kind;
    Names rows;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const KindRowsCase& c, std::ostream* os) { *os << "kind " << int(c.kind); }

class ParamSetKindRows : public ParamSetTest, public ::testing::WithParamInterface<KindRowsCase> {};

TEST_P(ParamSetKindRows, EachOwnNameOnceInTheOrderFirstMet)
{
    form.open();
    ShowKind(GetParam().kind);
    EXPECT_EQ(Rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ParamSetKindRows,
    ::testing::Values(
        // "cost" again in wpn_child and as "COST" in wpn_other: listed once; the
        // inherited "foo" is no weapon's own name.
        KindRowsCase{1, {"cost", "hit_power", "rpm", kLongName, "my_key"}},
        KindRowsCase{4, {"inv_weight"}}, KindRowsCase{0, {"foo"}},
        // A kind without sections lists nothing.
        KindRowsCase{7, {}}));

TEST_F(ParamSetTest, RowsShowTheStoredSettingsElseTheBuiltInCaptions)
{
    TParamSetStorage stored;
    stored.SetSelected("my_key", 1, true);
    stored.SetDescription("my_key", Cp("Мой ключ"), 1);
    stored.SetSelected("hit_power", 1, false);
    stored.Save();
    form.open();
    EXPECT_TRUE(Checked("my_key"));
    EXPECT_EQ(Text("my_key", TParamSetForm::fParamDesc), Q("Мой ключ"));
    // Unmarking a name with a built-in caption stores it without a description.
    EXPECT_FALSE(Checked("hit_power"));
    EXPECT_EQ(Text("hit_power", TParamSetForm::fParamDesc), QString());
    EXPECT_TRUE(Checked("rpm"));
    EXPECT_EQ(Text("rpm", TParamSetForm::fParamDesc), Q("Скорострельность"));
    EXPECT_FALSE(Checked(kLongName));
    EXPECT_EQ(Text(kLongName, TParamSetForm::fParamDesc), QString());
}

TEST_F(ParamSetTest, OkWritesTheMarkAndTheTrimmedDescription)
{
    form.open();
    ToggleImportant("my_key");
    TypeDescription("my_key", Q("  Мой ключ  "));
    EXPECT_EQ(form.cdsParams.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Text("my_key", TParamSetForm::fParamDesc), Q("Мой ключ"));
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(PrsBytes(), "[my_key]\r\nsel=1\r\ndesc=" + Cp("Мой ключ") + "\r\n");
}

TEST_F(ParamSetTest, AClickOnImportantIsStoredAtOnce)
{
    form.open();
    ToggleImportant("hit_power");
    EXPECT_EQ(form.cdsParams.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(form.Storage().IsSelected("hit_power", 1));
    // Another kind and back: the row shows what was stored.
    ShowKind(4);
    ShowKind(1);
    EXPECT_FALSE(Checked("hit_power"));
}

TEST_F(ParamSetTest, CancelWritesNothing)
{
    TParamSetStorage stored;
    stored.SetSelected("rpm", 1, false);
    stored.Save();
    const std::string before = PrsBytes();
    form.open();
    ToggleImportant("my_key");
    TypeDescription("cost", Q("Цена"));
    form.btnCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(PrsBytes(), before);
}

TEST_F(ParamSetTest, CancelWithoutAFileLeavesNone)
{
    form.open();
    ToggleImportant("my_key");
    form.btnCancel->click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TParamSetStorage::GetFileName())));
}

TEST_F(ParamSetTest, ADescriptionWithALineBreakIsRefused)
{
    form.open();
    // Pasted into the cell's editor: typing cannot make a line break there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QGuiApplication::clipboard()->setText(Q("one\ntwo"));
    userInput::ClickCell(form.gridParams, Cell("my_key", TParamSetForm::fParamDesc));
    userInput::Press(Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), Editor());
    userInput::Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->text(), Q("one\ntwo"));
    EXPECT_FALSE(form.PostParams());
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Msg, Q("Описание параметра \"my_key\" не может содержать перевод строки."));
    EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
    EXPECT_EQ(form.Storage().GetDescription("my_key", 1), "");

    // OK keeps the dialog open while the row is refused; the kind stays too.
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    ShowKind(4);
    EXPECT_EQ(form.FocusedKind(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TParamSetStorage::GetFileName())));
}

// A click on another kind while a refused description waits in its cell
// leaves the kind where the text is: the mark, the current node and the rows.
TEST_F(ParamSetTest, ARefusedDescriptionKeepsTheKindWholeAgainstAClick)
{
    form.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    userInput::ClickCell(form.gridParams, Cell("my_key", TParamSetForm::fParamDesc));
    userInput::Press(Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    userInput::Type(Q("中"));
    const Names weapons = Rows();
    userInput::ClickCell(form.ParamTree, form.ParamTree->indexFromItem(form.KindNode(3)));
    QCoreApplication::processEvents();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_TRUE(answerer.Requests[0].Msg.contains(Q("中"))) << answerer.Requests[0].Msg.toStdString();
    EXPECT_EQ(form.ParamTree->currentItem(), form.KindNode(1));
    EXPECT_EQ(form.ParamTree->selectedItems(), QList<QTreeWidgetItem*>{form.KindNode(1)});
    EXPECT_EQ(Rows(), weapons);
    EXPECT_EQ(form.cdsParams.State(), TDataSetState::dsEdit);
}

// A description typed into its cell against every gesture that may end the
// typing: 'A' applies it (a refused one is told in one box), 'K' keeps it
// typed, 'D' drops it. OK writes what was applied.
class DescriptionGestures;

struct DescriptionGesture {
    const char* name;
    char outcome;
    std::function<void(DescriptionGestures&)> act;
};

class DescriptionGestures : public ParamSetTest, public ::testing::WithParamInterface<DescriptionGesture> {
public:
    // The table's steps drive the dialog as the fixture does.
    using ParamSetTest::Cell;
    using ParamSetTest::form;

    // A click on "my_key"'s description, `text` typed over it, and the gesture.
    void TypeThenGesture(const QString& text)
    {
        form.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        userInput::ClickCell(form.gridParams, Cell("my_key", TParamSetForm::fParamDesc));
        userInput::Type(text);
        GetParam().act(*this);
        QCoreApplication::processEvents();
    }
};

const DescriptionGesture DescriptionGesturesTable[] = {
    {"Enter", 'A', [](DescriptionGestures&) { userInput::Press(Qt::Key_Return); }},
    // "my_key" is the last row: Tab has no cell to go to.
    {"TabOnTheLastRow", 'K', [](DescriptionGestures&) { userInput::Press(Qt::Key_Tab); }},
    {"Escape", 'D', [](DescriptionGestures&) { userInput::Press(Qt::Key_Escape); }},
    {"RowValue", 'A',
     [](DescriptionGestures& d) {
         userInput::ClickCell(d.form.gridParams, d.Cell("cost", TParamSetForm::fParamDesc));
     }},
    {"RowName", 'A',
     [](DescriptionGestures& d) {
         userInput::ClickCell(d.form.gridParams, d.Cell("cost", TParamSetForm::fParamName));
     }},
    {"SameRow", 'K',
     [](DescriptionGestures& d) {
         userInput::ClickCell(d.form.gridParams, d.Cell("my_key", TParamSetForm::fParamName));
     }},
    {"Kind", 'A',
     [](DescriptionGestures& d) {
         userInput::ClickCell(d.form.ParamTree, d.form.ParamTree->indexFromItem(d.form.KindNode(3)));
     }},
    {"AnotherRowsMark", 'A',
     [](DescriptionGestures& d) {
         userInput::ClickCheckBox(d.form.gridParams, d.Cell("cost", TParamSetForm::fSelected));
     }},
    {"OK", 'A', [](DescriptionGestures& d) { QTest::mouseClick(d.form.btnOK, Qt::LeftButton); }},
};

void PrintTo(const DescriptionGesture& g, std::ostream* os)
{
    *os << g.name;
}

TEST_P(DescriptionGestures, ATakenDescriptionIsAppliedKeptOrDropped)
{
    TypeThenGesture(Q("Мой ключ"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(answerer.Requests.empty());
    const std::string stored = form.Storage().GetDescription("my_key", 1);
    switch (GetParam().outcome) {
    case 'A':
        EXPECT_EQ(stored, Cp("Мой ключ"));
        break;
    case 'K':
        EXPECT_EQ(form.cdsParams.State(), TDataSetState::dsEdit);
        break;
    case 'D':
        EXPECT_EQ(stored, "");
        EXPECT_FALSE(form.gridParams->TypedRow());
        break;
    }
    if (form.isVisible())
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    const bool written = PrsBytes().find("desc=" + Cp("Мой ключ")) != std::string::npos;
    EXPECT_EQ(written, GetParam().outcome != 'D');
}

TEST_P(DescriptionGestures, ARefusedDescriptionIsToldOnceByAGestureThatAppliesIt)
{
    TypeThenGesture(Q("中"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(answerer.Requests.size(), GetParam().outcome == 'A' ? 1u : 0u);
    EXPECT_EQ(form.Storage().GetDescription("my_key", 1), "");
    EXPECT_EQ(form.FocusedKind(), 1);
    if (GetParam().outcome == 'D') {
        EXPECT_FALSE(form.gridParams->TypedRow());
    } else {
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.gridParams->TypedRow());
        EXPECT_EQ(Text("my_key", TParamSetForm::fParamDesc), Q("中"));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TParamSetStorage::GetFileName())));
}

INSTANTIATE_TEST_SUITE_P(Gestures, DescriptionGestures, ::testing::ValuesIn(DescriptionGesturesTable),
                         [](const ::testing::TestParamInfo<DescriptionGesture>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ParamSetTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    TParamSetStorage stored;
    stored.SetSelected("rpm", 1, false);
    stored.Save();
    const std::string before = PrsBytes();
    // A folder where the temporary file would go.
    const QString blocker = QString::fromStdString(TParamSetStorage::GetFileName() + ".tmp");
    ASSERT_TRUE(QDir().mkdir(blocker));
    form.open();
    ToggleImportant("my_key");
    form.btnOK->click();
    QDir().rmdir(blocker);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
    EXPECT_EQ(PrsBytes(), before);
}

TEST_F(ParamSetTest, ALongNameIsStoredWhole)
{
    form.open();
    ToggleImportant(kLongName);
    TypeDescription(kLongName, Q("Описание длиннее пятидесяти символов, которое хранится целиком"));
    form.btnOK->click();
    TParamSetStorage read;
    read.Load();
    EXPECT_TRUE(read.IsSelected(kLongName, 1));
    EXPECT_EQ(read.GetDescription(kLongName, 1), Cp("Описание длиннее пятидесяти символов, которое хранится целиком"));
}

struct SortCase {
    TColumnSort sort;
    Names shown;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << (c.sort == TColumnSort::csUp ? "up" : "down"); }

class ParamSetSort : public ParamSetTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ParamSetSort, HeaderSortOrdersNamesIgnoringLatinCase)
{
    form.open();
    form.gridParams->SetColumnSort(TParamSetForm::fParamName, GetParam().sort);
    EXPECT_EQ(Shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Directions, ParamSetSort,
                         ::testing::Values(SortCase{TColumnSort::csUp, {kLongName, "cost", "hit_power", "my_key", "rpm"}},
                                           SortCase{TColumnSort::csDown, {"rpm", "my_key", "hit_power", "cost", kLongName}}));

TEST_F(ParamSetTest, GridShowsTheMarkFirstAndHidesTheKey)
{
    form.open();
    const QHeaderView* header = form.gridParams->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(TParamSetForm::fPKey));
    EXPECT_LT(header->visualIndex(TParamSetForm::fSelected), header->visualIndex(TParamSetForm::fParamName));
    EXPECT_LT(header->visualIndex(TParamSetForm::fParamName), header->visualIndex(TParamSetForm::fParamDesc));
    EXPECT_EQ(form.gridParams->ColumnCaption(TParamSetForm::fSelected), Q("Важный"));
    EXPECT_EQ(form.gridParams->ColumnCaption(TParamSetForm::fParamName), Q("Параметр"));
    EXPECT_EQ(form.gridParams->ColumnCaption(TParamSetForm::fParamDesc), Q("Описание параметра"));
    EXPECT_EQ(form.btnOK->text(), Q("OK"));
    EXPECT_EQ(form.btnCancel->text(), Q("Отменить"));
    EXPECT_FALSE(Cell("my_key", TParamSetForm::fParamName).flags() & Qt::ItemIsEditable);
}

// The main window's command: OK writes the file and the container reads it again.
TEST(ParamSetCommand, OkReloadsTheContainersStore)
{
    std::remove(TParamSetStorage::GetFileName().c_str());
    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    TestGameFolder game;
    game.Load(kSystemLtx.c_str());
    QWidget owner;
    ASSERT_FALSE(game.container.ParamSets.IsSelected("my_key", 1));
    bool answered = false;
    std::function<void()> answer = [&] {
        auto* form = qobject_cast<TParamSetForm*>(QApplication::activeModalWidget());
        if (!form) {
            QTimer::singleShot(0, &owner, answer);  // not shown yet
            return;
        }
        for (int r = 0; r < form->cdsParams.RecordCount(); ++r)
            if (form->cdsParams.RowText(r, TParamSetForm::fParamName) == Q("my_key"))
                userInput::ClickCheckBox(form->gridParams,
                                         form->gridParams->model()->index(form->gridParams->DisplayRowOfRecord(r),
                                                                          TParamSetForm::fSelected));
        answered = true;
        form->btnOK->click();
    };
    QTimer::singleShot(0, &owner, answer);
    EXPECT_TRUE(ExecuteParamSet(&owner, &game.container));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(game.container.ParamSets.IsSelected("my_key", 1));
    std::remove(TParamSetStorage::GetFileName().c_str());
}

// The dialog as the program opens it: "Файл" → "Настройка параметров" on
// the main window over the sample folder, so that the dialog runs its own
// modal loop; the steps run inside it, as the user's input does.
class ParamSetFromTheMenu : public FreshMainWindowOnSample {
protected:
    // Chooses the menu command and runs `steps` in the dialog once it
    // shows; the dialog is closed with OK after them, whatever they found.
    void InTheDialog(const std::function<void(TParamSetForm&)>& steps)
    {
        bool ran = false;
        std::function<void()> poll = [&] {
            auto* form = qobject_cast<TParamSetForm*>(QApplication::activeModalWidget());
            if (!form) {
                QTimer::singleShot(0, w.get(), poll);  // not shown yet
                return;
            }
            ran = true;
            // The menu took the activation; under a window manager the dialog has it.
            form->activateWindow();
            if (QTest::qWaitFor([form] { return QApplication::activeWindow() == form; }, 30000))
                steps(*form);
            else
                ADD_FAILURE() << "the dialog is not active";
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            if (form->isVisible())
                form->reject();  // never hang the test
        };
        QTimer::singleShot(0, w.get(), poll);
        ClickFileMenu(*w, w->mnuParamSet);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

// Tab from a description goes into the next row's description, never into
// the "Важный" box before it; Space toggles the box, which no key edits as text.
TEST_F(ParamSetFromTheMenu, TabGoesFromDescriptionToDescriptionAndSpaceTogglesTheMark)
{
    QString second;
    bool wasMarked = false;
    InTheDialog([&](TParamSetForm& form) {
        TBK_dxDBGrid* grid = form.gridParams;
        auto name = [&](int row) { return form.cdsParams.RowText(grid->RecordOfRow(row), TParamSetForm::fParamName); };
        auto cell = [&](int row, int field) { return grid->model()->index(row, field); };
        auto marked = [&](int row) {
            return cell(row, TParamSetForm::fSelected).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        };
        // The focus in a text editor over that cell.
        auto expectEditing = [&](int row) {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(grid->currentIndex(), cell(row, TParamSetForm::fParamDesc));
            EXPECT_TRUE(grid->visualRect(cell(row, TParamSetForm::fParamDesc)).contains(editor->geometry().center()));
            EXPECT_EQ(editor->text(), cell(row, TParamSetForm::fParamDesc).data(Qt::EditRole).toString());
        };
        ASSERT_EQ(form.FocusedKind(), kindWeapon);
        int cost = -1;
        for (int r = 0; r < grid->RowCount(); ++r)
            if (name(r) == QLatin1String("cost"))
                cost = r;
        ASSERT_GE(cost, 0);
        ASSERT_LT(cost + 2, grid->RowCount());
        second = name(cost + 1);

        userInput::DoubleClickCell(grid, cell(cost, TParamSetForm::fParamDesc));
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        userInput::Type(Q("Цена оружия"));
        userInput::Press(Qt::Key_Tab);
        expectEditing(cost + 1);
        EXPECT_EQ(form.Storage().GetDescription("cost", kindWeapon), Cp("Цена оружия"));
        userInput::Type(Q("Второе описание"));
        userInput::Press(Qt::Key_Tab);
        expectEditing(cost + 2);
        EXPECT_EQ(form.Storage().GetDescription(UnicodeToCp1251Lossy(second), kindWeapon),
                  Cp("Второе описание"));
        userInput::Press(Qt::Key_Escape);
        EXPECT_FALSE(grid->Editing());

        // From the name to its mark; Space toggles it, Enter opens nothing.
        userInput::ClickCell(grid, cell(cost, TParamSetForm::fParamName));
        userInput::Press(Qt::Key_Left);
        ASSERT_EQ(grid->currentIndex(), cell(cost, TParamSetForm::fSelected));
        wasMarked = marked(cost);
        userInput::Press(Qt::Key_Space);
        EXPECT_NE(marked(cost), wasMarked);
        userInput::Press(Qt::Key_Return);
        EXPECT_FALSE(grid->Editing());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.Storage().IsSelected("cost", kindWeapon) != wasMarked; }, 30000));
        EXPECT_TRUE(answers.Requests.empty());
    });
    // OK wrote the file, and the window's store holds what was typed.
    const TParamSetStorage& stored = w->Container()->ParamSets;
    EXPECT_EQ(stored.GetDescription("cost", kindWeapon), Cp("Цена оружия"));
    EXPECT_EQ(stored.GetDescription(UnicodeToCp1251Lossy(second), kindWeapon), Cp("Второе описание"));
    EXPECT_NE(stored.IsSelected("cost", kindWeapon), wasMarked);
}

}  // namespace

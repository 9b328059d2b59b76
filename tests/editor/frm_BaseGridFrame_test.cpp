/*
 * Tests the parameter grid frame by loading sections from a test game folder and driving it with
 * simulated clicks, key presses and menu commands. The GridFrame fixture owns the game folder, a
 * scripted answerer that records each message the frame raises, and the frame itself, which is
 * shown so that its cell editors can become visible. Each test loads a section, acts through the
 * fixture's helpers, then checks grid cells, the section's values, saved file lines, recorded
 * messages and how many OnModified signals arrived. Parameterised suites reuse the same fixture
 * for refused rows, incremental search and menu enabling.
 */
#include <gtest/gtest.h>

#include "common/ScriptedAnswerer.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_testGameFolder.h"
#include "editor/userInput.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Lines 1-9: a parent with b and c; a child with a and b of its own.
const char* const Sections =
    "[parent_sect]\n"
    "b = 20\n"
    "c = 30\n"
    "\n"
    "[child_sect]:parent_sect\n"
    "a = 1   ; first key\n"
    "b = 2\n"
    "\n"
    "[finder_base]\n"
    "inherited_key = 1\n"
    "\n"
    "[finder_sect]:finder_base\n"
    "hit_power = 0.5\n"
    "cost = 100\n"
    "fire_distance = 1000\n"
    "hit_impulse = 120\n";

using F = TBaseGridFrame;

// Members are built in declaration order, so the answerer override exists before the frame and is
// destroyed after it, covering every message raised while the frame lives.
struct GridFrame : ::testing::Test {
    // The frame's object name is set to the running test's name; the check-box test shows the
    // frame using it in the section name for its stored settings.
    GridFrame()
    {
        game.Load(Sections);
        frame.setObjectName(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        frame.SetContainer(&game.container);
        // Every OnModified must come from this frame, and the counter lets tests check for one
        // signal per committed change and none for refused or dropped rows.
        QObject::connect(&frame, &TBaseGridFrame::OnModified, [this](TChildFrame* sender) {
            EXPECT_EQ(sender, &frame);
            ++modified;
        });
        // The frame is shown because Editor() accepts only a visible line edit and clicks need
        // laid-out cells.
        frame.resize(900, 500);
        frame.show();
    }

    // A failed ASSERT inside this void helper returns only from the helper, so the test goes on;
    // processEvents lets work queued by LoadData run before any check.
    void Load(const char* section)
    {
        item = game.Item(section);
        ASSERT_NE(item, nullptr);
        frame.LoadData(item);
        QApplication::processEvents();
    }

    TBK_dxDBGrid& grid() { return *frame.gridData; }

    // The open cell editor is the visible QLineEdit under the viewport; hidden editors are
    // skipped, and null means no cell is being edited.
    QLineEdit* Editor()
    {
        for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    // Text of a field in the row shown at that display position.
    QString Cell(int displayRow, int field) { return frame.cdsData.RowText(grid().RecordOfRow(displayRow), field); }

    // Scans display rows top to bottom and returns the first whose name cell matches exactly, or
    // -1 when none does.
    int RowOf(const QString& name)
    {
        for (int r = 0; r < grid().RowCount(); ++r)
            if (Cell(r, F::fParamName) == name)
                return r;
        return -1;
    }

    // Finding the row by name keeps checks valid after sorting or filtering moves rows.
    QString CellOf(const QString& name, int field) { return Cell(RowOf(name), field); }

    // Names come in display order, so filters and sorts show up directly in the list.
    QStringList ShownNames()
    {
        QStringList names;
        for (int r = 0; r < grid().RowCount(); ++r)
            names << Cell(r, F::fParamName);
        return names;
    }

    // A click on the cell.
    void Focus(const QString& name, int column)
    {
        ASSERT_GE(RowOf(name), 0) << name.toStdString();
        userInput::ClickCell(&grid(), grid().model()->index(RowOf(name), column));
        // Confirms the click landed on the requested column before any key is sent.
        ASSERT_EQ(grid().FocusedColumn(), column);
    }

    // A click on the cell, Enter opens its editor with the old text selected,
    // the text typed replaces it.
    void TypeInto(const QString& name, int column, const QString& text)
    {
        Focus(name, column);
        userInput::Press(Qt::Key_Return);
        // Typed keys reach the editor only if it holds focus, so both the editor and its focus are
        // checked.
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), Editor());
        userInput::Type(text);
    }

    // "Добавать", the name typed, Tab to the value, the value typed.
    void AddRow(const QString& name, const QString& value)
    {
        // The Add command opens the editor on the new row's name cell at once, with no Enter
        // needed.
        frame.mnuAdd->trigger();
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), Editor());
        userInput::Type(name);
        userInput::Press(Qt::Key_Tab);  // Tab opens the value's editor
        // Unary plus promotes the enumerator to int, the type FocusedColumn() is compared with.
        ASSERT_EQ(grid().FocusedColumn(), +F::fParamValue);
        ASSERT_NE(Editor(), nullptr);
        userInput::Type(value);
    }

    // The popup menu as a right click on the current cell brings it up.
    void Popup()
    {
        // The context-menu signal is emitted at the current cell's centre so the frame's popup
        // handler runs for that cell; hiding popGrid afterwards lets the test go on with the menu
        // closed and its commands set for that cell.
        const QRect cell = grid().visualRect(grid().currentIndex());
        emit grid().customContextMenuRequested(cell.center());
        frame.popGrid->hide();
    }

    void Enter() { userInput::Press(Qt::Key_Return); }

    TestGameFolder game;
    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    TBaseGridFrame frame;
    TVRNKItemBase* item = nullptr;
    int modified = 0;
};

}  // namespace

TEST_F(GridFrame, OwnKeysComeFirstThenInheritedOnes)
{
    Load("child_sect");
    EXPECT_EQ(ShownNames(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(CellOf("a", F::fParamValue), "1");
    EXPECT_EQ(CellOf("a", F::fComment), "first key");
    EXPECT_EQ(CellOf("a", F::fLineNo), "6");
    // An own value that overrides a parent shows both: own 2, then the parent's 20 in brackets
    // after two spaces; inherited c shows 30 alone and has no line number.
    EXPECT_EQ(CellOf("b", F::fOrigValue), "2  (20)");
    EXPECT_EQ(CellOf("b", F::fParented), "False");
    EXPECT_EQ(CellOf("c", F::fParented), "True");
    EXPECT_EQ(CellOf("c", F::fLineNo), "");
    EXPECT_EQ(CellOf("c", F::fOrigValue), "30");

    QAbstractItemModel* m = grid().model();
    EXPECT_EQ(m->headerData(F::fLineNo, Qt::Horizontal).toString(), Q("No\nСтроки"));
    EXPECT_EQ(m->headerData(F::fOrigValue, Qt::Horizontal).toString(),
              Q("Первоначальное Значение\n(Родительское Значение)"));
    EXPECT_FALSE(grid().isColumnHidden(F::fParamName));
    EXPECT_TRUE(grid().isColumnHidden(F::fParamFullName));
    EXPECT_TRUE(grid().isColumnHidden(F::fModified));
    EXPECT_TRUE(grid().isColumnHidden(F::fPKey));
    // The name column is displayed third whatever its logical index.
    EXPECT_EQ(grid().horizontalHeader()->visualIndex(F::fParamName), 2);
}

// Enter posts the edit: the dataset returns to browse, the section holds the value, the row is
// flagged modified, one signal and no message.
TEST_F(GridFrame, AnEditedValueGoesIntoTheSectionAndIsSavedOnItsLine)
{
    Load("child_sect");
    TypeInto("b", F::fParamValue, "5");
    Enter();
    EXPECT_EQ(frame.cdsData.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(item->GetValue("b"), "5");
    EXPECT_EQ(CellOf("b", F::fModified), "True");
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(answerer.Requests.empty());

    game.container.Save();
    const auto lines = game.Lines("config/system.ltx");
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[6], "b = 5");
    EXPECT_EQ(lines[5], "a = 1   ; first key");
}

// Editing inherited c gives the child its own value; the parent still holds 30 and the row is no
// longer marked parented.
TEST_F(GridFrame, EditingAnInheritedValueMakesItTheSectionsOwn)
{
    Load("child_sect");
    TypeInto("c", F::fParamValue, "33");
    Enter();
    EXPECT_TRUE(item->HasOwnValue("c"));
    EXPECT_EQ(item->GetValue("c"), "33");
    EXPECT_EQ(game.Item("parent_sect")->GetValue("c"), "30");
    EXPECT_EQ(CellOf("c", F::fParented), "False");
}

TEST_F(GridFrame, AnAddedParameterIsWrittenAndSaved)
{
    Load("child_sect");
    AddRow("d", "7");
    Enter();
    EXPECT_EQ(item->GetValue("d"), "7");
    EXPECT_EQ(CellOf("d", F::fIsUser), "True");
    EXPECT_EQ(modified, 1);
    game.container.Save();

    // A fresh container read from the folder proves the added key reached disk, not only memory.
    TVrnkContainer reread;
    reread.LoadGameFolder(game.dir.Path());
    EXPECT_EQ(reread.FindItem("child_sect")->GetValue("d"), "7");
}

TEST_F(GridFrame, ANewRowLeftEmptyDisappearsWithoutAMessage)
{
    Load("child_sect");
    // Add makes a fourth row; Enter on it with nothing typed removes it, back in browse, with no
    // message and no OnModified.
    frame.mnuAdd->trigger();
    EXPECT_EQ(grid().RowCount(), 4);
    Enter();
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(frame.cdsData.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(answerer.Requests.empty());
    EXPECT_EQ(modified, 0);
}

// A click on another row drops a new row left empty and lands where it
// was aimed, as Enter drops it.
TEST_F(GridFrame, AClickOnAnotherRowDropsAnEmptyNewRowAndLands)
{
    Load("child_sect");
    frame.mnuAdd->trigger();
    ASSERT_EQ(grid().RowCount(), 4);
    // The landing row is checked by its name after the drop, not by the index taken while the new
    // row still existed.
    userInput::ClickCell(&grid(), grid().model()->index(RowOf("b"), F::fParamValue));
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(frame.cdsData.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Cell(grid().FocusedRowIndex(), F::fParamName), "b");
    EXPECT_EQ(grid().FocusedColumn(), +F::fParamValue);
    EXPECT_TRUE(answerer.Requests.empty());
}

// A new row that holds only a comment has no name to go under: it is
// refused like any row without a name, never dropped without a word.
TEST_F(GridFrame, ANewRowHoldingOnlyACommentIsRefusedNotDropped)
{
    Load("child_sect");
    frame.mnuAdd->trigger();
    // After Add the focused row is still the new one, so the click only moves to its comment
    // column.
    userInput::ClickCell(&grid(), grid().model()->index(grid().FocusedRowIndex(), F::fComment));
    ASSERT_EQ(grid().FocusedColumn(), +F::fComment);
    userInput::Type("note");
    Enter();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Msg, Q("Параметр не может быть пустым."));
    // The refusal keeps the row in insert state with the comment typed, so nothing is lost.
    EXPECT_EQ(frame.cdsData.State(), TDataSetState::dsInsert);
    EXPECT_EQ(frame.cdsData.Field(F::fComment).AsString(), "note");
}

// The hidden key column never holds the current cell: after a sort moved
// the rows, a key typed goes to a cell the user sees, or nowhere.
TEST_F(GridFrame, AKeyAfterAHeaderClickGoesToNoHiddenCell)
{
    Load("finder_sect");
    ASSERT_TRUE(grid().isColumnHidden(F::fPKey));
    // Right after a header click the current index may be invalid, so the hidden-column check
    // there is conditional; after a key is typed a valid current cell in a visible column is
    // required, and Escape cancels any edit it started before the next column.
    for (const int column : {+F::fParamValue, +F::fParamName}) {
        userInput::ClickHeader(grid().horizontalHeader(), column);
        if (grid().currentIndex().isValid()) {
            EXPECT_FALSE(grid().isColumnHidden(grid().FocusedColumn())) << column;
        }
        userInput::Type("7");
        ASSERT_TRUE(grid().currentIndex().isValid());
        EXPECT_FALSE(grid().isColumnHidden(grid().FocusedColumn())) << column;
        userInput::Press(Qt::Key_Escape);
    }
}

// One refused new row: the name typed, the value typed and the message expected.
struct RefusedRow {
    const char* name;
    const char* value;
    const char* message;  // the whole message, or its beginning ending in "..."
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const RefusedRow& c, std::ostream* os) { *os << "name '" << c.name << "' value '" << c.value << "'"; }

class GridFrameRefusal : public GridFrame, public ::testing::WithParamInterface<RefusedRow> {};

// When the expected message ends in "...", chopped(3) drops the dots and only a prefix is
// compared; otherwise the message must match whole.
TEST_P(GridFrameRefusal, IsRefusedWithItsMessageAndTheRowStaysInEditing)
{
    Load("child_sect");
    const int own = item->ValueCount();
    AddRow(Q(GetParam().name), Q(GetParam().value));
    Enter();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    const QString expected = Q(GetParam().message);
    if (expected.endsWith(QLatin1String("...")))
        EXPECT_TRUE(answerer.Requests[0].Msg.startsWith(expected.chopped(3))) << answerer.Requests[0].Msg.toStdString();
    else
        EXPECT_EQ(answerer.Requests[0].Msg, expected);
    // After a refusal the row stays inserted, the section's own keys and b's value are untouched,
    // no signal is sent, and SaveData reports failure while the row is pending.
    EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
    EXPECT_EQ(frame.cdsData.State(), TDataSetState::dsInsert);
    EXPECT_EQ(item->ValueCount(), own);
    EXPECT_EQ(item->GetValue("b"), "2");
    EXPECT_FALSE(frame.SaveData(nullptr));
    EXPECT_EQ(modified, 0);

    // Escape cancels the pending insert, leaving the three loaded rows.
    userInput::Press(Qt::Key_Escape);
    EXPECT_EQ(grid().RowCount(), 3);
}

// " c " shows the name is trimmed before the duplicate check and that an inherited name counts as
// taken; "b" is the child's own key.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridFrameRefusal,
    ::testing::Values(RefusedRow{"", "1", "Параметр не может быть пустым."},
                      RefusedRow{"b", "1", "Параметр \"b\" уже существует."},
                      RefusedRow{" c ", "1", "Параметр \"c\" уже существует."},
                      RefusedRow{"x=y", "1", "Недопустимое имя параметра \"x=y\"..."},
                      RefusedRow{"x;y", "1", "Недопустимое имя параметра..."},
                      RefusedRow{"-x", "1", "Недопустимое имя параметра..."},
                      RefusedRow{"[x", "1", "Недопустимое имя параметра..."},
                      RefusedRow{"#include", "1", "Недопустимое имя параметра..."},
                      RefusedRow{"class", "1", "Недопустимое имя параметра \"class\"..."},
                      RefusedRow{"k", "1;2", "Недопустимое значение параметра \"k\"..."},
                      RefusedRow{"k", "1///2", "Недопустимое значение параметра..."},
                      RefusedRow{"k", "☃", "Текст \"☃\" содержит символы, которых нет в кодировке Windows-1251: ☃"}));

// Posting a user row again under its own name is not a duplicate; renaming it from d to e moves
// the value to e and removes d without a message.
TEST_F(GridFrame, AUserRowPostedAgainUnderItsNameIsAcceptedAndARenameMovesTheValue)
{
    Load("child_sect");
    AddRow("d", "7");
    Enter();
    TypeInto("d", F::fParamValue, "8");
    Enter();
    EXPECT_EQ(item->GetValue("d"), "8");

    TypeInto("d", F::fParamName, "e");
    Enter();
    EXPECT_TRUE(answerer.Requests.empty());
    EXPECT_FALSE(item->HasValue("d"));
    EXPECT_EQ(item->GetValue("e"), "8");
    EXPECT_EQ(RowOf("d"), -1);
}

// Deleting b, which the parent also has, makes it inherited again: the row stays with 20 and
// Delete turns off; a has no parent value, so its row goes. Two changes give two signals, and
// neither own line is saved.
TEST_F(GridFrame, InheritingBackShowsTheParentsValueAndDeletingAnOwnKeyRemovesItsRow)
{
    Load("child_sect");
    Focus("b", F::fParamValue);
    frame.mnuDelete->trigger();
    EXPECT_FALSE(item->HasOwnValue("b"));
    EXPECT_EQ(CellOf("b", F::fParamValue), "20");
    EXPECT_EQ(CellOf("b", F::fParented), "True");
    EXPECT_EQ(frame.GetCurrentParamName(), "b");
    EXPECT_FALSE(frame.mnuDelete->isEnabled());

    Focus("a", F::fParamValue);
    frame.mnuDelete->trigger();
    EXPECT_EQ(ShownNames(), (QStringList{"b", "c"}));
    EXPECT_EQ(modified, 2);

    game.container.Save();
    const auto lines = game.Lines("config/system.ltx");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "b = 2"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a = 1   ; first key"), 0);
}

// Undo brings back the loaded 2 after 5 was posted.
TEST_F(GridFrame, UndoAndTheValueButtonBringBackTheLoadedValue)
{
    Load("child_sect");
    TypeInto("b", F::fParamValue, "5");
    Enter();
    frame.mnuUndo->trigger();
    EXPECT_EQ(item->GetValue("b"), "2");
    EXPECT_EQ(CellOf("b", F::fParamValue), "2");

    // The button acts on the row as posted: the typed text is dropped.
    TypeInto("a", F::fParamValue, "9");
    // The action is reached through the tool button that shows it, so the click goes through the
    // editor's widgets as a user's would.
    QAction* button = Editor()->findChild<QAction*>("ColumnButton");
    ASSERT_NE(button, nullptr);
    QToolButton* shown = nullptr;
    for (QToolButton* b : Editor()->findChildren<QToolButton*>())
        if (b->defaultAction() == button)
            shown = b;
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
    // The loaded 1 returns, the typed 9 is dropped and editing ends.
    EXPECT_EQ(item->GetValue("a"), "1");
    EXPECT_EQ(CellOf("a", F::fParamValue), "1");
    EXPECT_EQ(frame.cdsData.State(), TDataSetState::dsBrowse);
}

TEST_F(GridFrame, InheritAndUndoOnARowStillBeingTypedLeaveTheKeyItsNameMatches)
{
    Load("child_sect");
    // For each command, a new row typed as "b" is dropped by it, and the existing own b keeps its
    // value 2; Popup first sets the commands for that row.
    for (QAction* command : {frame.mnuDelete, frame.mnuUndo}) {
        frame.mnuAdd->trigger();
        userInput::Type("b");
        Popup();
        command->trigger();
        EXPECT_EQ(grid().RowCount(), 3);
        EXPECT_TRUE(item->HasOwnValue("b"));
        EXPECT_EQ(item->GetValue("b"), "2");
    }
    // A user row being renamed acts on the name it was posted under.
    AddRow("d", "7");
    Enter();
    // The rename to a is not posted, so Delete acts on d: d goes, a keeps 1 and no second a
    // appears.
    TypeInto("d", F::fParamName, "a");
    Popup();
    frame.mnuDelete->trigger();
    EXPECT_FALSE(item->HasValue("d"));
    EXPECT_EQ(item->GetValue("a"), "1");
    EXPECT_EQ(ShownNames(), (QStringList{"a", "b", "c"}));
}

TEST_F(GridFrame, FiltersHideInheritedAndUnimportantRowsButNeverUserRows)
{
    Load("child_sect");
    // Marks b as important; hiding inherited rows leaves a and b, showing only important ones
    // leaves b.
    game.container.ParamSets.SetSelected("b", 0, true);
    frame.cbxParentHide->click();
    EXPECT_EQ(ShownNames(), (QStringList{"a", "b"}));
    frame.cbxParentHide->click();
    frame.cbxImportant->click();
    EXPECT_EQ(ShownNames(), (QStringList{"b"}));
    // A user row stays visible although not important; unchecking shows all four rows, a, b, c and
    // zz.
    AddRow("zz", "1");
    Enter();
    EXPECT_EQ(ShownNames(), (QStringList{"b", "zz"}));
    frame.cbxImportant->click();
    EXPECT_EQ(ShownNames().size(), 4);
}

TEST_F(GridFrame, DescriptionsShowBesideTheNames)
{
    // The description is set before Load; showing titles swaps the name column for the full-name
    // column, formatted as description then name in brackets, or the bare name when there is none.
    game.container.ParamSets.SetDescription("b", Cp("Бэ"), 0);
    Load("child_sect");
    frame.cbxShowTitle->click();
    EXPECT_FALSE(grid().isColumnHidden(F::fParamFullName));
    EXPECT_TRUE(grid().isColumnHidden(F::fParamName));
    EXPECT_EQ(CellOf("b", F::fParamFullName), Q("Бэ (b)"));
    EXPECT_EQ(CellOf("a", F::fParamFullName), "a");
    frame.cbxShowTitle->click();
    EXPECT_TRUE(grid().isColumnHidden(F::fParamFullName));
    EXPECT_FALSE(grid().isColumnHidden(F::fParamName));
}

// Letters typed in the name column and the key expected to be current after the time-out.
struct FindCase {
    const char* typed;
    const char* found;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.typed; }

class GridFrameFind : public GridFrame, public ::testing::WithParamInterface<FindCase> {};

// "HIT_P" shows matching ignores case, "zz" matches nothing so cost stays current, and "hit" lands
// on hit_impulse although hit_power is shown above it.
TEST_P(GridFrameFind, TypedLettersFindTheFirstKeyThatBeginsWithThem)
{
    Load("finder_sect");
    Focus("cost", F::fParamName);
    userInput::Type(GetParam().typed);
    EXPECT_EQ(frame.SearchBuffer(), GetParam().typed);
    EXPECT_TRUE(frame.tmKey->isActive());
    EXPECT_EQ(frame.tmKey->interval(), 500);
    EXPECT_EQ(frame.GetCurrentParamName(), "cost");  // nothing moves before the time-out
    // Invoking the timeout signal directly runs the search at once instead of waiting 500 ms.
    QMetaObject::invokeMethod(frame.tmKey, "timeout");
    EXPECT_FALSE(frame.tmKey->isActive());
    EXPECT_EQ(frame.GetCurrentParamName(), GetParam().found);
    EXPECT_EQ(frame.SearchBuffer(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, GridFrameFind,
                         ::testing::Values(FindCase{"hit", "hit_impulse"}, FindCase{"HIT_P", "hit_power"},
                                           FindCase{"f", "fire_distance"}, FindCase{"inh", "inherited_key"},
                                           FindCase{"zz", "cost"}));

// A key typed while a column other than the name is focused empties the buffer.
TEST_F(GridFrame, TypingInAnotherColumnEmptiesTheSearch)
{
    Load("finder_sect");
    Focus("cost", F::fParamName);
    userInput::Type("hi");
    Focus("cost", F::fOrigValue);
    userInput::Type("x");
    EXPECT_EQ(frame.SearchBuffer(), "");
}

TEST_F(GridFrame, TheLineColumnSortsAscendingWhateverTheHeaderShows)
{
    Load("finder_sect");
    // Own keys in line order, inherited_key, which has no line, last; two header clicks leave this
    // order.
    const QStringList byLine{"hit_power", "cost", "fire_distance", "hit_impulse", "inherited_key"};
    EXPECT_EQ(ShownNames(), byLine);
    for (int click = 0; click < 2; ++click) {
        userInput::ClickHeader(grid().horizontalHeader(), F::fLineNo);
        EXPECT_EQ(ShownNames(), byLine) << click;
    }
    grid().SetColumnSort(F::fParamValue, TColumnSort::csUp);
    // Values sort as text, "0.5" < "1" < "100" < "1000" < "120", so fire_distance comes before
    // hit_impulse, and the descending sort starts with hit_impulse.
    EXPECT_EQ(ShownNames(), (QStringList{"hit_power", "inherited_key", "cost", "fire_distance", "hit_impulse"}));
    grid().SetColumnSort(F::fParamValue, TColumnSort::csDown);
    EXPECT_EQ(ShownNames().first(), "hit_impulse");
}

// The focused row and column, then whether Delete, Undo, Open section, Move to and Select are each
// expected enabled.
struct MenuCase {
    const char* row;
    int column;
    bool del, undo, open, moveTo, select;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << "row " << c.row << " in the "
        << (c.column == F::fParamValue ? "value"
            : c.column == F::fComment  ? "comment"
            : c.column == F::fParamName ? "name"
                                        : "other")
        << " column";
}

class GridFrameMenu : public GridFrame, public ::testing::WithParamInterface<MenuCase> {};

// Add is enabled in every case; Delete is off on inherited c and Move to is off in the comment
// column.
TEST_P(GridFrameMenu, CommandsAreEnabledByTheRowAndColumn)
{
    Load("child_sect");
    Focus(GetParam().row, GetParam().column);
    EXPECT_TRUE(frame.mnuAdd->isEnabled());
    EXPECT_EQ(frame.mnuDelete->isEnabled(), GetParam().del);
    EXPECT_EQ(frame.mnuUndo->isEnabled(), GetParam().undo);
    EXPECT_EQ(frame.mnuOpenSect->isEnabled(), GetParam().open);
    EXPECT_EQ(frame.mnuMoveTo->isEnabled(), GetParam().moveTo);
    EXPECT_EQ(frame.mnuSelect->isEnabled(), GetParam().select);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridFrameMenu,
                         ::testing::Values(MenuCase{"a", F::fParamValue, true, true, true, true, true},
                                           MenuCase{"a", F::fComment, true, true, true, false, true},
                                           MenuCase{"a", F::fParamName, true, true, true, true, true},
                                           MenuCase{"c", F::fParamValue, false, true, true, true, true}));

// A new row not yet posted can be dropped through Delete but has nothing to undo.
TEST_F(GridFrame, ANewRowCanBeDroppedThroughInheritDelete)
{
    Load("child_sect");
    frame.mnuAdd->trigger();
    EXPECT_TRUE(frame.mnuDelete->isEnabled());
    EXPECT_FALSE(frame.mnuUndo->isEnabled());
}

// From a value cell both commands receive the value "1"; from the name cell Move to receives "b".
// Each false result raises a warning, so "open:1" and "move:1" give two messages and "move:b"
// none.
TEST_F(GridFrame, OpenAndGoToPassTheValueOrTheNameAndWarnWhenNothingIsFound)
{
    Load("child_sect");
    QStringList asked;
    frame.OnOpenSection = [&](TBaseGridFrame*, const QString& s) {
        asked << "open:" + s;
        return false;
    };
    frame.OnMoveTo = [&](TBaseGridFrame*, const QString& s) {
        asked << "move:" + s;
        return s == "b";
    };
    Focus("a", F::fParamValue);
    frame.mnuOpenSect->trigger();
    frame.mnuMoveTo->trigger();
    Focus("b", F::fParamName);
    frame.mnuMoveTo->trigger();
    EXPECT_EQ(asked, (QStringList{"open:1", "move:1", "move:b"}));
    ASSERT_EQ(answerer.Requests.size(), 2u);
    EXPECT_EQ(answerer.Requests[0].Msg, Q("Секция \"1\" не найдена."));
    EXPECT_EQ(answerer.Requests[0].DlgType, mtWarning);
    EXPECT_EQ(answerer.Requests[1].Msg, Q("Секция \"1\" не найдена в дереве."));
}

// After Select and a double click on the same cell, the chosen list holds b a single time.
TEST_F(GridFrame, SelectAndDoubleClickChooseTheParameterOnce)
{
    Load("child_sect");
    Focus("b", F::fOrigValue);
    frame.mnuSelect->trigger();
    const QRect cell = grid().visualRect(grid().currentIndex());
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(game.container.SelectedParams, (std::vector<std::string>{"b"}));
}

// SaveData stores the check boxes in the application's ini file under a fixed prefix plus the
// object name; a second frame with the same name reads them back, and with inherited rows hidden
// its dataset holds only a and b.
TEST_F(GridFrame, CheckBoxesAreStoredAndRestoredWithTheRows)
{
    Load("child_sect");
    frame.cbxParentHide->click();
    ASSERT_TRUE(frame.SaveData(nullptr));
    TMemIniFile ini(AppName().IniFileName());
    const std::string section = "RAzedezoDivoViriDoviZE" + frame.objectName().toStdString();
    EXPECT_TRUE(ini.ReadBool(section, "cbxParentHide.Checked", false));
    EXPECT_FALSE(ini.ReadBool(section, "cbxImportant.Checked", true));

    TBaseGridFrame next;
    next.setObjectName(frame.objectName());
    next.SetContainer(&game.container);
    next.LoadData(item);
    EXPECT_TRUE(next.cbxParentHide->isChecked());
    EXPECT_FALSE(next.cbxShowTitle->isChecked());
    EXPECT_EQ(next.cdsData.RecordCount(), 2);
}

// LocateParam finds "C" as c regardless of case; LoadData(nullptr) keeps c current, and an unknown
// name leaves the current row where it was.
TEST_F(GridFrame, ARowStaysCurrentAcrossAReload)
{
    Load("child_sect");
    frame.LocateParam("C");
    EXPECT_EQ(frame.GetCurrentParamName(), "c");
    frame.LoadData(nullptr);
    EXPECT_EQ(frame.GetCurrentParamName(), "c");
    frame.LocateParam("nothing");
    EXPECT_EQ(frame.GetCurrentParamName(), "c");
}

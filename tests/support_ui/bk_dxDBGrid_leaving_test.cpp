// Leaving a typed row for another one, by every gesture that does it: the
// row is posted before the grid moves, the move lands on the row the user
// aimed at wherever the post sorted it, and a refused post keeps the user in
// the typed row, told once. The table is sorted by the typed column, so that
// every post moves rows under the view.
#include "editor/userInput.h"
#include "platform/memTable.h"
#include "support/DataSetCursorGuard.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/UserGesture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>

namespace {

constexpr int fName = 1;
constexpr int fValue = 2;
constexpr int fLine = 3;

struct LeavingTest : ::testing::Test {
    LeavingTest()
    {
        table.AddField("PKey", TFieldType::ftInteger).Visible = false;
        table.AddField("ParamName", TFieldType::ftString, 50);
        table.AddField("ParamValue", TFieldType::ftString, 200);
        table.AddField("LineNo", TFieldType::ftInteger);
        table.CreateDataSet();
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            table.Append();
            table.FieldByName("PKey").SetValue(table.RecordCount());
            table.FieldByName("ParamName").SetAsString(QString::fromLatin1(name));
            table.FieldByName("ParamValue").SetAsString(QString::number(table.RecordCount()));
            table.Post();
        }
        // As the frames do: Enter posts, a value "x" is refused and counted.
        table.BeforePost = [this](TMemTable& ds) {
            if (ds.FieldByName("ParamValue").AsString() != QLatin1String("x"))
                return true;
            ++refusals;
            return false;
        };
        grid.OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return)
                table.CheckBrowseMode();
        };
        grid.resize(500, 300);
        grid.CreateDefaultColumns(&table);
        grid.SetDataSet(&table);
        grid.SetColumnSort(fValue, TColumnSort::csUp);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // The cell of the row named so, in the column given, where it is shown now.
    QModelIndex Cell(const char* name, int column) const
    {
        for (int r = 0; r < grid.RowCount(); ++r)
            if (grid.DisplayText(grid.RecordOfRow(r), fName) == QLatin1String(name))
                return grid.model()->index(r, column);
        ADD_FAILURE() << name;
        return {};
    }
    // The row the table and the grid stand on, by name; the two must agree.
    QString Current() const
    {
        const QString table_ = table.CurrentRow() < 0 ? QString() : table.RowText(table.CurrentRow(), fName);
        EXPECT_EQ(grid.DisplayText(grid.RecordOfRow(grid.FocusedRowIndex()), fName), table_);
        return table_;
    }
    QString Value(const char* name) const { return table.RowText(grid.RecordOfRow(Cell(name, fName).row()), fValue); }

    // A click on "a"'s value and `text` typed: "a" stands first until posted.
    void TypeIntoA(const QString& text)
    {
        userInput::ClickCell(&grid, Cell("a", fValue));
        userInput::Type(text);
        ASSERT_EQ(table.State(), TDataSetState::dsEdit);
        ASSERT_TRUE(grid.TypedRow());
    }

    TMemTable table;
    TBK_dxDBGrid grid;
    int refusals = 0;
};

// A gesture that leaves "a" for another row; `lands` is the row it aims at,
// null where the mouse, not the row, decides (a drag).
struct Gesture {
    const char* name;
    std::function<void(LeavingTest&)> act;
    const char* lands;
};

class Leaving : public LeavingTest, public ::testing::WithParamInterface<Gesture> {};

const Gesture Gestures[] = {
    {"ClickOnAValue", [](LeavingTest& t) { userInput::ClickCell(&t.grid, t.Cell("c", fValue)); }, "c"},
    {"ClickOnAName", [](LeavingTest& t) { userInput::ClickCell(&t.grid, t.Cell("c", fName)); }, "c"},
    {"DoubleClick", [](LeavingTest& t) { userInput::DoubleClickCell(&t.grid, t.Cell("d", fValue)); }, "d"},
    {"Drag",
     [](LeavingTest& t) {
         QWidget* viewport = t.grid.viewport();
         const QPoint from = t.grid.visualRect(t.Cell("a", fName)).center();
         const QPoint to = t.grid.visualRect(t.Cell("c", fName)).center();
         QTest::mousePress(viewport, Qt::LeftButton, {}, from);
         QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
         QApplication::sendEvent(viewport, &move);
         QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
     },
     nullptr},
    {"Down", [](LeavingTest&) { userInput::Press(Qt::Key_Down); }, "b"},
    {"PageDown", [](LeavingTest&) { userInput::Press(Qt::Key_PageDown); }, "e"},
    {"TabOutOfTheRow",
     [](LeavingTest&) {
         userInput::Press(Qt::Key_Tab);  // to the line number, in the same row
         userInput::Press(Qt::Key_Tab);  // out of the row
     },
     "b"},
};

void PrintTo(const Gesture& g, std::ostream* os)
{
    *os << g.name;
}

TEST_P(Leaving, PostsTheTypedRowAndLandsOnTheRowAimedAt)
{
    TypeIntoA(QStringLiteral("9"));
    GetParam().act(*this);
    QApplication::processEvents();
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("a"), QStringLiteral("9"));
    EXPECT_EQ(Cell("a", fName).row(), grid.RowCount() - 1) << "sorted after the post";
    EXPECT_FALSE(grid.TypedRow());
    if (GetParam().lands)
        EXPECT_EQ(Current(), QString::fromLatin1(GetParam().lands));
    EXPECT_EQ(refusals, 0);
}

TEST_P(Leaving, ARefusedPostIsToldOnceAndKeepsTheUserInTheRow)
{
    TypeIntoA(QStringLiteral("x"));
    GetParam().act(*this);
    QApplication::processEvents();
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Current(), QStringLiteral("a"));
    EXPECT_EQ(Value("a"), QStringLiteral("x"));
    EXPECT_TRUE(grid.TypedRow());
    userInput::Press(Qt::Key_Escape);
    userInput::Press(Qt::Key_Escape);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("a"), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Gestures, Leaving, ::testing::ValuesIn(Gestures),
                         [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

// A click that leaves the typed row many times over, each post re-sorting the
// rows under the view: Qt never sees an index the post made stale.
TEST_F(LeavingTest, ManyClicksOnOtherRowsEachPostOnce)
{
    int posts = 0;
    table.AfterPost = [&](TMemTable&) { ++posts; };
    const char* const names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 40; ++i) {
        const char* from = names[i % 5];
        const char* to = names[(i + 2) % 5];
        userInput::ClickCell(&grid, Cell(from, fValue));
        userInput::Type(QString::number(100 - i));
        userInput::ClickCell(&grid, Cell(to, i % 2 ? fName : fValue));
        ASSERT_EQ(Current(), QString::fromLatin1(to)) << i;
        ASSERT_EQ(Value(from), QString::number(100 - i)) << i;
    }
    EXPECT_EQ(posts, 40);
}

// A post whose handler rewrites other rows with the grid's updates held back
// resets the view: the click still lands on the row it aimed at.
TEST_F(LeavingTest, AClickLandsOnItsRowThoughThePostResetTheView)
{
    bool inside = false;
    table.AfterPost = [&](TMemTable&) {
        if (std::exchange(inside, true))
            return;
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&table);
        for (table.First(); !table.Eof(); table.Next()) {
            table.Edit();
            table.FieldByName("LineNo").SetValue(table.CurrentRow());
            table.Post();
        }
        inside = false;
    };
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    TypeIntoA(QStringLiteral("9"));
    userInput::ClickCell(&grid, Cell("d", fName));
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(Value("a"), QStringLiteral("9"));
    EXPECT_EQ(Current(), QStringLiteral("d"));
}

// A cell typed back to what it holds leaves nothing typed, at once.
TEST_F(LeavingTest, ACellTypedBackIsNoTypedRow)
{
    QSignalSpy told(&grid, &TBK_dxDBGrid::TypedRowChanged);
    userInput::ClickCell(&grid, Cell("a", fValue));
    userInput::Type(QStringLiteral("1"));  // over "1"
    EXPECT_FALSE(grid.TypedRow());
    userInput::Type(QStringLiteral("5"));
    EXPECT_TRUE(grid.TypedRow());
    userInput::Press(Qt::Key_Backspace);
    EXPECT_FALSE(grid.TypedRow());
    userInput::Press(Qt::Key_Tab);  // written into the row, which holds its old text
    EXPECT_FALSE(grid.TypedRow());
    userInput::Type(QStringLiteral("7"));
    EXPECT_TRUE(grid.TypedRow());
    EXPECT_GE(told.count(), 3);
    userInput::Press(Qt::Key_Escape);
    userInput::Press(Qt::Key_Escape);
    EXPECT_FALSE(grid.TypedRow());
}

// A cell's editor opened and left by a key with nothing typed: the key's
// move takes the focus from the editor, which writes its text into the row
// (an empty cell's null becomes an empty text); that row is posted before
// the move, not while Qt makes it.
TEST_F(LeavingTest, AnEditorOpenedAndLeftByAKeyIsPostedBeforeTheMove)
{
    table.Append();
    table.FieldByName("PKey").SetValue(6);
    table.FieldByName("ParamName").SetAsString(QStringLiteral("n"));
    table.Post();  // no value: it sorts first
    const struct {
        const char* from;
        Qt::Key key;
        const char* lands;
    } cases[] = {{"n", Qt::Key_Down, "a"}, {"n", Qt::Key_PageDown, "e"}, {"b", Qt::Key_Up, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + std::string(" ") + QTest::toString(c.key));
        userInput::DoubleClickCell(&grid, Cell(c.from, fValue));
        ASSERT_TRUE(grid.Editing());
        ASSERT_EQ(table.State(), TDataSetState::dsBrowse);
        userInput::Press(c.key);
        EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(Current(), QString::fromLatin1(c.lands));
        EXPECT_EQ(refusals, 0);
    }
    EXPECT_EQ(Value("n"), QString());
    EXPECT_EQ(Value("b"), QStringLiteral("2"));
}

#ifndef QT_NO_DEBUG
// A table refilled while Qt moves the current cell stops a debug build at
// once, where a release build would read a freed index only now and then.
TEST_F(LeavingTest, ATableRefilledWhileTheCurrentCellMovesStopsADebugBuild)
{
    grid.OnChangeNode = [this] { table.EmptyDataSet(); };
    EXPECT_DEATH(userInput::ClickCell(&grid, Cell("c", fValue)), "changed shape while Qt moves the current cell");
}
#endif

}  // namespace

// A refusal told at the first press of a double click (here as the field the
// press takes the focus from tells one) voids the second press: the box came
// between the two clicks.
TEST_F(LeavingTest, ARefusalToldAtTheFirstPressVoidsTheSecondOne)
{
    struct TellAtPress : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                NoteRefusalTold();
            return false;
        }
    } tell;
    int doubleClicks = 0;
    grid.OnDblClick = [&] { ++doubleClicks; };
    userInput::DoubleClickCell(&grid, Cell("b", fValue));
    ASSERT_EQ(doubleClicks, 1);  // no refusal: a double click
    grid.viewport()->installEventFilter(&tell);
    userInput::DoubleClickCell(&grid, Cell("c", fValue));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(Current(), "c");  // the first press did its work
    grid.viewport()->removeEventFilter(&tell);

    // Told by work the first press left queued (a field's deferred focus-out).
    const QPoint at = grid.visualRect(Cell("e", fValue)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QMetaObject::invokeMethod(&grid, [] { NoteRefusalTold(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubleClicks, 1);
}


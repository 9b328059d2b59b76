/*
 * Tests the data grid over an in-memory parameter table, using real key and mouse events. The
 * GridTest fixture declares a hidden key and three labelled fields, and installs an OnKeyDown hook
 * through which Enter posts. Each test adds rows with Add and then calls Show, which generates the
 * columns and binds the table. The tests cover header captions, typing, Enter, Escape, row moves
 * and refused posts; sorting by header clicks with and without OnCompare; best-fit widths and the
 * corner button; the buffer guard; the cell-colour hook; and layout storage under a BkConfig
 * string ID.
 */
#include <gtest/gtest.h>

#include "platform/memTable.h"
#include "support/DataSetCursorGuard.h"
#include "support/dbsupport.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/bkdbGridConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QStyle>

namespace {

// A parameter grid as the edit frames build it.
struct GridTest : ::testing::Test {
    GridTest()
    {
        table.AddField("PKey", TFieldType::ftInteger).Visible = false;
        table.AddField("ParamName", TFieldType::ftString, 50).DisplayLabel = QString::fromUtf8("Параметр");
        table.AddField("ParamValue", TFieldType::ftString, 200).DisplayLabel = QString::fromUtf8("Значение");
        // A "~" in a label becomes a line break in the header, so this header shows two lines.
        table.AddField("LineNo", TFieldType::ftInteger).DisplayLabel = QString::fromUtf8("No~Строки");
        table.CreateDataSet();
        grid.resize(600, 300);
        // As the frames do: Enter posts a changed row and drops an unchanged one.
        grid.OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return)
                table.CheckBrowseMode();
        };
    }

    // The key takes the record count read after Append, so keys run 1, 2, 3 in the order the rows
    // were added.
    void Add(const QString& name, const QString& value, const QVariant& line = QVariant())
    {
        table.Append();
        table.FieldByName("PKey").SetValue(table.RecordCount());
        table.FieldByName("ParamName").SetAsString(name);
        table.FieldByName("ParamValue").SetAsString(value);
        // A null default leaves LineNo empty, which the compare test's hook maps past every real
        // line number.
        table.FieldByName("LineNo").SetValue(line);
        table.Post();
    }

    // Columns are generated before the table is bound; processEvents then lets the shown grid lay
    // out before cells are measured or clicked.
    void Show()
    {
        grid.CreateDefaultColumns(&table);
        grid.SetDataSet(&table);
        grid.show();
        QApplication::processEvents();
    }

    // Only moves the current cell: no editor opens until a key is typed.
    void Focus(int displayRow, int column)
    {
        grid.SetFocusedRowIndex(displayRow);
        grid.SetFocusedColumn(column);
    }

    // The open in-place editor (closed ones linger hidden until deleted).
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    // Names top to bottom as the grid shows them.
    QStringList ShownNames() const
    {
        QStringList names;
        for (int r = 0; r < grid.RowCount(); ++r)
            names << grid.model()->index(r, 1).data().toString();
        return names;
    }

    void ClickHeader(int column)
    {
        QHeaderView* header = grid.horizontalHeader();
        // Aims at the middle of the section in header-viewport coordinates, so the click lands on
        // that section even when the header is scrolled.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    TMemTable table;
    TBK_dxDBGrid grid;
};

}  // namespace

TEST_F(GridTest, ColumnsFollowTheFieldsAndTildeBreaksTheHeader)
{
    std::vector<QString> made;
    grid.OnAfterColumnCreate = [&](TField& f, int) { made.push_back(f.FieldName()); };
    Add("a", "1");
    Show();
    EXPECT_EQ(made, (std::vector<QString>{"PKey", "ParamName", "ParamValue", "LineNo"}));
    ASSERT_EQ(grid.ColumnCount(), 4);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("No\nСтроки"));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Значение"));

    grid.SetColumnHeaderAlignment(3, Qt::AlignCenter);
    EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
}

TEST_F(GridTest, TypingAndEnterPostTheRow)
{
    Add("a", "1");
    Add("b", "2");
    int posts = 0;
    table.AfterPost = [&](TMemTable&) { ++posts; };
    Show();
    Focus(0, 2);
    // The first key typed on the grid opens the editor and carries its character, so "7" then "5"
    // leaves "75".
    QTest::keyClicks(&grid, "7");
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "5");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(table.RowText(0, 2), "75");
}

TEST_F(GridTest, EscapeUndoesTheEditorThenTheRow)
{
    Add("a", "1");
    Show();
    Focus(0, 2);
    grid.OnKeyDown = nullptr;  // Enter only closes the editor here
    QTest::keyClicks(&grid, "9");
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    // Closing the editor wrote "9" into the row, but nothing posted it: the hook is gone.
    EXPECT_EQ(table.RowText(0, 2), "9");

    QTest::keyClicks(&grid, "8");
    // Escape in the editor discards only the "8" still in it; the row keeps the "9" written
    // earlier.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(table.RowText(0, 2), "9");

    // A second Escape, now on the grid, cancels the row edit and restores "1".
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.RowText(0, 2), "1");
}

TEST_F(GridTest, MovingToAnotherRowPostsTheEdit)
{
    Add("a", "1");
    Add("b", "2");
    Show();
    Focus(0, 2);
    QTest::keyClicks(&grid, "3");
    // Down from the editor posts row 0 before moving, so the table and the grid both stand on row
    // 1 afterwards.
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.RowText(0, 2), "3");
    EXPECT_EQ(table.CurrentRow(), 1);
    EXPECT_EQ(grid.FocusedRowIndex(), 1);
}

TEST_F(GridTest, ARefusedPostKeepsTheUserOnTheRowInEditing)
{
    Add("a", "1");
    Add("b", "2");
    int refusals = 0;
    table.BeforePost = [&](TMemTable& ds) {
        if (!ds.FieldByName("ParamName").AsString().trimmed().isEmpty())
            return true;
        ++refusals;
        return false;
    };
    Show();
    Focus(0, 1);
    QTest::keyClick(&grid, Qt::Key_Return);  // Enter opens the editor
    ASSERT_NE(Editor(), nullptr);
    // Backspace empties the one-letter name, so the post that Down triggers is refused by the
    // hook.
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(refusals, 1);
    // After the refusal, neither the table nor the grid moved off row 0, and the edit stays open.
    EXPECT_EQ(table.CurrentRow(), 0);
    EXPECT_EQ(grid.FocusedRowIndex(), 0);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);

    QTest::keyClick(&grid, Qt::Key_Return);  // refused again, still there
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(table.RowText(0, 1), "a");
}

TEST_F(GridTest, ADisabledEditorStaysClosed)
{
    Add("a", "1");
    Show();
    // Disabling the editor after Show still holds: neither typing nor Enter opens an editor or
    // starts an edit.
    grid.SetColumnDisableEditor(1, true);
    Focus(0, 1);
    QTest::keyClicks(&grid, "x");
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(GridTest, TheCompareHookOrdersBothHeaderClicksTheSameWay)
{
    Add("c", "", 30);
    Add("none", "");
    Add("a", "", 10);
    Add("b", "", 20);
    Show();
    // Line numbers ascending whatever the header shows; no line comes last.
    grid.OnCompare = [this](int r1, int r2) {
        const auto line = [this](int r) {
            const QVariant v = table.RowValue(r, 3);
            return v.isNull() ? 999999 : v.toInt();
        };
        // Returns a negative value when r1 comes first; for "c" (30) against "a" (10) it gives 20,
        // so "c" sorts after "a".
        return line(r1) - line(r2);
    };
    ClickHeader(3);
    EXPECT_EQ(grid.ColumnSort(3), TColumnSort::csUp);
    EXPECT_EQ(ShownNames(), QStringList({"a", "b", "c", "none"}));
    ClickHeader(3);
    // The second click flips the sort mark to descending, yet the rows keep the hook's order: the
    // hook's result is used as it stands in both directions.
    EXPECT_EQ(grid.ColumnSort(3), TColumnSort::csDown);
    EXPECT_EQ(ShownNames(), QStringList({"a", "b", "c", "none"}));
}

TEST_F(GridTest, WithoutAHookTheSecondClickReversesAndAZeroFallsBackToTheGridsOrder)
{
    Add("b", "");
    Add("a", "");
    Add("c", "");
    Show();
    ClickHeader(1);
    EXPECT_EQ(ShownNames(), QStringList({"a", "b", "c"}));
    ClickHeader(1);
    EXPECT_EQ(ShownNames(), QStringList({"c", "b", "a"}));

    // With every pair equal, the grid's own text order decides, so the third click shows a, b, c.
    grid.OnCompare = [](int, int) { return 0; };
    ClickHeader(1);
    EXPECT_EQ(ShownNames(), QStringList({"a", "b", "c"}));
}

TEST_F(GridTest, TheCurrentRowStaysWithItsRecordWhenSorted)
{
    Add("b", "");
    Add("a", "");
    Show();
    // Insertion order puts "b" first before any sort.
    table.First();  // "b"
    ClickHeader(1);
    // After the sort, "b" shows in display row 1, and the table cursor stayed on it.
    EXPECT_EQ(grid.FocusedRowIndex(), 1);
    EXPECT_EQ(table.FieldByName("ParamName").AsString(), "b");
    // Setting the focused display row moves the table cursor to that row's record.
    grid.SetFocusedRowIndex(0);
    EXPECT_EQ(table.FieldByName("ParamName").AsString(), "a");
}

TEST_F(GridTest, BestFitTakesTheWidestCaptionLineOrCellText)
{
    Add("x", QString::fromUtf8("очень длинное значение параметра"), 1);
    Add("longer name", "v", 22);
    Show();
    grid.SetColumnCaption(1, QString::fromUtf8("Урон оружия~(%s)"));
    // Column 3 is sorted so that its fitted width must also hold the sort arrow.
    grid.SetColumnSort(3, TColumnSort::csUp);
    grid.BestFitColumns();

    // A caption line needs its text, drawn bold as a highlighted header draws
    // it, with the header's margins on both sides: never less than text + 6.
    QHeaderView* header = grid.horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics head(bold);
    // The header margin applies on both sides of the text, hence twice the style's metric.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (const char* line : {"Урон оружия", "(%s)", "Значение", "No", "Строки"}) {
        const QString text = QString::fromUtf8(line);
        EXPECT_GE(grid.CaptionWidth(text), head.horizontalAdvance(text) + std::max(margins, 6)) << line;
        EXPECT_GE(grid.CaptionWidth(text), QFontMetrics(header->font()).horizontalAdvance(text) + 6) << line;
    }
    auto need = [&](const char* line, bool sorted = false) { return grid.CaptionWidth(QString::fromUtf8(line), sorted); };
    // A sorted column's header holds its arrow beside the text.
    EXPECT_GE(need("Строки", true), need("Строки") + 10);
    const QFontMetrics cell(grid.font());
    struct Case {
        int column;
        int expected;
    };
    const Case cases[] = {
        {1, std::max({need("Урон оружия"), need("(%s)"), cell.horizontalAdvance("longer name") + 5})},
        {2, std::max(need("Значение"), cell.horizontalAdvance(QString::fromUtf8("очень длинное значение параметра")) + 5)},
        {3, std::max({need("No", true), need("Строки", true), cell.horizontalAdvance("22") + 5 + 16})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.ColumnWidth(c.column), c.expected) << c.column;
        // The grid's own width and the view's column width must agree after the fit.
        EXPECT_EQ(grid.columnWidth(c.column), c.expected) << c.column;
    }
}

TEST_F(GridTest, BestFitLeavesSkippedAndHiddenColumnsAlone)
{
    Add("a", "1", 1);
    Show();
    for (int c = 0; c < 4; ++c)
        grid.SetColumnWidth(c, 333);
    // Field names in the skip list match regardless of case and are separated by ";". Column 0 is
    // hidden, so only column 2 is refitted.
    grid.BestFitColumns("paramname;LINENO");
    EXPECT_EQ(grid.ColumnWidth(0), 333);
    EXPECT_EQ(grid.ColumnWidth(1), 333);
    EXPECT_NE(grid.ColumnWidth(2), 333);
    EXPECT_EQ(grid.ColumnWidth(3), 333);
}

TEST_F(GridTest, TheCornerButtonFitsTheColumnsOnlyOverAnOpenTable)
{
    Add("a", "1", 1);
    Show();
    ASSERT_NE(grid.HeaderButton(), nullptr);
    grid.SetColumnWidth(2, 333);
    // With the table closed, the corner button leaves every width as it was.
    table.Close();
    grid.HeaderButton()->click();
    EXPECT_EQ(grid.ColumnWidth(2), 333);

    table.CreateDataSet();
    Add("a", "1", 1);
    grid.HeaderButton()->click();
    EXPECT_NE(grid.ColumnWidth(2), 333);

    grid.SetColumnWidth(2, 333);
    // Turning off column alignment disables the button, so a real click on it does nothing.
    grid.SetHeaderButtonAlignsColumns(false);
    EXPECT_FALSE(grid.HeaderButton()->isEnabled());
    QTest::mouseClick(grid.HeaderButton(), Qt::LeftButton);
    EXPECT_EQ(grid.ColumnWidth(2), 333);
}

TEST_F(GridTest, ABufferGuardBringsTheRowBackToItsScreenRow)
{
    for (int i = 0; i < 100; ++i)
        Add(QString("p%1").arg(i, 3, 10, QChar('0')), "");
    Show();
    table.Locate("ParamName", "p050");
    grid.verticalScrollBar()->setValue(46);
    QApplication::processEvents();
    // p050 is row 50 and the view's top row is 46, so the cursor sits on screen row 50 - 46 = 4.
    ASSERT_EQ(GetBufferRow(&table), 4);
    {
        // The guard notes the cursor's ParamName and screen row 4. When it goes out of scope, it
        // relocates p050 by name in the refilled table and scrolls until that row is back on
        // screen row 4.
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&table, "ParamName");
        EXPECT_EQ(guard.BufferRow, 4);
        table.EmptyDataSet();
        for (int i = 0; i < 100; ++i)
            Add(QString("p%1").arg(i, 3, 10, QChar('0')), "new");
    }
    QApplication::processEvents();
    EXPECT_EQ(table.FieldByName("ParamName").AsString(), "p050");
    EXPECT_EQ(grid.FocusedRowIndex(), 50);
    EXPECT_EQ(GetBufferRow(&table), 4);
    EXPECT_EQ(grid.model()->index(50, 2).data().toString(), "new");
}

TEST_F(GridTest, TheCellHookColoursTheCellsItNames)
{
    for (int i = 0; i < 3; ++i)
        Add(QString::number(i), "");
    Show();
    int focusedCalls = 0;
    grid.OnCustomDrawCell = [&](TCustomDrawCell& cell) {
        // Only unselected odd display rows are painted red; the focused-cell count is gathered but
        // not checked here.
        if (!cell.Selected && cell.DisplayRow % 2 == 1)
            cell.Color = Qt::red;
        if (cell.Focused)
            ++focusedCalls;
    };
    Focus(0, 1);
    const QImage image = grid.viewport()->grab().toImage();
    const QRect odd = grid.visualRect(grid.model()->index(1, 2));
    const QRect even = grid.visualRect(grid.model()->index(2, 2));
    // Column 2 holds empty text, so the sampled pixel shows the cell background: row 1 is odd and
    // red, row 2 even and not red.
    EXPECT_EQ(image.pixelColor(odd.center() + QPoint(odd.width() / 3, 0)), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(even.center() + QPoint(even.width() / 3, 0)), QColor(Qt::red));
}

TEST_F(GridTest, LayoutStoreKeepsWidthsAndSortButNotVisibility)
{
    Add("a", "1", 1);
    {
        TBK_dxDBGrid first;
        // Both grids use the same string ID, so the second one reads the layout the first one
        // stored.
        first.BkConfig().SetStringID("layoutTest");
        first.CreateDefaultColumns(&table);
        first.SetDataSet(&table);
        first.SetColumnWidth(2, 211);
        first.SetColumnVisible(1, false);
        first.SetColumnSort(3, TColumnSort::csDown);
    }  // stored when the grid goes
    TBK_dxDBGrid second;
    second.BkConfig().SetStringID("layoutTest");
    second.CreateDefaultColumns(&table);
    EXPECT_EQ(second.ColumnWidth(2), 211);
    EXPECT_EQ(second.ColumnSort(3), TColumnSort::csDown);
    // Column 1 was hidden before storing but comes back visible, since visibility is not part of
    // the stored layout.
    EXPECT_TRUE(second.ColumnVisible(1));

    TBK_dxDBGrid refusing;
    refusing.BkConfig().SetStringID("layoutTest");
    // A sort hook that refuses every column keeps the stored descending sort from being applied.
    refusing.OnCanSort = [](int) { return false; };
    refusing.CreateDefaultColumns(&table);
    EXPECT_EQ(refusing.SortColumn(), -1);
}

TEST(BkDbGridConfig, StringIdNeverEqualsTheNumber)
{
    TBK_dxDBGrid grid;
    TBkDbGridConfig& config = grid.BkConfig();
    config.SetID(7);
    config.SetStringID("7");
    // A string ID equal to the numeric ID is kept as empty, and GetStringID then answers the
    // number instead.
    EXPECT_EQ(config.StringID(), "");
    EXPECT_EQ(config.GetStringID(), "7");
    config.SetID(8);
    EXPECT_EQ(config.GetStringID(), "8");
    config.SetID(-1);
    EXPECT_EQ(config.GetStringID().size(), 40);  // the layout digest
}

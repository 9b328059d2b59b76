// A check-box column of the data grid, driven by real input: a click on the
// box or Space toggles it, and no gesture opens an editor of its text; Tab
// out of a text cell passes over the columns that are no tab stop.
#include "editor/userInput.h"
#include "platform/memTable.h"
#include "support/ui/bk_dxDBGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

constexpr int fName = 1;
constexpr int fDesc = 2;
constexpr int fMark = 3;

// Rows "a" to "d" with a description and a mark, shown mark first as the
// parameter-set dialog shows them; Enter posts, as the frames do.
struct CheckBoxColumn : ::testing::Test {
    CheckBoxColumn()
    {
        table.AddField("PKey", TFieldType::ftInteger).Visible = false;
        table.AddField("Name", TFieldType::ftString, 50).ReadOnly = true;
        table.AddField("Desc", TFieldType::ftString, 50);
        table.AddField("Mark", TFieldType::ftBoolean);
        table.CreateDataSet();
        for (const char* name : {"a", "b", "c", "d"}) {
            table.Append();
            table.Field(0).SetValue(table.RecordCount());
            table.Field(fName).SetAsString(QString::fromLatin1(name));
            table.Field(fDesc).SetAsString(QStringLiteral("%1 desc").arg(QLatin1String(name)));
            table.Field(fMark).SetValue(false);
            table.Post();
        }
        grid.OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return)
                table.CheckBrowseMode();
        };
        grid.resize(500, 300);
        grid.CreateDefaultColumns(&table);
        grid.SetDataSet(&table);
        grid.SetColumnDisableEditor(fName, true);
        QHeaderView* header = grid.horizontalHeader();
        header->moveSection(header->visualIndex(fMark), header->visualIndex(fName));
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // The grid's wait for a second click runs out now.
    void DoubleClickTimeOver()
    {
        auto* wait = grid.findChild<QTimer*>(QStringLiteral("tmDelayedEdit"));
        ASSERT_NE(wait, nullptr);
        if (!wait->isActive())
            return;
        wait->stop();
        QMetaObject::invokeMethod(wait, "timeout");
    }
    QModelIndex Cell(int row, int column) const { return grid.model()->index(row, column); }
    bool Marked(int row) const { return table.RowValue(row, fMark).toBool(); }
    // Whatever in-place editor shows, of any kind.
    QWidget* Editor() const
    {
        for (QWidget* e : grid.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // The focus is in a text editor over that cell, which shows `text`.
    void ExpectEditingAt(const QModelIndex& cell, const QString& text) const
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->parentWidget(), grid.viewport());
        EXPECT_EQ(grid.currentIndex(), cell);
        EXPECT_TRUE(grid.visualRect(cell).contains(editor->geometry().center()));
        EXPECT_EQ(editor->text(), text);
    }

    TMemTable table;
    TBK_dxDBGrid grid;
};

}  // namespace

// Every gesture that opens a text cell's editor, on a check-box cell: none
// opens one; only Space toggles the mark.
TEST_F(CheckBoxColumn, NoGestureEditsACheckBoxAsText)
{
    const struct {
        const char* name;
        std::function<void(CheckBoxColumn&)> act;
        bool toggles;
    } gestures[] = {
        {"double click", [](CheckBoxColumn& t) { userInput::DoubleClickCell(&t.grid, t.Cell(1, fMark)); }, false},
        {"Enter", [](CheckBoxColumn&) { userInput::Press(Qt::Key_Return); }, false},
        {"F2", [](CheckBoxColumn&) { userInput::Press(Qt::Key_F2); }, false},
        {"a letter", [](CheckBoxColumn&) { userInput::Type(QStringLiteral("t")); }, false},
        {"Space", [](CheckBoxColumn&) { userInput::Press(Qt::Key_Space); }, true},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        userInput::ClickCell(&grid, Cell(1, fName));
        userInput::Press(Qt::Key_Left);  // from the name to its mark
        ASSERT_EQ(grid.currentIndex(), Cell(1, fMark));
        const bool before = Marked(1);
        g.act(*this);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_FALSE(grid.Editing());
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        EXPECT_EQ(Marked(1), g.toggles ? !before : before);
        // A click on the cell, once no double click can follow, opens none either.
        userInput::ClickCell(&grid, Cell(1, fMark));
        DoubleClickTimeOver();
        EXPECT_EQ(Editor(), nullptr);
        userInput::Press(Qt::Key_Return);  // posts what was toggled
    }
    EXPECT_TRUE(Marked(1));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);

    // A click on the box toggles it.
    userInput::ClickCheckBox(&grid, Cell(2, fMark));
    EXPECT_TRUE(Marked(2));
    EXPECT_EQ(Editor(), nullptr);
}

// Tab from a description goes on to the next row's description when the
// mark and the name are no tab stops, and Shift+Tab comes back.
TEST_F(CheckBoxColumn, TabPassesOverColumnsThatAreNoTabStop)
{
    grid.SetColumnTabStop(fMark, false);
    grid.SetColumnTabStop(fName, false);
    EXPECT_FALSE(grid.ColumnTabStop(fMark));
    EXPECT_TRUE(grid.ColumnTabStop(fDesc));
    userInput::DoubleClickCell(&grid, Cell(0, fDesc));
    userInput::Type(QStringLiteral("first"));
    userInput::Press(Qt::Key_Tab);
    ExpectEditingAt(Cell(1, fDesc), QStringLiteral("b desc"));
    EXPECT_EQ(table.RowText(0, fDesc), QStringLiteral("first"));
    userInput::Type(QStringLiteral("second"));
    userInput::Press(Qt::Key_Tab);
    ExpectEditingAt(Cell(2, fDesc), QStringLiteral("c desc"));
    EXPECT_EQ(table.RowText(1, fDesc), QStringLiteral("second"));
    userInput::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ExpectEditingAt(Cell(1, fDesc), QStringLiteral("second"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(Marked(0) || Marked(1) || Marked(2));
}

// Where the mark is a tab stop, Tab lands on it with no editor open, and
// Space toggles it there.
TEST_F(CheckBoxColumn, TabOntoACheckBoxOpensNoEditor)
{
    userInput::DoubleClickCell(&grid, Cell(0, fDesc));
    userInput::Type(QStringLiteral("first"));
    userInput::Press(Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), Cell(1, fMark));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    EXPECT_EQ(table.RowText(0, fDesc), QStringLiteral("first"));
    userInput::Press(Qt::Key_Space);
    EXPECT_TRUE(Marked(1));
    EXPECT_EQ(Editor(), nullptr);
}

/*
 * Tests the editor button of a grid column. The fixture builds a table with one row ("a", "1") in
 * two string fields, shows the grid over it, and opens the in-place line editor on a chosen column
 * of row 0. The tests check three things: only a column flagged with SetColumnButton carries an
 * action named "ColumnButton" in its editor; triggering that action closes the editor and calls
 * OnColumnButtonClick; and HideEditor writes typed text into the row without posting it.
 */
#include <gtest/gtest.h>

#include "platform/memTable.h"
#include "support/ui/bk_dxDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

struct ColumnButton : ::testing::Test {
    ColumnButton()
    {
        table.AddField("Name", TFieldType::ftString, 50);
        table.AddField("Value", TFieldType::ftString, 200);
        table.CreateDataSet();
        table.Append();
        table.Field(0).SetAsString("a");
        table.Field(1).SetAsString("1");
        table.Post();
        grid.CreateDefaultColumns(&table);
        grid.SetDataSet(&table);
        grid.resize(400, 200);
        grid.show();
        QApplication::processEvents();
    }

    // Only a visible line edit counts, so an editor that was closed but not yet deleted is never
    // taken for the open one; the result is null when none is open.
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    // Returns null if ShowEditor opened nothing on that cell.
    QLineEdit* OpenEditor(int column)
    {
        grid.SetFocusedRowIndex(0);
        grid.SetFocusedColumn(column);
        grid.ShowEditor();
        return Editor();
    }

    TMemTable table;
    TBK_dxDBGrid grid;
};

}  // namespace

TEST_F(ColumnButton, OnlyAColumnWithAButtonHasOneInItsEditor)
{
    grid.SetColumnButton(1, true);
    EXPECT_TRUE(grid.ColumnButton(1));
    EXPECT_FALSE(grid.ColumnButton(0));
    // A column index past the last column answers false instead of failing.
    EXPECT_FALSE(grid.ColumnButton(7));
    ASSERT_NE(OpenEditor(1), nullptr);
    EXPECT_NE(Editor()->findChild<QAction*>("ColumnButton"), nullptr);
    grid.HideEditor();
    ASSERT_NE(OpenEditor(0), nullptr);
    EXPECT_EQ(Editor()->findChild<QAction*>("ColumnButton"), nullptr);
}

TEST_F(ColumnButton, AClickClosesTheEditorWithoutItsTextAndTellsTheColumn)
{
    grid.SetColumnButton(1, true);
    std::vector<std::pair<int, QString>> clicks;
    grid.OnColumnButtonClick = [&](int column) { clicks.emplace_back(column, table.Field(1).AsString()); };
    QLineEdit* editor = OpenEditor(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "9");
    editor->findChild<QAction*>("ColumnButton")->trigger();
    EXPECT_FALSE(grid.Editing());
    ASSERT_EQ(clicks.size(), 1u);
    // The handler runs while the field still holds "1", so the typed "9" was not written into the
    // row before the callback.
    EXPECT_EQ(clicks[0], (std::pair<int, QString>{1, "1"}));
}

TEST_F(ColumnButton, HideEditorWritesTheTypedTextIntoTheRow)
{
    QLineEdit* editor = OpenEditor(1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "42");
    grid.HideEditor();
    EXPECT_FALSE(grid.Editing());
    // The text is written into the row, but the row is not posted, so the table stays in edit
    // state.
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(table.Field(1).AsString(), "42");
}

/*
 * Checks the guards that save a table's position when built and put it back when they leave scope.
 * Each test fills a two-field in-memory table through Fill and runs an operation inside a guard's
 * scope. Afterwards it checks the current row, whether controls are disabled, and the cursor that
 * RecordingScreen has seen. The fixture builds the table's fields in its constructor, and
 * ScreenCursorOverride sends cursor changes to screen while the fixture lives.
 */
#include <gtest/gtest.h>

#include "common/RecordingScreen.h"
#include "platform/memTable.h"
#include "support/Cursrmn.h"
#include "support/DataSetCursorGuard.h"

namespace {

// The table is emptied first, so keys restart at 1 on every call and rows keep the order of names;
// {"x", "y", "b", "z"} puts "b" at row 2 with key 3.
void Fill(TMemTable& table, const QStringList& names)
{
    table.EmptyDataSet();
    int key = 0;
    for (const QString& n : names) {
        table.Append();
        table.FieldByName("PKey").SetValue(++key);
        table.FieldByName("ParamName").SetAsString(n);
        table.Post();
    }
}

struct GuardTest : ::testing::Test {
    GuardTest()
    {
        table.AddField("PKey", TFieldType::ftInteger);
        table.AddField("ParamName", TFieldType::ftString, 50);
        table.CreateDataSet();
    }
    RecordingScreen screen;
    // Declared after screen, so it is built after screen and destroyed before it.
    ScreenCursorOverride use{screen};
    TMemTable table;
};

}  // namespace

TEST_F(GuardTest, KeyModeFindsTheRebuiltRowWithTheSameKey)
{
    Fill(table, {"a", "b", "c"});
    table.Locate("ParamName", "b");
    {
        // With a key field named, the guard finds the row again by the saved value "b" and not by
        // position, so it lands on row 2 of the refilled table.
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&table, "ParamName");
        EXPECT_EQ(screen.Cursor(), crHourGlass);
        EXPECT_TRUE(table.ControlsDisabled());
        Fill(table, {"x", "y", "b", "z"});
    }
    EXPECT_EQ(table.FieldByName("ParamName").AsString(), "b");
    EXPECT_EQ(table.CurrentRow(), 2);
    EXPECT_FALSE(table.ControlsDisabled());
    EXPECT_EQ(screen.Cursor(), crDefault);
}

TEST_F(GuardTest, KeyThatNoRowHasAnyMoreLeavesTheRowWhereTheOperationLeftIt)
{
    Fill(table, {"a", "b"});
    table.Last();
    {
        // The saved value "b" is not among the new rows, so the row that First chose, row 0, stays
        // current.
        TDataSetCursorGuard guard(&table, "ParamName");
        Fill(table, {"c", "d", "e"});
        table.First();
    }
    EXPECT_EQ(table.CurrentRow(), 0);
}

TEST_F(GuardTest, BookmarkModeBringsBackTheRow)
{
    Fill(table, {"a", "b", "c"});
    table.Locate("ParamName", "c");
    {
        TDataSetCursorAndBufferGuard guard(&table);
        // Without a key field the guard takes a bookmark, and a non-empty table gives a real one.
        EXPECT_NE(guard.Bookmark, NoBookmark);
        table.First();
        table.Insert();
        table.FieldByName("ParamName").SetAsString("new");
        table.Post();
    }
    EXPECT_EQ(table.FieldByName("ParamName").AsString(), "c");
}

TEST_F(GuardTest, BookmarkModeOverAnEmptyTableTakesNoBookmarkAndMovesNothing)
{
    // An empty table has no current row, so no bookmark is taken.
    TDataSetCursorGuard guard(&table);
    EXPECT_EQ(guard.Bookmark, NoBookmark);
}

TEST_F(GuardTest, NoDisableControlsLeavesTheControlsAlone)
{
    Fill(table, {"a"});
    {
        // The third argument set to true keeps the guard from disabling controls.
        TDataSetCursorGuard guard(&table, QString(), true);
        EXPECT_FALSE(table.ControlsDisabled());
    }
    EXPECT_FALSE(table.ControlsDisabled());
}

TEST_F(GuardTest, ReleaseRestoresAlsoWhenAnErrorPasses)
{
    Fill(table, {"a", "b"});
    table.Last();
    try {
        // The guard is destroyed while the exception unwinds, before the catch runs, so row 1 (the
        // last of two rows) is current again.
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&table);
        table.First();
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(table.CurrentRow(), 1);
    EXPECT_FALSE(table.ControlsDisabled());
    EXPECT_EQ(screen.Cursor(), crDefault);
}

TEST_F(GuardTest, BufferRowIsMinusOneForAClosedTableAndZeroWithoutAGrid)
{
    Fill(table, {"a"});
    // Each guard is a temporary; an open table with no grid gives BufferRow 0, and a closed table
    // gives -1.
    EXPECT_EQ(TDataSetCursorAndBufferGuard(&table).BufferRow, 0);
    table.Close();
    EXPECT_EQ(TDataSetCursorAndBufferGuard(&table).BufferRow, -1);
}

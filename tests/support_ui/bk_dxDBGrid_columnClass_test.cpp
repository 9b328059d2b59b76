// The grid's hook that chooses a column's kind of cell, and its text table.
#include <gtest/gtest.h>

#include "platform/memTable.h"
#include "support/ui/bk_dxDBGrid.h"

#include <QStyledItemDelegate>

TEST(GridColumnClass, HookChoosesTheDelegateOfEachGeneratedColumn)
{
    TMemTable table;
    table.AddField("A", TFieldType::ftString, 10);
    table.AddField("B", TFieldType::ftString, 10).Visible = false;
    table.CreateDataSet();
    TBK_dxDBGrid grid;
    QStyledItemDelegate special;
    QStringList asked;
    // The hook is asked once per field in field order, hidden "B" included; returning null leaves
    // that column on the grid's own delegate.
    grid.OnGetColumnClass = [&](TField& field) -> QAbstractItemDelegate* {
        asked += field.FieldName();
        return field.FieldName() == "B" ? &special : nullptr;
    };
    grid.CreateDefaultColumns(&table);
    grid.SetDataSet(&table);

    EXPECT_EQ(asked, (QStringList{"A", "B"}));
    ASSERT_EQ(grid.ColumnCount(), 2);
    EXPECT_FALSE(grid.ColumnVisible(1));
    EXPECT_EQ(grid.itemDelegateForColumn(1), &special);
    EXPECT_EQ(grid.itemDelegateForColumn(0), nullptr);  // the grid's own
    // The returned delegate is set for its column only and never replaces the grid-wide delegate.
    EXPECT_NE(grid.itemDelegate(), &special);
}

TEST(GridColumnClass, TextTableAnswersItsOneText)
{
    std::string text = "unset";
    // Looks up entry 1 of the table under "BKDxDBGrid" and overwrites "unset" with it.
    GetLangText("BKDxDBGrid", 1, BKDxDBGridTexts(), text);
    EXPECT_EQ(text, "N/A");
}

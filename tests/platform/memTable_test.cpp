/*
 * Tests TMemTable, an in-memory table with edit states, posting, cancelling, filtering, locating
 * and bookmarks. It also tests TMemTableModel, the item model that shows such a table in a grid.
 * ParamTable builds a table with a hidden key, a name and a value, and appends posted rows.
 * ModelLog records each signal a model sends, so a test can see which table changes reach a grid
 * as inserts, removals, cell changes or resets. The last test covers SplitCaption, which splits
 * captions at tildes.
 */
#include <gtest/gtest.h>

#include "platform/memTable.h"
#include "platform/memTableModel.h"
#include "platform/numText.h"

#include <vector>

namespace {

// The signals a model sent, in order.
struct ModelLog {
    // For inserts and removals only the first row is kept, which is enough because each test
    // changes one row at a time.
    explicit ModelLog(QAbstractItemModel& m)
    {
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int) {
            Inserted.push_back(first);
        });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int) {
            Removed.push_back(first);
        });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            Changed.push_back({a, b});
        });
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { ++Resets; });
    }
    std::vector<int> Inserted;
    std::vector<int> Removed;
    std::vector<std::pair<QModelIndex, QModelIndex>> Changed;
    int Resets = 0;
};

// A table of parameters as the editor's grids hold them.
struct ParamTable {
    ParamTable()
    {
        // The key field is hidden, yet RowText counts every field, so Name is column 1 and Value
        // column 2.
        table.AddField("PKey", TFieldType::ftInteger).Visible = false;
        table.AddField("Name", TFieldType::ftString, 50);
        table.AddField("Value", TFieldType::ftString, 200);
        table.CreateDataSet();
    }
    void Add(int key, const QString& name, const QString& value)
    {
        // Append, set each field, then Post; Post's result is not checked here.
        table.Append();
        table.FieldByName("PKey").SetValue(key);
        table.FieldByName("Name").SetAsString(name);
        table.FieldByName("Value").SetAsString(value);
        table.Post();
    }
    QStringList Names() const
    {
        QStringList names;
        // RecordCount and RowText see only the rows the filter lets through, as the filter test
        // shows.
        for (int r = 0; r < table.RecordCount(); ++r)
            names << table.RowText(r, 1);
        return names;
    }
    TMemTable table;
};

}  // namespace

TEST(MemTable, PostWritesTheRowAndCancelPutsItBack)
{
    ParamTable t;
    t.Add(1, "hit_power", "0.5");
    ASSERT_TRUE(t.table.First());
    // While editing, RowText already shows the edit buffer's value before any Post.
    ASSERT_TRUE(t.table.Edit());
    t.table.FieldByName("Value").SetAsString("0.7");
    EXPECT_EQ(t.table.RowText(0, 2), "0.7");  // what a grid shows while editing
    // Cancel drops the buffer, so the field reads the posted value again.
    t.table.Cancel();
    EXPECT_EQ(t.table.FieldByName("Value").AsString(), "0.5");

    t.table.Edit();
    t.table.FieldByName("Value").SetAsString("0.8");
    EXPECT_TRUE(t.table.Post());
    EXPECT_EQ(t.table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.table.FieldByName("Value").AsString(), "0.8");
}

TEST(MemTable, RefusedPostKeepsTheRowInEditingAndTheTableWhereItWas)
{
    ParamTable t;
    t.Add(1, "a", "1");
    t.Add(2, "b", "2");
    // The hook refuses to post a row whose Name is empty.
    t.table.BeforePost = [](TMemTable& ds) { return !ds.FieldByName("Name").AsString().isEmpty(); };
    t.table.First();
    t.table.Edit();
    t.table.FieldByName("Name").SetAsString("");

    // Next first tries to post; the refusal keeps the cursor on row 0 in edit state, and
    // CheckBrowseMode is refused the same way.
    EXPECT_FALSE(t.table.Next());
    EXPECT_EQ(t.table.CurrentRow(), 0);
    EXPECT_EQ(t.table.State(), TDataSetState::dsEdit);
    EXPECT_FALSE(t.table.CheckBrowseMode());
    EXPECT_EQ(t.table.RecordCount(), 2);

    t.table.FieldByName("Name").SetAsString("c");
    // With a name the post goes through and Next moves on; the first row now holds c.
    EXPECT_TRUE(t.table.Next());
    EXPECT_EQ(t.Names(), QStringList({"c", "b"}));
}

TEST(MemTable, ANewRowDroppedByBeforePostLeavesNoRow)
{
    ParamTable t;
    t.Add(1, "a", "1");
    // The hook cancels a new row that has no name, so CheckBrowseMode ends in browse state with
    // the appended row gone.
    t.table.BeforePost = [](TMemTable& ds) {
        if (ds.State() == TDataSetState::dsInsert && ds.FieldByName("Name").AsString().isEmpty()) {
            ds.Cancel();
            return false;
        }
        return true;
    };
    t.table.Append();
    t.table.FieldByName("PKey").SetValue(2);
    t.table.CheckBrowseMode();
    EXPECT_EQ(t.table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.table.RecordCount(), 1);
}

TEST(MemTable, InsertGoesBeforeTheCurrentRowAndAppendAfterTheLast)
{
    ParamTable t;
    t.Add(1, "a", "");
    t.Add(2, "c", "");
    t.table.First();
    // Row 1 is current, so Insert places b between a and c; Append adds after the last row
    // wherever the cursor is.
    t.table.Next();
    t.table.Insert();
    t.table.FieldByName("Name").SetAsString("b");
    t.table.Post();
    t.table.Append();
    t.table.FieldByName("Name").SetAsString("d");
    t.table.Post();
    EXPECT_EQ(t.Names(), QStringList({"a", "b", "c", "d"}));

    t.table.Append();
    // Cancelling an appended row removes it and leaves the cursor on the last row, index 3.
    t.table.Cancel();
    EXPECT_EQ(t.table.RecordCount(), 4);
    EXPECT_EQ(t.table.CurrentRow(), 3);
}

TEST(MemTable, UnchangedEditIsDroppedChangedOneIsPosted)
{
    ParamTable t;
    t.Add(1, "a", "1");
    int posts = 0;
    t.table.BeforePost = [&](TMemTable&) {
        ++posts;
        return true;
    };
    // An edit with no field changed ends without calling BeforePost; once a value changes,
    // BeforePost runs once.
    t.table.Edit();
    EXPECT_TRUE(t.table.CheckBrowseMode());
    EXPECT_EQ(posts, 0);
    t.table.Edit();
    t.table.FieldByName("Value").SetAsString("2");
    EXPECT_TRUE(t.table.CheckBrowseMode());
    EXPECT_EQ(posts, 1);
}

TEST(MemTable, TextsAreKeptWholeWhateverTheFieldSize)
{
    ParamTable t;
    // The field sizes are 200 and 50, yet 500 and 80 characters come back whole.
    const QString longValue(500, 'x');
    t.Add(1, QString(80, 'n'), longValue);
    EXPECT_EQ(t.table.RowText(0, 2), longValue);
    EXPECT_EQ(t.table.RowText(0, 1).size(), 80);
}

TEST(MemTable, CalculatedFieldsAreComputedOncePerRowChange)
{
    TMemTable table;
    table.AddField("A", TFieldType::ftInteger);
    TField& twice = table.AddField("Twice", TFieldType::ftInteger);
    twice.Calculated = true;
    int calls = 0;
    table.OnCalcFields = [&](TMemTable& ds) {
        ++calls;
        ds.FieldByName("Twice").SetValue(ds.FieldByName("A").AsInteger() * 2);
    };
    table.CreateDataSet();
    TMemTableModel model(&table);
    for (int i = 1; i <= 3; ++i) {
        table.Append();
        table.FieldByName("A").SetValue(i);
        table.Post();
    }
    EXPECT_EQ(calls, 3);
    // Reading the calculated cell ten times adds no call: the value is kept with its row.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(model.data(model.index(2, 1)).toString(), "6");
    EXPECT_EQ(calls, 3);

    table.First();
    table.Edit();
    table.FieldByName("A").SetValue(10);
    table.Post();
    // Editing row 0 to A = 10 adds one call, so Twice there shows 20.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(table.RowText(0, 1), "20");

    // Refresh recomputes every row: three rows give three more calls, so 4 + 3 = 7.
    table.Refresh();
    EXPECT_EQ(calls, 7);
}

TEST(MemTable, FilterHidesRowsAndAPostedRowThatNoLongerPasses)
{
    ParamTable t;
    t.Add(1, "a", "keep");
    t.Add(2, "b", "drop");
    t.Add(3, "c", "keep");
    t.table.OnFilterRecord = [](TMemTable& ds) { return ds.FieldByName("Value").AsString() == "keep"; };
    t.table.SetFiltered(true);
    EXPECT_EQ(t.Names(), QStringList({"a", "c"}));

    t.table.Last();
    t.table.Edit();
    t.table.FieldByName("Value").SetAsString("drop");
    // Posting "drop" into c makes it fail the filter, so it leaves the rows seen at once.
    t.table.Post();
    EXPECT_EQ(t.Names(), QStringList({"a"}));

    t.table.SetFiltered(false);
    EXPECT_EQ(t.Names(), QStringList({"a", "b", "c"}));
}

TEST(MemTable, LocateByOneField)
{
    ParamTable t;
    t.Add(1, "hit_power", "");
    t.Add(2, "Hit_Impulse", "");
    t.Add(3, "cost", "");
    struct Case {
        QString value;
        TLocateOptions options;
        int row;
    };
    // The first option ignores letter case, and the second accepts a value that is only part of
    // the field's text; with neither, "HIT_POWER" does not match "hit_power". The same goes for
    // "hit_i" with case kept, which does not match "Hit_Impulse".
    const Case cases[] = {
        {"cost", {}, 2},
        {"HIT_POWER", {}, -1},
        {"HIT_POWER", {true, false}, 0},
        {"hit_i", {true, true}, 1},
        {"hit_i", {false, true}, -1},
    };
    for (const Case& c : cases) {
        t.table.First();
        const bool found = t.table.Locate("Name", c.value, c.options);
        EXPECT_EQ(found, c.row >= 0) << c.value.toStdString();
        if (found) {
            EXPECT_EQ(t.table.CurrentRow(), c.row) << c.value.toStdString();
        }
    }
    t.table.First();
    // A number given with the default options finds a row by the hidden key field.
    EXPECT_TRUE(t.table.Locate("PKey", 3));
    EXPECT_EQ(t.table.CurrentRow(), 2);
}

TEST(MemTable, BookmarksFollowTheRowAndDieWithIt)
{
    ParamTable t;
    t.Add(1, "a", "");
    t.Add(2, "b", "");
    t.table.Last();
    const TBookmark b = t.table.GetBookmark();
    t.table.First();
    t.table.Insert();
    t.table.FieldByName("Name").SetAsString("first");
    t.table.Post();
    // Inserting a row before b moves it to row 2, and the bookmark still leads to b.
    EXPECT_TRUE(t.table.BookmarkValid(b));
    ASSERT_TRUE(t.table.GotoBookmark(b));
    EXPECT_EQ(t.table.FieldByName("Name").AsString(), "b");
    t.table.Delete();
    EXPECT_FALSE(t.table.BookmarkValid(b));
    // An empty table has no current row to mark, so it gives NoBookmark.
    EXPECT_EQ(TMemTable().GetBookmark(), NoBookmark);
}

TEST(MemTable, ValuesConvertToTheFieldType)
{
    TMemTable table;
    table.AddField("I", TFieldType::ftInteger);
    table.AddField("B", TFieldType::ftBoolean);
    TField& f = table.AddField("F", TFieldType::ftFloat);
    f.DisplayFormat = "0.0##";
    table.CreateDataSet();
    table.Append();
    // SetText accepts blanks around a whole number; "4x" is refused and the field keeps 42.
    EXPECT_TRUE(table.FieldByName("I").SetText(" 42 "));
    EXPECT_FALSE(table.FieldByName("I").SetText("4x"));
    EXPECT_EQ(table.FieldByName("I").AsInteger(), 42);
    EXPECT_TRUE(table.FieldByName("B").SetText("True"));
    EXPECT_EQ(table.FieldByName("B").AsString(), "True");
    // SetValue with text that is no integer throws instead of returning false.
    EXPECT_THROW(table.FieldByName("I").SetValue(QString("abc")), std::invalid_argument);

    struct Case {
        double value;
        char separator;
        const char* shown;
    };
    // With "0.0##", at least one and at most three decimals show: 2 becomes 2.0 and 2.12345
    // becomes 2.123. The separator comes from the scope in force, so 0.1 shows as 0,1.
    const Case cases[] = {{2, '.', "2.0"}, {2.5, '.', "2.5"}, {2.12345, '.', "2.123"}, {0.1, ',', "0,1"}};
    for (const Case& c : cases) {
        DecimalSeparatorScope scope(c.separator);
        f.SetValue(c.value);
        EXPECT_EQ(f.DisplayText(), c.shown) << c.value;
    }
}

TEST(MemTableModel, EveryChangeArrivesAsItsOwnSignal)
{
    ParamTable t;
    t.Add(1, "a", "1");
    TMemTableModel model(&t.table);
    ModelLog log(model);

    // Append sends one insert at row 1, the field change sends one change for that single cell,
    // and Cancel sends one removal, all with no reset.
    t.table.Append();
    EXPECT_EQ(log.Inserted, std::vector<int>{1});
    t.table.FieldByName("Value").SetAsString("2");
    ASSERT_EQ(log.Changed.size(), 1u);
    EXPECT_EQ(log.Changed[0].first, model.index(1, 2));
    EXPECT_EQ(log.Changed[0].second, model.index(1, 2));
    t.table.Cancel();
    EXPECT_EQ(log.Removed, std::vector<int>{1});
    EXPECT_EQ(log.Resets, 0);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(MemTableModel, DisabledControlsHearOneResetAfterTheLastEnable)
{
    ParamTable t;
    TMemTableModel model(&t.table);
    ModelLog log(model);

    // Disabling nests: the first EnableControls sends nothing, and the last sends one reset in
    // place of the two inserts.
    t.table.DisableControls();
    t.table.DisableControls();
    t.Add(1, "a", "");
    t.Add(2, "b", "");
    t.table.EnableControls();
    EXPECT_EQ(log.Resets, 0);
    t.table.EnableControls();
    EXPECT_EQ(log.Resets, 1);
    EXPECT_TRUE(log.Inserted.empty());
    EXPECT_EQ(model.rowCount(), 2);

    t.table.DisableControls();
    t.table.First();
    t.table.EnableControls();
    EXPECT_EQ(log.Resets, 1);  // moving changes no data
}

TEST(MemTableModel, GridEditWritesTheEditBuffer)
{
    ParamTable t;
    t.Add(1, "a", "1");
    t.Add(2, "b", "2");
    TMemTableModel model(&t.table);
    t.table.First();
    // setData on row 1 moves the cursor there and starts an edit; the model then reads back the
    // edit buffer.
    EXPECT_TRUE(model.setData(model.index(1, 2), "3"));
    EXPECT_EQ(t.table.CurrentRow(), 1);
    EXPECT_EQ(t.table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "3");
    // Column 0 is the integer key field, so "x" is refused.
    EXPECT_FALSE(model.setData(model.index(1, 0), "x"));  // not a whole number

    t.table.Cancel();
    // After Cancel, setting a cell to the value it already has returns true without starting an
    // edit.
    EXPECT_TRUE(model.setData(model.index(0, 2), "1"));  // the same value: no edit begins
    EXPECT_EQ(t.table.State(), TDataSetState::dsBrowse);
}

TEST(SplitCaption, TildeBreaksLines)
{
    struct Case {
        QString caption;
        QStringList lines;
    };
    // A single "~" breaks the line and "~~" gives one literal "~". A tilde at the end adds no
    // empty line, one at the start gives an empty first line, and empty text gives no lines.
    const Case cases[] = {
        {"Урон оружия~(%s)", {"Урон оружия", "(%s)"}},
        {"a~~b", {"a~b"}},
        {"ab~", {"ab"}},
        {"~ab", {"", "ab"}},
        {"", {}},
        {"No~Строки", {"No", "Строки"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCaption(c.caption), c.lines) << c.caption.toStdString();
}

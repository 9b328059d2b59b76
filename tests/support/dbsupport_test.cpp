/*
 * Tests ExportDataSetToText, which writes the rows of a TMemTable to a text file and returns
 * whether it wrote. The header line takes each column's display label with '~' shown as a space,
 * every value goes in double quotes with inner quotes doubled, and every line ends in CRLF. Two
 * flags choose hidden columns and padding to a common width, a callback hears progress and may
 * stop the export, and the last argument chooses between replacing the file and appending to it.
 * Failures to create or finish the file raise EFileError and leave any earlier file as it was.
 */
#include <gtest/gtest.h>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "platform/numText.h"
#include "platform/cp1251.h"
#include "support/FileNames.h"
#include "support/FormatLineCSV.h"
#include "support/dbsupport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// The comparison table's shape: a hidden key, a caption, parameter columns.
struct ExportTable {
    // Three columns: PKEY is hidden, so only exports asked for all fields show it. The '~' in the
    // k_hit label comes out as a space in every header below.
    ExportTable()
    {
        table.AddField("PKEY", TFieldType::ftInteger).Visible = false;
        table.AddField("ItemName", TFieldType::ftString, 200).DisplayLabel = "Obj";
        table.AddField("k_hit", TFieldType::ftString, 50).DisplayLabel = "Hit~(k_hit)";
        table.CreateDataSet();
    }
    void Add(const QString& name, const QString& value)
    {
        table.Append();
        // RecordCount already counts the row being appended, so the first two rows get keys 1 and
        // 2, as the fixed-width output shows.
        table.FieldByName("PKEY").SetValue(table.RecordCount());
        table.FieldByName("ItemName").SetAsString(name);
        table.FieldByName("k_hit").SetAsString(value);
        table.Post();
    }
    TMemTable table;
};

}  // namespace

TEST(ExportDataSetToText, WritesQuotedValuesWithQuotesInsideDoubled)
{
    TempFolder dir;
    ExportTable t;
    t.Add("wpn_ak74", "0.5");
    t.Add("say \"hi\"", "1,2");
    const std::string file = dir.Path() + "out.csv";
    // Both flags false: the hidden PKEY is left out and nothing is padded. The separator is ','
    // because no decimal separator is set here.
    ASSERT_TRUE(ExportDataSetToText(&t.table, file, false, false, nullptr, true));
    // "1,2" keeps its comma because it is quoted, and the quotes inside say "hi" are doubled.
    EXPECT_EQ(TempFolder::ReadBytes(file),
              "\"Obj\",\"Hit (k_hit)\"\r\n"
              "\"wpn_ak74\",\"0.5\"\r\n"
              "\"say \"\"hi\"\"\",\"1,2\"\r\n");
}

// Widths are counted in the Windows-1251 bytes that are written: Obj gets 5 (from the second
// name), Hit gets 11 (from its label), PKEY gets 4. Each header and value is padded on the right
// to that width, and ';' separates because the decimal separator is ','.
TEST(ExportDataSetToText, FixedWidthPadsToTheWidestTextAndAllFieldsWritesHiddenOnes)
{
    TempFolder dir;
    ExportTable t;
    t.Add("a", "0.25");
    t.Add("\xD0\x91\xD1\x80\xD0\xBE\xD0\xBD\xD1\x8F", "1");  // "Броня": five bytes in Windows-1251
    DecimalSeparatorScope comma(',');
    const std::string file = dir.Path() + "fixed.csv";
    ASSERT_TRUE(ExportDataSetToText(&t.table, file, true, true, nullptr, true));
    EXPECT_EQ(TempFolder::ReadBytes(file),
              "\"PKEY\";\"Obj  \";\"Hit (k_hit)\"\r\n"
              "\"1   \";\"a    \";\"0.25       \"\r\n"
              "\"2   \";\"\xC1\xF0\xEE\xED\xFF\";\"1          \"\r\n");
}

// Without overwrite, the old lines stay and the export follows them; with overwrite, only the
// export is left.
TEST(ExportDataSetToText, AppendsAfterTheLastLineUnlessOverwriting)
{
    TempFolder dir;
    ExportTable t;
    t.Add("a", "1");
    const std::string file = dir.WriteBytes("app.csv", "Formula:,a+b\r\n");
    ASSERT_TRUE(ExportDataSetToText(&t.table, file, false, false, nullptr, false));
    EXPECT_EQ(TempFolder::ReadBytes(file), "Formula:,a+b\r\n\"Obj\",\"Hit (k_hit)\"\r\n\"a\",\"1\"\r\n");
    ASSERT_TRUE(ExportDataSetToText(&t.table, file, false, false, nullptr, true));
    EXPECT_EQ(TempFolder::ReadBytes(file), "\"Obj\",\"Hit (k_hit)\"\r\n\"a\",\"1\"\r\n");
}

// 25 rows: the callback runs after rows 10 and 20, not after the last 5.
TEST(ExportDataSetToText, ProgressEveryTenRowsAndStopEndsAfterThatRow)
{
    TempFolder dir;
    ExportTable t;
    for (int i = 0; i < 25; ++i)
        t.Add(QString::number(i), "");
    std::vector<int> calls;
    const std::string file = dir.Path() + "stop.csv";
    ExportDataSetToText(&t.table, file, false, false, [&](int rows, bool& stop) {
        calls.push_back(rows);
        // Stopping at 10 still writes row 10, so the file holds the header and 10 rows, 11 lines.
        stop = rows == 10;
    }, true);
    EXPECT_EQ(calls, std::vector<int>{10});
    TStringFile in(file, TStringFile::fmOpenRead);
    int lines = 0;
    while (!in.Eof()) {
        in.ReadLine();
        ++lines;
    }
    EXPECT_EQ(lines, 11);

    calls.clear();
    ExportDataSetToText(&t.table, file, false, false, [&](int rows, bool&) { calls.push_back(rows); }, true);
    EXPECT_EQ(calls, (std::vector<int>{10, 20}));
}

// A closed table returns false before the file is opened, so the old bytes stay.
TEST(ExportDataSetToText, ClosedTableTouchesNoFile)
{
    TempFolder dir;
    ExportTable t;
    t.table.Close();
    const std::string file = dir.WriteBytes("keep.csv", "old");
    EXPECT_FALSE(ExportDataSetToText(&t.table, file, false, false, nullptr, true));
    EXPECT_EQ(TempFolder::ReadBytes(file), "old");
}

// The folder does not exist. The table's controls are enabled again even though the call raised.
TEST(ExportDataSetToText, AFileThatCannotBeMadeRaisesAndReleasesTheTable)
{
    TempFolder dir;
    ExportTable t;
    t.Add("a", "1");
    EXPECT_THROW(ExportDataSetToText(&t.table, dir.Path() + "missing/x.csv", false, false, nullptr, true),
                 EFileError);
    EXPECT_FALSE(t.table.ControlsDisabled());
}

// A disk that fills up while the export is written leaves the file that was
// there whole, whether the export was to replace it or to follow it, and says why.
TEST(ExportDataSetToText, ADiskThatFillsUpLeavesTheOldFileWhole)
{
    // 100 rows are needed to go past the 1000-byte limit set below.
    ExportTable t;
    for (int i = 0; i < 100; ++i)
        t.Add("wpn_" + QString::number(i), "0.5");
    for (bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "replacing" : "following");
        TempFolder dir;
        const std::string old = "Formula:,an older export\r\n" + std::string(500, 'x') + "\r\n";
        const std::string file = dir.WriteBytes("table.csv", old);
        try {
            // Past the limit, the write fails with EFBIG, and the error text must carry that
            // system message.
            FileSizeLimit fullDisk(1000);  // the export needs more
            ExportDataSetToText(&t.table, file, false, false, nullptr, overwrite);
            // Reaching this line means the export returned instead of raising.
            ADD_FAILURE() << "reported as written";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(std::strerror(EFBIG)), std::string::npos) << e.what();
        }
        EXPECT_EQ(TempFolder::ReadBytes(file), old);
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
        EXPECT_FALSE(t.table.ControlsDisabled());
    }
}

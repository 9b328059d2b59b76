// Line splitting, the list separator, the message table and opening files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/launcher.h"
#include "platform/numText.h"
#include "support/FormatLineCSV.h"
#include "support/Suport.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(ListSeparatorTest, NeverTheDecimalSeparator)
{
    const std::pair<char, char> cases[] = {{',', ';'}, {'.', ','}, {'/', ','}, {';', ','}};
    for (auto [decimal, list] : cases) {
        DecimalSeparatorScope scope(decimal);
        EXPECT_EQ(TFormatLineCSV::ListSeparator(), list) << decimal;
    }
}

struct SplitCase {
    const char* line;
    bool useSeparator;
    bool forceComma;
    char decimal;
    Pieces pieces;
};

TEST(SplitLineTest, Pieces)
{
    const SplitCase cases[] = {
        {"a,,b,", true, true, '.', {"a", "b"}},
        {"a, b", true, true, '.', {"a", " b"}},
        {",,,", true, true, '.', {}},
        {"", true, true, '.', {}},
        {" a b ", true, true, '.', {" a b "}},
        {"a;b,c", true, true, ',', {"a;b", "c"}},   // forced comma whatever the locale
        {"a;b,c", true, false, ',', {"a", "b,c"}},  // list separator ";"
        {"a;b,c", true, false, '.', {"a;b", "c"}},  // list separator ","
        {" \t \t ", false, false, '.', {}},
        {"a b\t\tc ", false, false, '.', {"a", "b", "c"}},
        {"a,b c", false, true, '.', {"a,b", "c"}},
    };
    for (const SplitCase& c : cases) {
        DecimalSeparatorScope scope(c.decimal);
        EXPECT_EQ(SplitLine(c.line, c.useSeparator, c.forceComma), c.pieces) << c.line;
    }
}

TEST(SuportTextTest, Table)
{
    EXPECT_EQ(SuportText(24),
              "Could not display file \"%s\" in Wordpad editor.\r"
              "Wordpad editor is missing or not installed properly.");
    for (int id = 1; id <= 23; ++id)
        EXPECT_FALSE(SuportText(id).empty()) << id;
    EXPECT_EQ(SuportText(0), "");
    EXPECT_EQ(SuportText(25), "");
}

TEST(OpenInWordpadTest, StartsTheTextProgramWithTheFileAsOneArgument)
{
    RecordingLauncher launcher;
    LauncherOverride guard(launcher);
    const std::string file = "/game data/it's \"quoted\" $HOME;.ltx";
    OpenInWordpad(file);
    ASSERT_EQ(launcher.Requests.size(), 1u);
    EXPECT_FALSE(launcher.Requests[0].Program.empty());
    EXPECT_EQ(launcher.Requests[0].Arguments, Pieces{file});
}

TEST(OpenInWordpadTest, FailingStartRaisesText24WithTheFileName)
{
    RecordingLauncher launcher;
    launcher.StartResult = false;
    LauncherOverride guard(launcher);
    try {
        OpenInWordpad("/x/system.ltx");
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Could not display file \"/x/system.ltx\" in Wordpad editor.\r"
                     "Wordpad editor is missing or not installed properly.");
    }
}

TEST(ShellOpenTest, OpensTheFileWithTheDefaultProgram)
{
    RecordingLauncher launcher;
    LauncherOverride guard(launcher);
    EXPECT_TRUE(ShellOpen("/tmp/export table.txt"));
    launcher.OpenResult = false;
    EXPECT_FALSE(ShellOpen("/tmp/second.txt"));  // the result is passed on, not raised
    ASSERT_EQ(launcher.Requests.size(), 2u);
    EXPECT_EQ(launcher.Requests[0].Program, "");
    EXPECT_EQ(launcher.Requests[0].Arguments, Pieces{"/tmp/export table.txt"});
    EXPECT_EQ(launcher.Requests[1].Arguments, Pieces{"/tmp/second.txt"});
}

}  // namespace

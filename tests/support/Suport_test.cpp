// Line splitting, the list separator, the message table and opening files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/RecordingLauncher.h"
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
              "Не удалось показать файл \"%s\" в текстовом редакторе.\r"
              "Текстовый редактор отсутствует или установлен неправильно.");
    for (int id = 1; id <= 23; ++id)
        EXPECT_FALSE(SuportText(id).empty()) << id;
    EXPECT_EQ(SuportText(0), "");
    EXPECT_EQ(SuportText(25), "");
}

TEST(OpenInWordpadTest, OpensTheFileAsOneArgumentAndReportsText24WhenNothingTookIt)
{
    RecordingLauncher launcher;
    LauncherOverride guard(launcher);
    const std::string file = "/game data/it's \"quoted\" $HOME;.ltx";
    std::vector<std::string> errors;
    OpenInWordpad(file, [&](const std::string& message) { errors.push_back(message); });
    ASSERT_EQ(launcher.Requests.size(), 1u);
    EXPECT_EQ(launcher.Requests[0].Arguments, Pieces{file});
    EXPECT_TRUE(errors.empty());

    launcher.OpenResult = false;
    OpenInWordpad("/x/system.ltx", [&](const std::string& message) { errors.push_back(message); });
    EXPECT_EQ(errors, Pieces{"Не удалось показать файл \"/x/system.ltx\" в текстовом редакторе.\r"
                             "Текстовый редактор отсутствует или установлен неправильно."});
}

TEST(ShellOpenTest, OpensTheFileWithTheDefaultProgram)
{
    RecordingLauncher launcher;
    LauncherOverride guard(launcher);
    std::vector<bool> results;
    ShellOpen("/tmp/export table.txt", [&](bool opened) { results.push_back(opened); });
    launcher.OpenResult = false;
    ShellOpen("/tmp/second.txt", [&](bool opened) { results.push_back(opened); });  // passed on, not raised
    ShellOpen("/tmp/third.txt");
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    ASSERT_EQ(launcher.Requests.size(), 3u);
    EXPECT_EQ(launcher.Requests[0].Program, "");
    EXPECT_EQ(launcher.Requests[0].Arguments, Pieces{"/tmp/export table.txt"});
    EXPECT_EQ(launcher.Requests[1].Arguments, Pieces{"/tmp/second.txt"});
}

}  // namespace

// Line splitting, the list separator, the message table and opening files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/RecordingLauncher.h"
#include "platform/launcher.h"
#include "platform/messageText.h"
#include "platform/numText.h"
#include "support/FormatLineCSV.h"
#include "support/RegNameG.h"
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

// Answers one text for every id, as a translation might read.
class OneTextTranslator : public TLangTranslator {
public:
    explicit OneTextTranslator(std::string text) : m_text(std::move(text)) {}
    void RegisterText(int, const std::string&, const std::string&) override {}
    std::string Translate(const std::string&, int, const std::string&) override { return m_text; }

private:
    std::string m_text;
};

// The message stays UTF-8 whatever bytes the path holds, and names the file
// even when a translated text has no place for it.
TEST(OpenInWordpadTest, TheMessageNamesAnyPathInUtf8)
{
    RecordingLauncher launcher;
    LauncherOverride guard(launcher);
    launcher.OpenResult = false;
    std::vector<std::string> errors;
    const auto record = [&](const std::string& message) { errors.push_back(message); };
    OpenInWordpad("/x/\xEF\xF0.ltx", record);  // Windows-1251 bytes, no UTF-8
    {
        OneTextTranslator translator("Cannot open:");
        GlobalNameRegistry().Translator = &translator;
        OpenInWordpad("/x/a.ltx", record);
        GlobalNameRegistry().Translator = nullptr;
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"/x/пр.ltx\""), std::string::npos) << errors[0];
    EXPECT_TRUE(IsUtf8(errors[0]));
    EXPECT_EQ(errors[1], "Cannot open: /x/a.ltx");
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

// The program's own files as read and written: nothing at the name is a first
// start; anything there that cannot be read is listed, handed out once to be
// told, and never written over until a read of it succeeds.
#include "platform/settingsFile.h"

#include "common/DescriptorLimit.h"
#include "common/TempFolder.h"
#include "platform/safeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct UnreadCase {
    const char* name;
    // Puts what cannot be read at the name; returns the system's reason.
    std::function<std::string(const std::string& file)> make;
    const char* failed;  // the step the message names
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

struct HookReset {
    ~HookReset() { SetFileFaultHook({}); }
};

class SettingsFileUnreadable : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(SettingsFileUnreadable, IsListedToldOnceAndNotWrittenUntilRead)
{
    const UnreadCase& c = GetParam();
    HookReset reset;
    TakeUntoldUnreadSettingsFiles();  // what earlier tests left unread
    TempFolder dir;
    const std::string file = dir.Path() + "prog.INI";
    const std::string reason = c.make(file);
    const auto state = [&] { return fs::is_regular_file(file) ? TempFolder::ReadBytes(file) : "not a file"; };
    const std::string before = state();

    std::string bytes = "left over";
    EXPECT_FALSE(ReadSettingsFile(file, bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(SettingsFileUnread(file));
    EXPECT_TRUE(SettingsFileUnread(dir.Path() + "./prog.INI")) << "one file, however it is named";
    const std::string message = std::string(c.failed) + " \"" + file + "\": " + reason;
    EXPECT_EQ(TakeUntoldUnreadSettingsFiles(), std::vector<std::string>{message});

    // Read again and still unreadable: listed, not handed out a second time.
    EXPECT_FALSE(ReadSettingsFile(file, bytes));
    EXPECT_TRUE(TakeUntoldUnreadSettingsFiles().empty());
    std::string error;
    EXPECT_FALSE(WriteSettingsFile(file, "[New]\r\n", error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_EQ(state(), before);

    // Once it reads, it is a file like any other again.
    SetFileFaultHook({});
    if (!fs::is_regular_file(file)) {
        fs::remove(file);
        dir.WriteBytes("prog.INI", "[Old]\r\n");
    }
    ASSERT_TRUE(ReadSettingsFile(file, bytes));
    EXPECT_FALSE(SettingsFileUnread(file));
    EXPECT_TRUE(WriteSettingsFile(file, "[New]\r\n", error)) << error;
    EXPECT_EQ(TempFolder::ReadBytes(file), "[New]\r\n");

    // Unreadable anew, it is told anew.
    c.make(file);
    EXPECT_FALSE(ReadSettingsFile(file, bytes));
    EXPECT_EQ(TakeUntoldUnreadSettingsFiles().size(), 1u);
}

const UnreadCase kUnreadable[] = {
    {"NoPermission",
     [](const std::string& file) {
         std::ofstream(file, std::ios::binary) << "[Old]\r\n";
         SetFileFaultHook([file](TFileStep step, const std::string& f) { return step == TFileStep::Open && f == file; },
                          EACCES);
         return std::string(std::strerror(EACCES));
     },
     "Не удалось открыть файл"},
    {"AFolder",
     [](const std::string& file) {
         fs::remove(file);
         fs::create_directory(file);
         return std::string(std::strerror(EISDIR));
     },
     "Не удалось прочитать файл"},
    {"APipe",
     [](const std::string& file) {
         fs::remove_all(file);
         ::mkfifo(file.c_str(), 0600);
         return std::string("это не обычный файл");
     },
     "Не удалось прочитать файл"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsFileUnreadable, ::testing::ValuesIn(kUnreadable),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

TEST(SettingsFile, NothingAtTheNameIsAFirstStart)
{
    TempFolder dir;
    std::string bytes = "left over";
    EXPECT_TRUE(ReadSettingsFile(dir.Path() + "none.prs", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(ReadSettingsFile(dir.Path() + "no/folder/none.prs", bytes));
    EXPECT_FALSE(SettingsFileUnread(dir.Path() + "none.prs"));
    std::string error;
    EXPECT_TRUE(WriteSettingsFile(dir.Path() + "none.prs", "[a]\r\nsel=1\r\n", error)) << error;
    ASSERT_TRUE(ReadSettingsFile(dir.Path() + "none.prs", bytes));
    EXPECT_EQ(bytes, "[a]\r\nsel=1\r\n");
}

}  // namespace

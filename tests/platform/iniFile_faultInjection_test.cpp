// The INI file failing to be written: by a file-size limit that stops the
// writes (at the buffered write or at the final flush), and by a name so long
// that no temporary file can stand beside it. The old file stays as it was, no
// temporary file stays, the changes stay unsaved, and the next write succeeds.
#include "platform/iniFile.h"

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

struct FaultCase {
    const char* what;
    size_t valueSize;    // the size of the value written, which decides where the write fails
    rlim_t sizeLimit;    // 0: no limit
    size_t nameLength;   // 0: a short name
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class IniFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(IniFileFault, LeavesTheOldFileAndTheChanges)
{
    const FaultCase& c = GetParam();
    TempFolder dir;
    const std::string name = c.nameLength ? std::string(c.nameLength - 4, 'v') + ".INI" : "Varnock.INI";
    const std::string old = "[Main]\r\nKey=old\r\n";
    const std::string file = dir.WriteBytes(name, old);
    const auto filesBefore = FilesIn(dir.Path());

    TMemIniFile ini(file);
    ini.WriteString("Main", "Key", std::string(c.valueSize, 'n'));
    ini.WriteString("Other", "Added", "1");
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.sizeLimit)
            limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(TempFolder::ReadBytes(file), old);
    EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ini.ReadString("Main", "Key", ""), std::string(c.valueSize, 'n'));

    if (c.nameLength)
        return;  // that name never takes a temporary file
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(TempFolder::ReadBytes(file), ini.Text());
    EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Steps, IniFileFault,
                         ::testing::Values(
                             // A short text waits in the buffer and fails when flushed at the commit.
                             FaultCase{"flush", 100, 40, 0},
                             // A long one goes past the buffer and fails while written.
                             FaultCase{"write", 100000, 4096, 0},
                             // 253 + ".tmp" is past the longest name a folder takes.
                             FaultCase{"temporary name", 10, 0, 253}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

}  // namespace

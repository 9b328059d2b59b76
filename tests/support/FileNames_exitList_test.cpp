// The list of files dealt with when the program ends.
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "support/FileNames.h"

#include <filesystem>

TEST(ExitFileList, MovesFilesToTheirSecondNameAndDeletesTheOthers)
{
    TempFolder dir;
    const std::string moved = dir.WriteBytes("work.tmp", "new");
    const std::string target = dir.WriteBytes("work.dat", "old");
    const std::string dropped = dir.WriteBytes("scratch.tmp", "x");
    const std::string kept = dir.WriteBytes("other.dat", "y");

    AddExitFile(moved, target);
    AddExitFile(dropped);
    AddExitFile(dropped, kept);  // listed already: the first entry stays
    ProcessExitFiles();

    EXPECT_FALSE(std::filesystem::exists(moved));
    EXPECT_EQ(TempFolder::ReadBytes(target), "new");
    EXPECT_FALSE(std::filesystem::exists(dropped));
    EXPECT_EQ(TempFolder::ReadBytes(kept), "y");

    // The list is empty afterwards: a file made again under a listed name stays.
    dir.WriteBytes("scratch.tmp", "again");
    ProcessExitFiles();
    EXPECT_TRUE(std::filesystem::exists(dropped));
}

#include "platform/winPath.h"

#include "common/DescriptorLimit.h"
#include "common/TempFolder.h"
#include "platform/fileError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

TEST(WinPath, ResolvesBackslashesAndLetterCase)
{
    TempFolder dir;
    std::string file = dir.WriteBytes("Config/Weapons/w_ak74.ltx", "x");
    TWinPathResolver r;
    EXPECT_EQ(r.Resolve(dir.Path() + "config\\WEAPONS\\W_AK74.LTX"), file);
    EXPECT_EQ(r.Resolve(dir.Path() + "Config/Weapons/w_ak74.ltx"), file);
    // Unknown parts are kept as written, with "/".
    EXPECT_EQ(r.Resolve(dir.Path() + "config\\Missing\\A.ltx"), dir.Path() + "Config/Missing/A.ltx");
    EXPECT_FALSE(IsRegularFile(r.Resolve(dir.Path() + "config\\missing\\a.ltx")));
    EXPECT_TRUE(IsFolder(r.Resolve(dir.Path() + "CONFIG")));
    EXPECT_FALSE(IsRegularFile(r.Resolve(dir.Path() + "CONFIG")));
    // A name the system would cut at a NUL byte names no file.
    EXPECT_EQ(r.Resolve(file + std::string("\0.bak", 5)), "");
    // One file, one name, however it is reached.
    EXPECT_EQ(r.Resolve(dir.Path() + "config\\weapons\\..\\.\\Weapons\\W_AK74.ltx"), file);
}

TEST(WinPath, ExactNameWinsAndListingsAreCachedUntilCleared)
{
    TempFolder dir;
    std::string upper = dir.WriteBytes("A.ltx", "1");
    std::string lower = dir.WriteBytes("a.ltx", "2");
    TWinPathResolver r;
    EXPECT_EQ(r.Resolve(dir.Path() + "a.ltx"), lower);
    EXPECT_EQ(r.Resolve(dir.Path() + "A.ltx"), upper);

    EXPECT_EQ(r.Resolve(dir.Path() + "new.ltx"), dir.Path() + "new.ltx");
    std::string created = dir.WriteBytes("New.ltx", "3");
    EXPECT_EQ(r.Resolve(dir.Path() + "new.ltx"), dir.Path() + "new.ltx");  // still the old listing
    r.ClearCache();
    EXPECT_EQ(r.Resolve(dir.Path() + "new.ltx"), created);
}

// Only a listing that was read can say a name is not there. A folder that
// cannot be listed (here: no descriptor left to list it with) is no empty
// folder, and its failure is not kept for the looks after it.
TEST(WinPath, AFolderThatCannotBeListedIsNoEmptyOne)
{
    TempFolder dir;
    const std::string file = dir.WriteBytes("Sub/a.ltx", "x");
    TWinPathResolver r;
    // The name as written is found without a listing.
    std::string found;
    EXPECT_EQ(ErrorTextWith(0, [&] { found = r.Resolve(dir.Path() + "Sub\\a.ltx"); }), "none");
    EXPECT_EQ(found, file);
    EXPECT_EQ(ErrorTextWith(0, [&] { r.Resolve(dir.Path() + "SUB\\A.LTX"); }), OpenFailureText(dir.Path(), EMFILE));
    EXPECT_EQ(r.Resolve(dir.Path() + "SUB\\A.LTX"), file);
}

// The folder scans (trader files, string tables) list through one function:
// a folder that is not there holds nothing, one that cannot be listed raises.
TEST(WinPath, FolderNamesTellAMissingFolderFromOneThatCannotBeListed)
{
    TempFolder dir;
    dir.WriteBytes("full/b.xml", "");
    dir.WriteBytes("full/a.xml", "");
    const std::string file = dir.WriteBytes("file.xml", "");
    std::vector<std::string> names = FolderNames(dir.Path() + "full");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_TRUE(FolderNames(dir.Path() + "missing").empty());
    EXPECT_TRUE(FolderNames(file).empty());  // a file where a folder should be
    EXPECT_TRUE(FolderNames(file + "/under").empty());

    EXPECT_EQ(ErrorTextWith(0, [&] { FolderNames(dir.Path() + "full"); }), OpenFailureText(dir.Path() + "full", EMFILE));
}

TEST(WinPath, PathKindsOfWhatIsThereAndOfNothing)
{
    TempFolder dir;
    const std::string file = dir.WriteBytes("a/file.ltx", "x");
    std::filesystem::create_symlink("loop", dir.Path() + "loop");
    EXPECT_EQ(PathKind(file), TPathKind::RegularFile);
    EXPECT_EQ(PathKind(dir.Path() + "a"), TPathKind::Folder);
    EXPECT_EQ(PathKind("/dev/null"), TPathKind::Other);
    EXPECT_EQ(PathKind(dir.Path() + "missing.ltx"), TPathKind::Nothing);
    EXPECT_EQ(PathKind(file + "/under.ltx"), TPathKind::Nothing);
    EXPECT_EQ(PathKind(dir.Path() + "loop"), TPathKind::Nothing);  // a link that leads round
    EXPECT_EQ(PathKind(dir.Path() + std::string(300, 'n')), TPathKind::Nothing);
}

TEST(WinPath, PathParts)
{
    EXPECT_EQ(SlashPath("a\\b\\c.ltx"), "a/b/c.ltx");
    EXPECT_EQ(FolderOfPath("c:\\game\\config\\system.ltx"), "c:\\game\\config\\");
    EXPECT_EQ(FolderOfPath("/x/y.ltx"), "/x/");
    EXPECT_EQ(FolderOfPath("c:y.ltx"), "c:");
    EXPECT_EQ(FolderOfPath("y.ltx"), "");
    EXPECT_EQ(NameOfPath("a/b\\c.ltx"), "c.ltx");
    EXPECT_EQ(WithSlash("/x/y"), "/x/y/");
    EXPECT_EQ(WithSlash("/x/y/"), "/x/y/");
    EXPECT_EQ(WithSlash("x\\y\\"), "x\\y\\");  // a game path written with "\"
    EXPECT_EQ(WithSlash(""), "");
}

}  // namespace

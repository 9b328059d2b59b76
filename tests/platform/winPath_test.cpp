#include "platform/winPath.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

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

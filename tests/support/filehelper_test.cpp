// Deleting and renaming over files that may be read-only.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/filehelper.h"

namespace {

namespace fs = std::filesystem;

class FileHelperTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool Exists(const std::string& path)
    {
        return fs::exists(fs::symlink_status(path));
    }
    static void MakeReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }

    QTemporaryDir m_dir;
};

TEST_F(FileHelperTest, DeleteFileForce)
{
    EXPECT_TRUE(DeleteFileForce(PathOf("missing")));
    const std::string file = Write("file", "x");
    EXPECT_TRUE(DeleteFileForce(file + "/below"));  // a file is no folder: nothing there

    const std::string readOnly = Write("read-only", "x");
    MakeReadOnly(readOnly);
    EXPECT_TRUE(DeleteFileForce(readOnly));
    EXPECT_FALSE(Exists(readOnly));

    const std::string link = PathOf("dangling");
    fs::create_symlink(PathOf("nowhere"), link);
    EXPECT_TRUE(DeleteFileForce(link));
    EXPECT_FALSE(Exists(link));

    const std::string folder = PathOf("folder");
    fs::create_directory(folder);
    EXPECT_FALSE(DeleteFileForce(folder));
    EXPECT_TRUE(fs::is_directory(folder));
}

// What cannot be deleted stays exactly as it was: its mode is not loosened
// on the way. A read-only folder in the way, and (for anyone but the
// superuser) a read-only file in a read-only folder.
TEST_F(FileHelperTest, DeleteFileForceThatFailsLeavesTheModeAlone)
{
    const std::string lockedFolder = PathOf("read-only folder");
    fs::create_directory(lockedFolder);
    std::ofstream(lockedFolder + "/inside", std::ios::binary) << "x";
    ::chmod(lockedFolder.c_str(), 0555);
    EXPECT_FALSE(DeleteFileForce(lockedFolder));
    struct stat folderStat{};
    ASSERT_EQ(::stat(lockedFolder.c_str(), &folderStat), 0);
    EXPECT_EQ(folderStat.st_mode & 07777, 0555u);
    ::chmod(lockedFolder.c_str(), 0755);

    if (::geteuid() == 0)
        return;  // the superuser may delete in any folder
    const std::string folder = PathOf("locked");
    fs::create_directory(folder);
    const std::string file = folder + "/read-only";
    std::ofstream(file, std::ios::binary) << "x";
    MakeReadOnly(file);
    ::chmod(folder.c_str(), 0555);
    EXPECT_FALSE(DeleteFileForce(file));
    ::chmod(folder.c_str(), 0755);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Read(file), "x");
}

TEST_F(FileHelperTest, RenameFileForceReplacesAReadOnlyTarget)
{
    const std::string from = Write("system.ltx", "new");
    const std::string to = Write("system.ltx.bak", "old");
    MakeReadOnly(to);
    EXPECT_TRUE(RenameFileForce(from, to));
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(Read(to), "new");
}

TEST_F(FileHelperTest, RenameFileForceOntoAFreeName)
{
    const std::string from = Write("a.prs.tmp", "sets");
    EXPECT_TRUE(RenameFileOver(from, PathOf("a.prs")));
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(Read(PathOf("a.prs")), "sets");
}

TEST_F(FileHelperTest, RenameFileForceOntoItselfDoesNothing)
{
    const std::string file = Write("Data.ltx", "keep");
    EXPECT_TRUE(RenameFileForce(file, file));
    EXPECT_EQ(Read(file), "keep");

    // A second name differing only in case that reaches the same file, as on a
    // case-insensitive file system.
    const std::string alias = PathOf("DATA.ltx");
    fs::create_symlink(file, alias);
    EXPECT_TRUE(RenameFileForce(file, alias));
    EXPECT_EQ(Read(file), "keep");
    EXPECT_TRUE(fs::is_symlink(alias));
}

TEST_F(FileHelperTest, NamesDifferingInCaseAreDifferentFilesHere)
{
    const std::string upper = Write("Data.ltx", "upper");
    const std::string lower = Write("data.ltx", "lower");
    EXPECT_TRUE(RenameFileForce(upper, lower));
    EXPECT_FALSE(Exists(upper));
    EXPECT_EQ(Read(lower), "upper");
}

TEST_F(FileHelperTest, RenameFileForceFailures)
{
    // A missing source leaves the target as it was.
    const std::string target = Write("target", "kept");
    EXPECT_FALSE(RenameFileForce(PathOf("missing"), target));
    EXPECT_EQ(Read(target), "kept");

    const std::string from = Write("file", "x");
    const std::string folder = PathOf("folder");
    fs::create_directory(folder);
    fs::create_directory(folder + "/inside");
    EXPECT_FALSE(RenameFileForce(from, folder));
    EXPECT_EQ(Read(from), "x");
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
}

// When the new ".bak" cannot take its place and the old content cannot go
// back in place of the file either, nothing is lost: the file holds the new
// bytes, the older ".bak" is untouched, and the message says where the old
// content stays.
TEST_F(FileHelperTest, SafeWriteFileThatCannotPutTheOldContentBackKeepsIt)
{
    const std::string file = Write("a.ltx", "old");
    Write("a.ltx.bak", "older");
    int renames = 0;
    SetFileFaultHook([&](TFileStep step, const std::string&) { return step == TFileStep::Rename && ++renames > 1; });
    std::string error;
    const bool saved = SafeWriteFile(file, "new", true, error);
    SetFileFaultHook({});
    EXPECT_FALSE(saved);
    EXPECT_EQ(renames, 3);
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(Read(file + ".bak"), "older");
    EXPECT_EQ(Read(file + ".bak.tmp"), "old");
    EXPECT_FALSE(Exists(file + ".tmp"));
    EXPECT_NE(error.find(file + ".bak.tmp"), std::string::npos) << error;
}

// What a save killed halfway left beside a file, and what finishing it leaves.
TEST_F(FileHelperTest, FinishInterruptedSaveMakesTheLeftoverTheBakOnlyWhereItIsWholeAndThereIsNone)
{
    struct Case {
        const char* name;
        bool bak;        // an older ".bak" is there
        bool tmp;        // the new content still waits in "<file>.tmp": the copy was cut short
        bool becomesBak;
    } cases[] = {
        {"killed between the renames, no .bak", false, false, true},
        {"killed between the renames, an older .bak", true, false, false},
        {"killed copying the old content, no .bak", false, true, false},
        {"killed copying the old content, an older .bak", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto at = [&dir](const char* name) { return dir.filePath(QString::fromUtf8(name)).toStdString(); };
        const std::string file = at("a.ltx");
        std::ofstream(file, std::ios::binary) << "file";
        std::ofstream(at("a.ltx.bak.tmp"), std::ios::binary) << "leftover";
        if (c.bak)
            std::ofstream(at("a.ltx.bak"), std::ios::binary) << "older";
        if (c.tmp)
            std::ofstream(at("a.ltx.tmp"), std::ios::binary) << "new";
        FinishInterruptedSave(file);
        EXPECT_EQ(Read(file), "file");
        EXPECT_FALSE(Exists(at("a.ltx.bak.tmp")));
        EXPECT_EQ(Read(at("a.ltx.bak")), c.becomesBak ? "leftover" : c.bak ? "older" : "");
        EXPECT_EQ(Exists(at("a.ltx.bak")), c.becomesBak || c.bak);
        EXPECT_EQ(Exists(at("a.ltx.tmp")), c.tmp);
    }
}

// Beside the file a link leads to, as the save writes it; a leftover that is
// not a file of ours is left alone.
TEST_F(FileHelperTest, FinishInterruptedSaveFollowsTheFilesLinkAndLeavesOddLeftovers)
{
    const std::string real = Write("real.ltx", "file");
    Write("real.ltx.bak.tmp", "leftover");
    const std::string link = PathOf("link.ltx");
    fs::create_symlink(real, link);
    FinishInterruptedSave(link);
    EXPECT_EQ(Read(real + ".bak"), "leftover");
    EXPECT_FALSE(Exists(real + ".bak.tmp"));
    EXPECT_FALSE(Exists(link + ".bak"));

    const std::string other = Write("other.ltx", "file");
    fs::create_directory(other + ".bak.tmp");
    FinishInterruptedSave(other);
    EXPECT_TRUE(fs::is_directory(other + ".bak.tmp"));
    EXPECT_FALSE(Exists(other + ".bak"));

    const std::string third = Write("third.ltx", "file");
    fs::create_symlink(real, third + ".bak.tmp");
    FinishInterruptedSave(third);
    EXPECT_TRUE(fs::is_symlink(third + ".bak.tmp"));
    EXPECT_FALSE(Exists(third + ".bak"));
    EXPECT_EQ(Read(real), "file");
}

// Nothing left over: nothing changes, and no file is made.
TEST_F(FileHelperTest, FinishInterruptedSaveWithoutALeftoverDoesNothing)
{
    const std::string file = Write("a.ltx", "file");
    Write("a.ltx.bak", "older");
    FinishInterruptedSave(file);
    FinishInterruptedSave(PathOf("missing.ltx"));
    EXPECT_EQ(Read(file), "file");
    EXPECT_EQ(Read(file + ".bak"), "older");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path().toStdString()), fs::directory_iterator()), 2);
}

TEST_F(FileHelperTest, IsFileWritable)
{
    const std::string file = Write("file", "x");
    EXPECT_TRUE(IsFileWritable(file));
    EXPECT_EQ(Read(file), "x");  // opening changes nothing
    EXPECT_FALSE(IsFileWritable(PathOf("missing")));
    EXPECT_FALSE(IsFileWritable(m_dir.path().toStdString()));

    const std::string readOnly = Write("read-only", "x");
    MakeReadOnly(readOnly);
    if (::geteuid() != 0) {  // the superuser may write any file
        EXPECT_FALSE(IsFileWritable(readOnly));
    }
}

}  // namespace

/*
 * Checks the in-memory INI file against real files in a temporary folder. Unknown lines survive
 * byte for byte, sections and keys match whatever their letter case, and numbers and flags fall
 * back to their default. UpdateFile writes CR LF lines and, when it fails, leaves the old file
 * alone and keeps the changes unsaved. It also covers the shared instance per file and Refresh,
 * which rereads only while no change is unsaved. Each test builds its file with WriteAll under the
 * fixture's folder and then opens a TMemIniFile on it.
 */
#include <gtest/gtest.h>

#include "common/DescriptorLimit.h"
#include "common/ReadAll.h"
#include "platform/iniFile.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Binary mode lets the given line ends reach the disk unchanged; the temporary stream is closed,
// and so flushed, before the statement ends.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class IniFileTest : public ::testing::Test {
protected:
    // Joins a name onto the fixture's temporary folder, which is removed with everything in it
    // when the fixture is destroyed.
    std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(IniFileTest, RewritingOneSectionKeepsEveryOtherByte)
{
    // These lines must come back unchanged after another section is rewritten, including a
    // comment, a line without "=" and high bytes.
    const std::string other =
        "[Unknown]\r\n"
        "list=a, b,c\r\n"
        "expr=x=y+1\r\n"
        "quoted=\"q\" 'r'\r\n"
        "spaced= both ends \r\n"
        "; a comment\r\n"
        "odd line without equals\r\n"
        "name=\xCF\xF0\xE8\xE2\xE5\xF2\r\n";
    const std::string path = Path("keep.ini");
    WriteAll(path, other + "\r\n[Mine]\r\nk=1\r\n");

    TMemIniFile ini(path);
    // Only the first "=" splits key from value, so "x=y+1" is the whole value; quotes and the
    // blanks at both ends stay part of it.
    EXPECT_EQ(ini.ReadString("Unknown", "expr", ""), "x=y+1");
    EXPECT_EQ(ini.ReadString("Unknown", "quoted", ""), "\"q\" 'r'");
    EXPECT_EQ(ini.ReadString("Unknown", "spaced", ""), " both ends ");
    // Erasing and then writing the section leaves one section with the new key, and the comma in
    // "2,3" is written as it is.
    ini.EraseSection("Mine");
    ini.WriteString("Mine", "k", "2,3");
    ASSERT_TRUE(ini.UpdateFile());

    EXPECT_EQ(ReadAll(path), other + "\r\n[Mine]\r\nk=2,3\r\n");
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreLetterCase)
{
    TMemIniFile ini(Path("case.ini"));
    ini.WriteString("Main \xD4\xEE\xF0\xEC\xE0", "Width", "10");  // "Форма" in Windows-1251
    // The lookup finds the value although section and key were written with other bytes.
    EXPECT_EQ(ini.ReadString("MAIN \xF4\xEE\xF0\xEC\xE0", "wIDTH", "-"), "10");
    // A write under yet another spelling replaces the value instead of adding a second section or
    // key.
    ini.WriteString("main \xD4\xCE\xD0\xCC\xC0", "WIDTH", "20");
    EXPECT_EQ(ini.ReadSections().size(), 1u);
    // The key keeps the spelling of its first write.
    EXPECT_EQ(ini.ReadSection("Main \xD4\xEE\xF0\xEC\xE0"), std::vector<std::string>{"Width"});
    EXPECT_EQ(ini.ReadInteger("main \xF4\xEE\xF0\xEC\xE0", "width", 0), 20);
}

TEST_F(IniFileTest, NumbersAndFlagsFallBackToTheirDefault)
{
    const std::string path = Path("num.ini");
    // These lines end in LF alone, which the reader accepts as well.
    WriteAll(path, "[S]\nn=42\nhex=$1F\nbad=4x\non=1\noff=0\nword=true\n");
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "n", -1), 42);
    // The "$" prefix reads as hexadecimal, so 1F gives 31; "4x" below is no whole number, so the
    // default -1 comes back.
    EXPECT_EQ(ini.ReadInteger("S", "hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("S", "bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("S", "missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "on", false));
    EXPECT_FALSE(ini.ReadBool("S", "off", true));
    // "true" is neither 1 nor 0, so ReadBool returns whichever default it is given, as this line
    // and the next show.
    EXPECT_TRUE(ini.ReadBool("S", "word", true));
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopyAndWriteUsesCrLf)
{
    const std::string path = Path("dup.ini");
    // "A" and "a" are one section in two copies, with "b" between them.
    WriteAll(path, "[A]\nx=1\n[b]\ny=2\n[a]\nz=3\n");
    TMemIniFile ini(path);
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("a"));
    // Deleting b's only key keeps the section; the written file keeps its first spelling "b" and
    // ends every line in CR LF.
    ini.DeleteKey("B", "Y");
    ini.WriteString("B", "w", "v");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadAll(path), "[b]\r\nw=v\r\n");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndFailedWriteKeepsTheOldFile)
{
    // The folder "none" does not exist, so the read finds no sections and UpdateFile cannot create
    // the file.
    TMemIniFile missing(Path("none/x.ini"));
    EXPECT_TRUE(missing.ReadSections().empty());
    missing.WriteString("S", "k", "v");
    EXPECT_FALSE(missing.UpdateFile());
    // A failed UpdateFile keeps the changes marked as unsaved.
    EXPECT_TRUE(missing.Modified());

    // A folder in place of the file: the write fails and the folder stays.
    const std::string blocked = Path("blocked.ini");
    std::filesystem::create_directory(blocked);
    TMemIniFile ini(blocked);
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

// A settings file that is there but could not be read (here: no descriptor
// left to open it with) is no missing one: the settings written meanwhile
// never replace what it holds, and a later look reads it.
TEST_F(IniFileTest, AFileThatCouldNotBeReadIsNeverWrittenOver)
{
    const std::string path = Path("unread.ini");
    WriteAll(path, "[Form]\nLeft=10\n");
    std::unique_ptr<TMemIniFile> ini = std::make_unique<TMemIniFile>(path);
    EXPECT_EQ(ini->ReadInteger("Form", "Left", 0), 10);
    // This instance is built while the file cannot be opened, so it starts with no sections.
    EXPECT_EQ(ErrorTextWith(0, [&] { ini = std::make_unique<TMemIniFile>(path); }), "none");
    EXPECT_TRUE(ini->ReadSections().empty());
    // Refresh reads the file that is now reachable and returns true because the content changed.
    EXPECT_TRUE(ini->Refresh());
    EXPECT_EQ(ini->ReadInteger("Form", "Left", 0), 10);

    EXPECT_EQ(ErrorTextWith(0, [&] { ini = std::make_unique<TMemIniFile>(path); }), "none");
    ini->WriteString("Other", "k", "v");
    // The write is refused, and the file keeps its bytes, LF ends and all.
    EXPECT_FALSE(ini->UpdateFile());
    EXPECT_EQ(ReadAll(path), "[Form]\nLeft=10\n");
}

TEST_F(IniFileTest, SharedInstanceIsOnePerFileWhateverTheExtensionCase)
{
    const std::string lower = Path("Prog.ini");
    // Two spellings of the extension give one pointer; another base name gives another one.
    auto a = TMemIniFile::Shared(lower);
    auto b = TMemIniFile::Shared(Path("Prog.INI"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, TMemIniFile::Shared(Path("Other.ini")));

    // Two writers through the shared instance: neither loses the other's section.
    a->WriteString("History", "count", "1");
    b->WriteString("Frame", "edt.Text", "abc");
    ASSERT_TRUE(a->UpdateFile());
    TMemIniFile check(lower);
    EXPECT_EQ(check.ReadString("History", "count", ""), "1");
    EXPECT_EQ(check.ReadString("Frame", "edt.Text", ""), "abc");
}

TEST_F(IniFileTest, SharedInstanceUsesTheSpellingOnDisk)
{
    WriteAll(Path("Tool.INI"), "[S]\nk=v\n");
    // Asked for with a lower-case extension, the shared instance takes the name as it is on disk.
    auto ini = TMemIniFile::Shared(Path("Tool.ini"));
    EXPECT_EQ(ini->FileName(), Path("Tool.INI"));
    EXPECT_EQ(ini->ReadString("S", "k", ""), "v");
}

TEST_F(IniFileTest, RefreshRereadsAnotherWritersChangesButNeverDropsUnsavedOnes)
{
    const std::string path = Path("refresh.ini");
    WriteAll(path, "[S]\nk=1\n");
    TMemIniFile ini(path);
    // The file is unchanged since it was read, so Refresh returns false.
    EXPECT_FALSE(ini.Refresh());

    WriteAll(path, "[S]\nk=22\n");
    // After another writer changes the file, Refresh rereads it and returns true.
    EXPECT_TRUE(ini.Refresh());
    EXPECT_EQ(ini.ReadString("S", "k", ""), "22");

    ini.WriteString("S", "mine", "x");
    WriteAll(path, "[S]\nk=333\n");
    // With a change unsaved, Refresh neither rereads nor drops it and returns false.
    EXPECT_FALSE(ini.Refresh());
    EXPECT_EQ(ini.ReadString("S", "mine", ""), "x");
}

// The settings file reached through a symbolic link is written in place
// through it; a temporary file left over from a crash is never written through.
TEST_F(IniFileTest, AFileBehindALinkIsWrittenThroughTheLink)
{
    // The real file sits in a second folder, so the link is the only path to it from the fixture's
    // folder.
    QTemporaryDir elsewhere;
    const std::string real = elsewhere.path().toStdString() + "/real.ini";
    const std::string victim = elsewhere.path().toStdString() + "/victim";
    WriteAll(real, "[S]\r\nk=1\r\n");
    WriteAll(victim, "keep me");
    const std::string link = Path("linked.ini");
    std::filesystem::create_symlink(real, link);
    // A link with the temporary file's name points at victim; writing must not follow it.
    std::filesystem::create_symlink(victim, real + ".tmp");

    TMemIniFile ini(link);
    ini.WriteString("S", "k", "2");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "[S]\r\nk=2\r\n");
    EXPECT_EQ(ReadAll(victim), "keep me");
    // symlink_status looks at the link itself, so this checks that the leftover link is gone, not
    // merely dangling.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(real + ".tmp")));
}

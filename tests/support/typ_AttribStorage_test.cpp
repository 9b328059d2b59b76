/*
 * Tests TAttribStorage, which keeps a short history of values per key in an INI file. Each key
 * gets its own section named from a digest of the key with Latin letters lowered, so keys that
 * differ only in Latin case share one section. AddValue refuses empty input, values already stored
 * ignoring case, and files it cannot write, and returns true only when it stored. It keeps the
 * eight newest values as count plus val_0 (oldest) to val_N, while ReadValues appends them newest
 * first to the caller's list.
 */
#include <gtest/gtest.h>

#include "common/ReadAll.h"
#include "platform/iniFile.h"
#include "support/typ_AttribStorage.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

class AttribStorageTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    // Starts from an empty vector, so the result holds only what ReadValues appends.
    std::vector<std::string> Read(TAttribStorage& s, const std::string& key)
    {
        std::vector<std::string> v;
        s.ReadValues(key, v);
        return v;
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST(AttribStorageSection, NameIsADigestOfTheKeyWithLatinLettersLowered)
{
    const std::string name = TAttribStorage::SectionName("hit_power;k_ap;cost");
    // "frm_" followed by 32 uppercase hex digits.
    EXPECT_TRUE(std::regex_match(name, std::regex("frm_[0-9A-F]{32}"))) << name;
    // Pinned so that histories keep their sections from run to run.
    EXPECT_EQ(name, "frm_F83BA686AA3C944B5981931D944FC634");
    // Only Latin letters are lowered, so these keys map to the same section.
    EXPECT_EQ(TAttribStorage::SectionName("Hit_Power;K_AP;Cost"), name);
    EXPECT_EQ(TAttribStorage::SectionName("Abc"), TAttribStorage::SectionName("abc"));
    // Cyrillic "А" and "а" in Windows-1251 are different keys.
    EXPECT_NE(TAttribStorage::SectionName("\xC0"), TAttribStorage::SectionName("\xE0"));
}

TEST_F(AttribStorageTest, EmptyKeyOrValueWritesNothing)
{
    TAttribStorage s(Path("h.ini"));
    // Both return false, and the file is never created.
    EXPECT_FALSE(s.AddValue("", "x"));
    EXPECT_FALSE(s.AddValue("k", ""));
    EXPECT_FALSE(std::filesystem::exists(Path("h.ini")));
}

TEST_F(AttribStorageTest, KeepsTheEightNewestValuesNewestFirst)
{
    TAttribStorage s(Path("h.ini"));
    // Nine adds into eight slots: f1, the oldest, is dropped.
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(s.AddValue("k", "f" + std::to_string(i)));

    TMemIniFile ini(Path("h.ini"));
    const std::string section = TAttribStorage::SectionName("k");
    EXPECT_EQ(ini.ReadString(section, "count", ""), "8");
    EXPECT_EQ(ini.ReadString(section, "val_0", ""), "f2");
    EXPECT_EQ(ini.ReadString(section, "val_7", ""), "f9");
    // 9 keys: count and val_0 to val_7.
    EXPECT_EQ(ini.ReadSection(section).size(), 9u);

    std::vector<std::string> values{"earlier"};
    // "K" finds the section of "k", and the values are appended after "earlier", not put in its
    // place.
    s.ReadValues("K", values);
    EXPECT_EQ(values, (std::vector<std::string>{"earlier", "f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2"}));
}

TEST_F(AttribStorageTest, AValueAlreadyStoredIgnoringCaseLeavesTheFileAlone)
{
    TAttribStorage s(Path("h.ini"));
    ASSERT_TRUE(s.AddValue("k", "sin(x)"));
    ASSERT_TRUE(s.AddValue("k", "cost"));
    const std::string before = ReadAll(Path("h.ini"));
    // The duplicate returns false, and the file's bytes stay the same.
    EXPECT_FALSE(s.AddValue("k", "SIN(X)"));
    EXPECT_EQ(ReadAll(Path("h.ini")), before);
    EXPECT_EQ(Read(s, "k"), (std::vector<std::string>{"cost", "sin(x)"}));
    EXPECT_TRUE(Read(s, "never stored").empty());
}

TEST_F(AttribStorageTest, GapsAreSkippedAndTheNextAddRenumbers)
{
    const std::string section = TAttribStorage::SectionName("k");
    {
        // count is 5, val_1 is empty, val_2 and val_4 are missing, and val_5 lies past the count.
        std::ofstream(Path("h.ini"), std::ios::binary)
            << "[Other]\r\nkeep=a,b=\"c\"\r\n\r\n[" << section << "]\r\ncount=5\r\nval_0=a\r\nval_1=\r\nval_3=d\r\nval_5=beyond\r\n";
    }
    TAttribStorage s(Path("h.ini"));
    // Only val_3 and val_0 hold values, read newest first. The empty val_1 and val_5 beyond the
    // count are left out.
    EXPECT_EQ(Read(s, "k"), (std::vector<std::string>{"d", "a"}));
    // The rewrite renumbers from 0: a, d, e become val_0 to val_2 with count 3, and val_5 is gone.
    ASSERT_TRUE(s.AddValue("k", "e"));

    TMemIniFile ini(Path("h.ini"));
    EXPECT_EQ(ini.ReadSection(section), (std::vector<std::string>{"count", "val_0", "val_1", "val_2"}));
    EXPECT_EQ(ini.ReadString(section, "count", ""), "3");
    EXPECT_EQ(ini.ReadString(section, "val_1", ""), "d");
    EXPECT_EQ(ini.ReadString(section, "val_2", ""), "e");
    // The first 25 bytes are the whole [Other] section, which must come through byte for byte.
    EXPECT_EQ(ReadAll(Path("h.ini")).substr(0, 25), "[Other]\r\nkeep=a,b=\"c\"\r\n\r\n");
}

TEST_F(AttribStorageTest, AHugeCountDoesNotStall)
{
    const std::string section = TAttribStorage::SectionName("k");
    // The count says 2000000000 but only val_0 exists; the read must still finish and give just
    // that one value.
    std::ofstream(Path("h.ini"), std::ios::binary) << "[" << section << "]\r\ncount=2000000000\r\nval_0=a\r\n";
    TAttribStorage s(Path("h.ini"));
    EXPECT_EQ(Read(s, "k"), std::vector<std::string>{"a"});
}

TEST_F(AttribStorageTest, AFileThatCannotBeWrittenIsNotReportedAsStored)
{
    // The folder is missing, so the write fails and AddValue returns false.
    TAttribStorage s(Path("missing-folder/h.ini"));
    EXPECT_FALSE(s.AddValue("k", "v"));
}

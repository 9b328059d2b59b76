/*
 * Tests the program's identity and the environment helpers: paths from the program file keep their
 * case while the product name is lowered and used in the registry key, and settings files are
 * placed beside the program. Further tests cover the name registry's ids, time format strings
 * built from clock conventions, setting file attributes and times, and finding the documents and
 * profile folders from the environment or the user-dirs file. EnvScope sets variables for one test
 * case and puts them back when it leaves scope.
 */
#include <gtest/gtest.h>

#include "platform/besideProgram.h"
#include "support/AppPath.h"
#include "support/RegNameG.h"
#include "support/appNameConst.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Environment variables set for one test and put back after it.
class EnvScope {
public:
    // Saves the current value, or its absence, before each change; a nullopt value unsets the
    // variable.
    void Set(const char* name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        // Restores in reverse, so a name set twice ends with the value it had before the first
        // Set. Only the pointer to the name is kept, so it must outlive the scope, as string
        // literals do.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

}  // namespace

TEST(AppPath, IdentityKeepsTheRealCaseOfPathsAndLowersOnlyTheProductName)
{
    TAppName app("/opt/My Tools/Editor.EXE");
    EXPECT_EQ(app.ExeName(), "/opt/My Tools/Editor.EXE");
    EXPECT_EQ(app.AppFolder(), "/opt/My Tools/");
    EXPECT_EQ(app.ProductName(), "editor");
    EXPECT_EQ(app.RegistryKey(), "Software\\Brenk\\editor\\");
    // AppFile and IniFileName build on BesideProgramFolder rather than on the folder of the given
    // path. The ini name keeps the program name's case and swaps its extension for ".INI".
    EXPECT_EQ(app.AppFile("Debug_Log.ini"), BesideProgramFolder() + "Debug_Log.ini");
    EXPECT_EQ(app.IniFileName(), BesideProgramFolder() + "Editor.INI");

    TAppName linux("/usr/local/bin/VarnockEditor");
    EXPECT_EQ(linux.ProductName(), "varnockeditor");
    // A program name without an extension gets ".INI" appended.
    EXPECT_EQ(linux.IniFileName(), BesideProgramFolder() + "VarnockEditor.INI");
}

TEST(AppPath, DefaultFormPlacementKeyFollowsTheRunningProgram)
{
    // AppName() describes the running test program, so its product name is that file's lowered
    // name.
    EXPECT_EQ(AppName().ExeName(), ProgramFilePath());
    EXPECT_EQ(AppName().ProductName(), "tests_support");
    EXPECT_EQ(DefaultFormPlacementKey(), "Software\\Brenk\\tests_support\\Form_Placement");
}

TEST(AppPath, MakersNameIsTheFirstEntryOfTheNameRegistryAndTheOtherNamesAreUnset)
{
    EXPECT_EQ(CompanyNameID, 0);
    EXPECT_EQ(GlobalNameRegistry().GetName(CompanyNameID), "Brenk");
    // Every id other than the maker's is -1, meaning unset, so the product name falls back to the
    // program file.
    EXPECT_EQ(ProductNameID, -1);
    EXPECT_EQ(LegacyProductNameID, -1);
    for (int id : OtherAppNameIDs)
        EXPECT_EQ(id, -1);
    // So the program file names the product.
    EXPECT_EQ(TAppName("/opt/Editor.EXE").ProductName(), "editor");
}

TEST(AppPath, TimeFormatsFollowTheClockConventions)
{
    struct Case {
        bool leadingZero, twelveHour, markerFirst;
        const char* shortFormat;
        const char* longFormat;
    } const cases[] = {
        {false, true, false, "h:mm AMPM", "h:mm:ss AMPM"},
        {true, true, false, "hh:mm AMPM", "hh:mm:ss AMPM"},
        {true, true, true, "AMPM hh:mm", "AMPM hh:mm:ss"},
        {true, false, true, "hh:mm", "hh:mm:ss"},
        {false, false, false, "h:mm", "h:mm:ss"},
    };
    for (const auto& c : cases) {
        std::string s, l;
        MakeTimeFormats(c.leadingZero, c.twelveHour, c.markerFirst, s, l);
        EXPECT_EQ(s, c.shortFormat);
        EXPECT_EQ(l, c.longFormat);
    }
    const TFormatSettings& fs = LocaleFormatSettings();
    // The list separator is ";" where the decimal separator is "," and "," otherwise, so the two
    // never clash.
    EXPECT_EQ(fs.ListSeparator, fs.DecimalSeparator == ',' ? ';' : ',');
}

TEST(AppPath, SetFileInfoAttributesAndTimes)
{
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/f.txt";
    std::ofstream(file) << "x";

    EXPECT_FALSE(SetFileInfo(file + ".missing", fiAttributes, faNormal));
    EXPECT_FALSE(SetFileInfo(file + ".missing", fiWriteUTC, 45000));

    struct stat st {};
    ASSERT_TRUE(SetFileInfo(file, fiAttributes, faReadOnly));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Read-only clears all three write bits (0222); faNormal gives the owner's write bit back.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(SetFileInfo(file, fiAttributes, faNormal));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);

    // 2000-01-01 00:00 UTC is day 36526.
    ASSERT_TRUE(SetFileInfo(file, fiWriteUTC, 36526.0));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Day 36526 minus the 25569 days before stat's time zero leaves 10957 days, and 10957 × 86400
    // = 946684800 seconds.
    EXPECT_EQ(st.st_mtime, 946684800);
    // The creation time cannot be set here, so the call reports failure.
    EXPECT_FALSE(SetFileInfo(file, fiCreationUTC, 36526.0));
}

TEST(AppPath, DocumentsFolderComesFromTheUserDirsFileUnlessTheEnvironmentNamesOne)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    const std::string config = home + "/config";
    ::mkdir(config.c_str(), 0700);
    struct Case {
        const char* name;
        std::optional<std::string> home;
        std::optional<std::string> envDocuments;
        std::optional<std::string> userDirs;  // the file's text; nullopt: no file
        std::string documents;
        std::string profile;
    };
    const Case cases[] = {
        {"no user-dirs file", home, std::nullopt, std::nullopt, home + "/Documents/", home + "/"},
        {"a folder under $HOME", home, std::nullopt,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/\xD0\x94\xD0\xBE\xD0\xBA\"\n",
         home + "/\xD0\x94\xD0\xBE\xD0\xBA/", home + "/"},
        {"an absolute folder", home, std::nullopt, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/srv/papers/", "/srv/"},
        {"a relative folder is no folder", home, std::nullopt, "XDG_DOCUMENTS_DIR=\"papers\"\n", home + "/Documents/",
         home + "/"},
        {"the environment first", home, "/env/papers", "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/env/papers/", "/env/"},
        {"no home", std::nullopt, std::nullopt, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case so one case's file cannot leak into the next.
        std::remove((config + "/user-dirs.dirs").c_str());
        if (c.userDirs)
            std::ofstream(config + "/user-dirs.dirs", std::ios::binary) << *c.userDirs;
        EnvScope env;
        env.Set("HOME", c.home);
        env.Set("XDG_CONFIG_HOME", config);
        env.Set("XDG_DOCUMENTS_DIR", c.envDocuments);
        // The profile folder is the parent of the documents folder: "/srv/papers/" gives "/srv/".
        // A relative path is rejected in favour of HOME plus "/Documents/", and with HOME unset
        // both folders are empty.
        EXPECT_EQ(AppName().MyDocumentsFolder(), c.documents);
        EXPECT_EQ(AppName().UserProfileFolder(), c.profile);
    }
}

// Where the program's own settings live: the user's configuration folder, so a
// rebuilt program in another folder finds them again; a copy of a file beside
// the executable (a portable installation) is used in place.
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "model/typ_ParamSetStorage.h"
#include "platform/besideProgram.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/typ_sysFlags.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

const char* const kSection = "RAzedezoDivoViriDoviZE";

// The real rule for one test: no test folder override, the user's
// configuration home inside `home`, and a program file of our choosing.
class RealSettingsRule {
public:
    explicit RealSettingsRule(const TempFolder& home)
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            const char* old = std::getenv(name);
            m_oldEnv.push_back({name, old != nullptr, old ? old : ""});
        }
        ::setenv("XDG_CONFIG_HOME", (home.Path() + "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home.Path() + "state").c_str(), 1);
    }
    ~RealSettingsRule()
    {
        for (const auto& e : m_oldEnv) {
            if (e.had)
                ::setenv(e.name, e.value.c_str(), 1);
            else
                ::unsetenv(e.name);
        }
    }
    // The program file as built into `buildFolder`.
    std::string BuildInto(const std::string& buildFolder)
    {
        std::filesystem::create_directories(buildFolder);
        const std::string exe = buildFolder + "/VrnkEditor";
        m_place = TGivenProgramPlace("", exe);
        return exe;
    }

private:
    struct SavedVariable {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<SavedVariable> m_oldEnv;
    TGivenProgramPlace m_place{""};
    ProgramPlaceOverride m_usePlace{m_place};
};

}  // namespace

TEST(SettingsLocation, ARebuiltProgramInANewFolderKeepsItsSettingsAndParameterSets)
{
    TempFolder home;
    RealSettingsRule rule(home);
    const std::string userFolder = home.Path() + "config/Brenk/vrnkeditor/";

    // The first build writes its INI file and its parameter sets.
    const std::string firstBuild = home.Path() + "build-release/src/app";
    TAppName first(rule.BuildInto(firstBuild));
    {
        TMemIniFile ini(first.IniFileName());
        ini.WriteString(kSection, "pnlGamedata.Caption", "/games/varnock/");
        ASSERT_TRUE(ini.UpdateFile());
        TParamSetStorage sets;
        sets.SetSelected("hit_power", 1, true);
        ASSERT_TRUE(sets.SetDescription("hit_power", "Damage", 1));
        sets.Save();
    }
    EXPECT_EQ(first.IniFileName(), userFolder + "VrnkEditor.INI");
    EXPECT_EQ(TParamSetStorage::GetFileName(), userFolder + "VrnkEditor.prs");
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "VrnkEditor.INI"));
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "VrnkEditor.prs"));
    EXPECT_FALSE(std::filesystem::exists(firstBuild + "/VrnkEditor.INI"));
    EXPECT_FALSE(std::filesystem::exists(firstBuild + "/VrnkEditor.prs"));

    // The build folder goes; a new build elsewhere finds everything again.
    std::filesystem::remove_all(home.Path() + "build-release");
    TAppName second(rule.BuildInto(home.Path() + "elsewhere/bin"));
    EXPECT_EQ(TMemIniFile(second.IniFileName()).ReadString(kSection, "pnlGamedata.Caption", ""), "/games/varnock/");
    TParamSetStorage sets;
    sets.Load();
    EXPECT_TRUE(sets.IsSelected("hit_power", 1));
    EXPECT_EQ(sets.GetDescription("hit_power", 1), "Damage");
}

TEST(SettingsLocation, FilesAlreadyBesideTheExecutableAreAPortableCopyUsedInPlace)
{
    TempFolder home;
    RealSettingsRule rule(home);
    const std::string exe = rule.BuildInto(home.Path() + "portable");
    const std::string ini = home.WriteBytes("portable/VrnkEditor.INI", "[RAzedezoDivoViriDoviZE]\r\nrbList.Checked=1\r\n");
    const std::string prs = home.WriteBytes("portable/VrnkEditor.prs", "");

    TAppName app(exe);
    EXPECT_EQ(app.IniFileName(), ini);
    EXPECT_EQ(TParamSetStorage::GetFileName(), prs);
    // A file that is not there goes to the user's folder; the error log to the
    // user's state folder.
    EXPECT_EQ(app.AppFile("debug_log.ini"), home.Path() + "config/Brenk/vrnkeditor/debug_log.ini");
    EXPECT_EQ(TSystemFlags().GetLogPath(), home.Path() + "state/Brenk/vrnkeditor/");
}

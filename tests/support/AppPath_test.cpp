#include <gtest/gtest.h>

#include "platform/besideProgram.h"
#include "support/AppPath.h"
#include "support/RegNameG.h"
#include "support/appNameConst.h"

#include <QTemporaryDir>

#include <fstream>
#include <sys/stat.h>

TEST(AppPath, IdentityKeepsTheRealCaseOfPathsAndLowersOnlyTheProductName)
{
    TAppName app("/opt/My Tools/Editor.EXE");
    EXPECT_EQ(app.ExeName(), "/opt/My Tools/Editor.EXE");
    EXPECT_EQ(app.AppFolder(), "/opt/My Tools/");
    EXPECT_EQ(app.ProductName(), "editor");
    EXPECT_EQ(app.RegistryKey(), "Software\\Brenk\\editor\\");
    EXPECT_EQ(app.AppFile("Debug_Log.ini"), BesideProgramFolder() + "Debug_Log.ini");
    EXPECT_EQ(app.IniFileName(), BesideProgramFolder() + "Editor.INI");

    TAppName linux("/usr/local/bin/VarnockEditor");
    EXPECT_EQ(linux.ProductName(), "varnockeditor");
    EXPECT_EQ(linux.IniFileName(), BesideProgramFolder() + "VarnockEditor.INI");
}

TEST(AppPath, DefaultFormPlacementKeyFollowsTheRunningProgram)
{
    EXPECT_EQ(AppName().ExeName(), ProgramFilePath());
    EXPECT_EQ(AppName().ProductName(), "tests_support");
    EXPECT_EQ(DefaultFormPlacementKey(), "Software\\Brenk\\tests_support\\Form_Placement");
}

TEST(AppPath, MakersNameIsTheFirstEntryOfTheNameRegistryAndTheOtherNamesAreUnset)
{
    EXPECT_EQ(CompanyNameID, 0);
    EXPECT_EQ(GlobalNameRegistry().GetName(CompanyNameID), "Brenk");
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
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(SetFileInfo(file, fiAttributes, faNormal));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);

    // 2000-01-01 00:00 UTC is day 36526.
    ASSERT_TRUE(SetFileInfo(file, fiWriteUTC, 36526.0));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 946684800);
    EXPECT_FALSE(SetFileInfo(file, fiCreationUTC, 36526.0));
}

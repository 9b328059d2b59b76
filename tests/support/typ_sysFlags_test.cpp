/*
 * Tests TSystemFlags and the error log it drives. SystemFlags() returns one shared instance whose
 * settings come from debug_log.ini beside the program. Load reads that file without writing it,
 * matching the section and key names regardless of case. ExceptionLog and EStackTrace wrap an
 * exception, add a context line at each wrap, and write to the error log at logPath only while
 * logEnabled is set. An EAbort passes through unlogged.
 */
#include <gtest/gtest.h>

#include "common/ReadAll.h"
#include "platform/besideProgram.h"
#include "support/Errlog.h"
#include "support/typ_sysFlags.h"

#include <QTemporaryDir>

#include <fstream>

TEST(SystemFlags, SettingsFileIsReadOnceAndOnlyRead)
{
    // No debug_log.ini beside the program: every flag off, log in the state folder.
    TSystemFlags& flags = SystemFlags();
    // These defaults hold only when no debug_log.ini sits beside the test program.
    EXPECT_FALSE(flags.logEnabled);
    EXPECT_FALSE(flags.logElapsed);
    EXPECT_EQ(flags.GetLogPath(), UserStateFolder());
    EXPECT_EQ(flags.GetLogFileName(), "error.log");

    QTemporaryDir dir;
    const std::string ini = dir.path().toStdString() + "/debug_log.ini";
    // LOGENABLED in capitals is still read, logTasks=7 counts as on, and the absent logCodesite
    // stays off. The value ERR for logPath leaves the path at the state folder.
    std::ofstream(ini) << "[settings]\nLOGENABLED=1\nlogGDI=0\nlogTasks=7\nlogPath=ERR\n";
    TSystemFlags read;
    read.Load(ini);
    EXPECT_TRUE(read.logEnabled);
    EXPECT_FALSE(read.logGDI);
    EXPECT_TRUE(read.logTasks);
    EXPECT_FALSE(read.logCodesite);
    EXPECT_EQ(read.logPath, UserStateFolder());

    // The section written as [Settings] matches just as [settings] did, and an absolute logPath is
    // taken as it stands.
    std::ofstream(ini) << "[Settings]\nlogPath=/var/tmp/Logs/\n";
    const std::string before = ReadAll(ini);
    TSystemFlags withPath;
    withPath.Load(ini);
    withPath.StoreErrLogSettings();
    EXPECT_EQ(withPath.GetLogPath(), "/var/tmp/Logs/");
    // StoreErrLogSettings leaves debug_log.ini byte for byte as it was.
    EXPECT_EQ(ReadAll(ini), before);
}

TEST(SystemFlags, ErrorLogGetsOneHeaderAndALineForEachWrap)
{
    QTemporaryDir dir;
    TSystemFlags& flags = SystemFlags();
    // These change the shared instance, and later lines rely on this log folder.
    flags.logEnabled = true;
    flags.logPath = dir.path().toStdString() + "/";
    const std::string log = flags.logPath + flags.LogFileName;

    const std::runtime_error original("boom");
    const ExceptionLog first(original, "in LoadData");
    const ExceptionLog second(first, "in PostAllFrames");
    // what() is "class: message", then each context, all joined by CRLF, and the second wrap keeps
    // the first one's lines.
    EXPECT_EQ(std::string(first.what()), "std::runtime_error: boom\r\nin LoadData");
    EXPECT_EQ(std::string(second.what()), "std::runtime_error: boom\r\nin LoadData\r\nin PostAllFrames");

    const std::string text = ReadAll(log);
    EXPECT_EQ(text.rfind("The Following Exception Occured at ", 0), 0u) << text;
    // One header, then the message, then each context line in order.
    EXPECT_NE(text.find("\r\nboom\r\n<0><0><0>\r\nin LoadData\r\nin PostAllFrames\r\n"), std::string::npos) << text;

    // An abort passes on as an abort with its message and is not logged.
    EXPECT_THROW(
        {
            try {
                // Wrapping an EAbort raises an EAbort with the same message instead of logging it.
                ExceptionLog wrapped(EAbort("quiet"), "nowhere");
            } catch (const EAbort& e) {
                EXPECT_STREQ(e.what(), "quiet");
                throw;
            }
        },
        EAbort);
    EXPECT_EQ(ReadAll(log), text);

    // Through any number of wraps, InnerClass and InnerMessage stay those of the innermost
    // exception.
    const EStackTrace inner(std::logic_error("deep"), "one");
    const EStackTrace outer(inner, "two");
    EXPECT_EQ(outer.InnerClass, "std::logic_error");
    EXPECT_EQ(outer.InnerMessage, "deep");
    EXPECT_EQ(std::string(outer.what()), "std::logic_error: deep\r\none\r\ntwo");

    flags.logEnabled = false;
    // With logging off, the new context "off" never reaches the log.
    const ExceptionLog quiet(original, "off");
    EXPECT_EQ(ReadAll(log).find("off"), std::string::npos);
}

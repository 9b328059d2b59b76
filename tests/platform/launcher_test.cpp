// The replaceable launcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RecordingLauncher.h"
#include "platform/launcher.h"

namespace {

using Args = std::vector<std::string>;

TEST(LauncherTest, OverrideIsInForceForItsLifetimeAndNests)
{
    // With no override in force, Launcher() gives the real launcher; its address is kept to check
    // it comes back once both overrides end.
    ILauncher* real = &Launcher();
    RecordingLauncher outer;
    {
        LauncherOverride outerGuard(outer);
        EXPECT_EQ(&Launcher(), &outer);
        RecordingLauncher inner;
        {
            LauncherOverride innerGuard(inner);
            EXPECT_EQ(&Launcher(), &inner);
        }
        // Leaving the inner scope restores the outer override, not the real launcher.
        EXPECT_EQ(&Launcher(), &outer);
    }
    EXPECT_EQ(&Launcher(), real);
}

TEST(LauncherTest, RecordingLauncherKeepsEachRequestAndAnswersAsSet)
{
    RecordingLauncher launcher;
    LauncherOverride guard(launcher);
    EXPECT_TRUE(Launcher().StartProgram("editor", {"a b.txt", "--x"}));
    // OpenResult sets what the recorder passes to the callback; the callback has run by the time
    // OpenWithDefaultProgram returns.
    launcher.OpenResult = false;
    std::vector<bool> opened;
    Launcher().OpenWithDefaultProgram("/tmp/t.csv", [&](bool ok) { opened.push_back(ok); });
    EXPECT_EQ(opened, std::vector<bool>{false});
    ASSERT_EQ(launcher.Requests.size(), 2u);
    EXPECT_EQ(launcher.Requests[0].Program, "editor");
    EXPECT_EQ(launcher.Requests[0].Arguments, (Args{"a b.txt", "--x"}));
    // An open request is recorded with an empty program and the path as its only argument.
    EXPECT_EQ(launcher.Requests[1].Program, "");
    EXPECT_EQ(launcher.Requests[1].Arguments, Args{"/tmp/t.csv"});
}

TEST(LauncherTest, RealLauncherReportsAProgramThatCannotStart)
{
    EXPECT_FALSE(Launcher().StartProgram("/nonexistent/vrnk-no-such-program", {"x"}));
}

}  // namespace

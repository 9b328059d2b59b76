/*
 * Tests the cursor manager's stack against a recording screen: each push returns the depth before
 * it, pops bring back earlier cursors in turn, and an extra pop shows the default. The THourGlass
 * guard pops its cursor even when an exception unwinds past it.
 */
#include <gtest/gtest.h>

#include "common/RecordingScreen.h"
#include "support/Cursrmn.h"

#include <vector>

TEST(Cursrmn, NestedPushesComeBackInTurnAndAnExtraPopShowsTheDefault)
{
    RecordingScreen screen;
    ScreenCursorOverride use(screen);
    Cursor_Manager manager;
    screen.SetCursor(crHSplit);
    // Clearing the record after setting the starting cursor leaves only the manager's own changes
    // to check.
    screen.Sets.clear();

    EXPECT_EQ(manager.PushCursor(crHourGlass), 0);
    EXPECT_EQ(manager.PushCursor(crHourGlass), 1);
    EXPECT_EQ(screen.Cursor(), crHourGlass);
    manager.PopCursor();
    EXPECT_EQ(screen.Cursor(), crHourGlass);
    manager.PopCursor();
    EXPECT_EQ(screen.Cursor(), crHSplit);
    manager.PopCursor();
    EXPECT_EQ(screen.Cursor(), crDefault);
    // The inner pop found the hourglass already showing and set nothing.
    EXPECT_EQ(screen.Sets, (std::vector<TCursor>{crHourGlass, crHourGlass, crHSplit, crDefault}));
}

TEST(Cursrmn, HourGlassGuardPopsAlsoWhenAnErrorPasses)
{
    RecordingScreen screen;
    ScreenCursorOverride use(screen);
    try {
        THourGlass wait;
        EXPECT_EQ(screen.Cursor(), crHourGlass);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(screen.Cursor(), crDefault);
    EXPECT_EQ(CursorManager().Depth(), 0);
}

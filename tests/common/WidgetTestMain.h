// What every widget test program sets up before its tests: the program's own
// application object on the offscreen platform, uncaught errors failing the
// test, and a private "beside the program" folder for settings and layouts.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/besideProgram.h"
#include "support/ui/Application.h"

// Runs the tests; `setUp` runs after the application exists (the picture
// library, for instance).
template <typename SetUp>
int RunWidgetTests(int argc, char** argv, SetUp setUp)
{
    // Never the desktop; test discovery runs without the tests' environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, with its guard against uncaught errors.
    TApplication app(argc, argv);
    // A test that means to see the error box sets the handler back; anywhere
    // else an uncaught error fails the test rather than wait on a modal box.
    app.OnException = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "uncaught error: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "uncaught error";
        }
    };
    ::testing::InitGoogleTest(&argc, argv);
    setUp();
    QTemporaryDir beside;
    TGivenProgramPlace place(beside.path().toStdString());
    ProgramPlaceOverride usePlace(place);
    // Per-user data (grid layouts) go to the private folder too.
    qputenv("XDG_DATA_HOME", beside.path().toLocal8Bit());
    return RUN_ALL_TESTS();
}

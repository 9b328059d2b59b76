// Entry of the visual kit tests: a widget application on the offscreen
// platform and a private "beside the program" folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/besideProgram.h"

int main(int argc, char** argv)
{
    // Never the desktop; test discovery runs without the tests' environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir beside;
    SetBesideProgramFolderOverride(beside.path().toStdString());
    // Per-user data (grid layouts) go to the private folder too.
    qputenv("XDG_DATA_HOME", beside.path().toLocal8Bit());
    return RUN_ALL_TESTS();
}

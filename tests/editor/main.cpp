// Entry of the editor tests: a widget application on the offscreen platform,
// the picture library started, and a private "beside the program" folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "model/proc_openIL.h"
#include "platform/besideProgram.h"

int main(int argc, char** argv)
{
    // Never the desktop; test discovery runs without the tests' environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InitOpenIL();
    QTemporaryDir beside;
    SetBesideProgramFolderOverride(beside.path().toStdString());
    qputenv("XDG_DATA_HOME", beside.path().toLocal8Bit());
    return RUN_ALL_TESTS();
}

// Entry of the model tests that need a GUI application (the clipboard).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/besideProgram.h"

int main(int argc, char** argv)
{
    // Never the desktop's own clipboard; test discovery runs without the
    // environment that the tests get.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir beside;
    TGivenProgramPlace place(beside.path().toStdString());
    ProgramPlaceOverride usePlace(place);
    return RUN_ALL_TESTS();
}

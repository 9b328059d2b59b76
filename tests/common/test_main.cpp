// Test entry shared by every test program: a Qt application object (some
// platform pieces need one) and a private "beside the program" folder, so that
// test programs running in parallel never share a settings file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/besideProgram.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir beside;
    TGivenProgramPlace place(beside.path().toStdString());
    ProgramPlaceOverride usePlace(place);
    return RUN_ALL_TESTS();
}

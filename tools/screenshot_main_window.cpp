// Shows the main window on a game folder on the offscreen platform, with one
// weapon focused, and saves a picture of it:
//   screenshot_main_window samples/gamedata docs/main-window.png
// Settings go to a temporary folder: the user's own stay untouched.
#include "editor/form_BalanceToolMainVT.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_openIL.h"
#include "model/typ_vrnkContainer.h"
#include "platform/besideProgram.h"
#include "platform/numText.h"
#include "support/AppPath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
// Runs the event loop for `ms` milliseconds.
void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER OUTPUT.png\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SetRussianMessageTexts();
    UserDecimalSeparator = LocaleFormatSettings().DecimalSeparator;
    SetProcessDecimalSeparator('.');
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("V.A.R.N.O.C.K. Object Editor"));
    QTemporaryDir settings;
    TGivenProgramPlace place(settings.path().toStdString());
    ProgramPlaceOverride usePlace(place);
    InitOpenIL();

    RAzedezoDivoViriDoviZE window({QString::fromLocal8Bit(argv[1])});
    window.resize(1024, 700);
    window.show();
    Settle(300);
    if (window.GameFolder().isEmpty()) {
        std::fprintf(stderr, "the folder %s did not open\n", argv[1]);
        return 1;
    }
    if (TVRNKItemBase* weapon = window.Container()->FindItem("wpn_ak74"))
        window.FocusNode(window.FindObjectNode(weapon));
    Settle(500);
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

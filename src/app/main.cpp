// The program's entry: the number format for the run, the application, the
// main window, the message loop.
#include "editor/form_BalanceToolMainVT.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_openIL.h"
#include "platform/numText.h"
#include "support/AppPath.h"
#include "support/typ_sysFlags.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SetRussianMessageTexts();
    // Game files use "." whatever the user's locale; the user's own separator
    // is kept for the comparison table's export and import.
    UserDecimalSeparator = LocaleFormatSettings().DecimalSeparator;
    SetProcessDecimalSeparator('.');

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("V.A.R.N.O.C.K. Object Editor"));
    AppName();
    SystemFlags();
    InitOpenIL();

    int result = 0;
    {
        RAzedezoDivoViriDoviZE window(QApplication::arguments().mid(1));
        window.show();
        result = QApplication::exec();
    }
    FreeSystemFlags();
    return result;
}

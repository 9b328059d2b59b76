// The program's entry: the number format for the run, the application, the
// main window, the message loop.
#include "editor/appStart.h"
#include "editor/form_BalanceToolMainVT.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_openIL.h"
#include "platform/numText.h"
#include "support/AppPath.h"
#include "support/typ_sysFlags.h"
#include "support/ui/Application.h"

int main(int argc, char** argv)
{
    // Game files use "." whatever the user's locale; the user's own separator
    // is kept for the comparison table's export and import.
    UserDecimalSeparator = LocaleFormatSettings().DecimalSeparator;
    SetProcessDecimalSeparator('.');

    // Errors no handler caught are shown here, and the program goes on.
    TApplication app(argc, argv);
    StartApplication();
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

// What the program sets up between the application object and its main window.
#pragma once

class QTranslator;

// The application's title "V.A.R.N.O.C.K. Object Editor" (for the error boxes,
// never added to a window's own title), the Russian texts of the message box,
// and Qt's own Russian texts for its standard dialogs and buttons. Returns
// the translator of Qt's texts (owned by the application), or none.
QTranslator* StartApplication();

// Installs Qt's own Russian translations into the running application; the
// translator (owned by the application), or none when they are not installed.
QTranslator* LoadQtTranslations();

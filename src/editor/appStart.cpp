/*
 * Sets up the texts the program needs before its main window exists: Russian message box captions,
 * the title for error boxes, and Qt's own Russian translations. StartApplication runs these steps
 * in order and returns the translator, or null.
 */
#include "editor/appStart.h"

#include "editor/form_BalanceToolMainVT.h"
#include "support/ui/dlg_message.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* StartApplication()
{
    SetRussianMessageTexts();
    // Not the application's display name: the desktop would add that to every window's title.
    SetApplicationTitle(QStringLiteral("V.A.R.N.O.C.K. Object Editor"));
    return LoadQtTranslations();
}

QTranslator* LoadQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // If the qtbase translation can't be loaded from Qt's translations folder, or Qt won't install
    // it, the translator is deleted and null is returned.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

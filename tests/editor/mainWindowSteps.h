// Steps shared by the tests that drive the whole main window: a fresh start
// with nothing remembered, and a node focused as a click on it would.
#pragma once

#include "common/WaitForState.h"
#include "editor/form_BalanceToolMainVT.h"
#include "model/typ_ParamSetStorage.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

// The window's and its frames' stored states, and the editor's path, go:
// each test starts as on a fresh installation and leaves nothing behind.
inline void ForgetSettings()
{
    auto ini = TMemIniFile::Shared(AppName().IniFileName());
    ini->Refresh();
    for (const std::string& section : ini->ReadSections())
        if (section.rfind("RAzedezoDivoViriDoviZE", 0) == 0)
            ini->EraseSection(section);
    ini->EraseSection(RAzedezoDivoViriDoviZE::ExternalEditorSection);
    ini->UpdateFile();
    std::remove(TParamSetStorage::GetFileName().c_str());
}

// Focuses a node and lets its frame come at once, as a click would after
// the tree's short pause.
inline void FocusNow(RAzedezoDivoViriDoviZE& w, TTreeNode* node)
{
    ASSERT_NE(node, nullptr);
    w.FocusNode(node);
    RunOut(w.tmTreeChange);
}

// Waits, the events running, until every pause the user's input started has
// run out: the tree's after a click, a name's and a description's after a
// key, a grid's search by typed letters and the editor a click on the
// current cell opens. A pause the test holds is left to the test. True once
// none is left.
inline bool PausesRunOut(RAzedezoDivoViriDoviZE& w)
{
    static const QStringList pauses{QStringLiteral("tmName"), QStringLiteral("tmDesc"), QStringLiteral("tmKey"),
                                    QStringLiteral("tmDelayedEdit")};
    const auto due = [](const QTimer* timer) { return timer->isActive() && timer->interval() != HeldTimerMs; };
    return WaitForState([&] {
        if (due(w.tmTreeChange))
            return false;
        for (const QTimer* timer : w.findChildren<QTimer*>())
            if (due(timer) && pauses.contains(timer->objectName()))
                return false;
        return true;
    });
}

// Opens "Файл" on the menu bar and clicks the item, as the user does.
inline void ClickFileMenu(RAzedezoDivoViriDoviZE& w, QAction* item)
{
    QMenuBar* bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.mnuFile->menuAction()).center());
    ASSERT_TRUE(w.mnuFile->isVisible());
    QTest::mouseClick(w.mnuFile, Qt::LeftButton, {}, w.mnuFile->actionGeometry(item).center());
    // Here the menu took the activation from the window; under a window
    // manager a menu never does.
    w.activateWindow();
    QCoreApplication::processEvents();
}

// The main window on a copy of the sample folder for the tests of typed text:
// the caption that tells of pending edits, the gestures between which the
// program runs its events, and the cells the tests type into.
#pragma once

#include "editor/form_BalanceToolMainVT.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_WeaponTableBase.h"
#include "editor/mainWindowOnSample.h"
#include "editor/userInput.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

// A character Windows-1251 has not: every text field refuses it.
inline const QString Unmappable = QString::fromUtf8("中");

class MainWindowPending : public MainWindowOnSample {
protected:
    void SetUp() override
    {
        SetRussianMessageTexts();
        auto ini = TMemIniFile::Shared(AppName().IniFileName());
        ini->Refresh();
        for (const std::string& section : ini->ReadSections())
            if (section.rfind("RAzedezoDivoViriDoviZE", 0) == 0)
                ini->EraseSection(section);
        ini->UpdateFile();
        OpenSample();
        title = w->windowTitle();
    }

    // The program runs its events between two gestures of the user.
    static void Idle() { QCoreApplication::processEvents(); }

    void ExpectCaption(bool pending, const char* step)
    {
        EXPECT_EQ(w->windowTitle().toStdString(), (pending ? title + " *" : title).toStdString()) << step;
        EXPECT_EQ(w->mnuSave->isEnabled(), pending) << step;
    }

    // Here the menu took the activation from the window; under a window
    // manager a menu never does.
    void ChooseFromMenu(QMenu* menu, QAction* item)
    {
        userInput::ChooseFromMenu(menu, item);
        w->activateWindow();
        Idle();
    }
    void ClickTab(QWidget* page)
    {
        userInput::ClickTab(w->PageControl, page);
        Idle();
    }

    QString title;
};

// The cell of a parameter grid in the row of that parameter, where it is shown now.
inline QModelIndex ParamCell(TBaseGridFrame& frame, const QString& name, int column)
{
    TBK_dxDBGrid& grid = *frame.gridData;
    for (int r = 0; r < grid.RowCount(); ++r)
        if (frame.cdsData.RowText(grid.RecordOfRow(r), TBaseGridFrame::fParamName) == name)
            return grid.model()->index(r, column);
    ADD_FAILURE() << name.toStdString();
    return {};
}

// The cell of a weapon table in the row of that name and the column of that field.
inline QModelIndex TableCell(TWeaponTableBase& table, const char* row, const char* column)
{
    TBK_dxDBGrid& grid = *table.gridData;
    const int name = grid.ColumnIndex(QStringLiteral("ItemName"));
    for (int r = 0; r < grid.RowCount(); ++r)
        if (grid.DisplayText(grid.RecordOfRow(r), name) == QString::fromLatin1(row))
            return grid.model()->index(r, grid.ColumnIndex(QString::fromLatin1(column)));
    ADD_FAILURE() << row;
    return {};
}

// A double click on the cell opens the cell's panel.
inline void OpenPanel(TWeaponTableBase& table, const QModelIndex& cell)
{
    userInput::DoubleClickCell(table.gridData, cell);
}

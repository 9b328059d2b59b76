// The main window opened on a fresh copy of the sample game folder, as the
// program starts with that folder given, for the tests that drive the window.
#pragma once

#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/typ_ObjectTreeModel.h"
#include "model/typ_vrnkContainer.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <memory>

class MainWindowOnSample : public ::testing::Test {
protected:
    // Copies the sample folder (into a folder `within` when given, "Игры/" say)
    // and opens the window on it; the start shows no message.
    void OpenSample(const std::string& within = {})
    {
        std::filesystem::create_directories(folder.Path() + within);
        std::filesystem::copy(VRNK_SOURCE_DIR "/samples/gamedata", folder.Path() + within + "gamedata",
                              std::filesystem::copy_options::recursive);
        game = QString::fromStdString(folder.Path() + within + "gamedata/");
        w = std::make_unique<RAzedezoDivoViriDoviZE>(QStringList{game});
        w->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(answers.Requests.empty());
    }

    // The tree's node of the section of that name; null when it shows none.
    TTreeNode* Node(const char* section)
    {
        TVRNKItemBase* item = w->Container()->FindItem(section);
        return item ? w->FindObjectNode(item) : nullptr;
    }

    TempFolder folder;
    QString game;
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    std::unique_ptr<RAzedezoDivoViriDoviZE> w;
};

// The main window opened on a fresh copy of the sample game folder, as the
// program starts with that folder given, for the tests that drive the window.
#pragma once

#include "common/ScriptedAnswerer.h"
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/mainWindowSteps.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "editor/userInput.h"
#include "model/typ_vrnkContainer.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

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

    // A left click on the node's row, as the user picks it in the tree.
    void Click(TTreeNode* node)
    {
        ASSERT_NE(node, nullptr);
        const QModelIndex index = w->TreeModel->IndexOf(node);
        w->ObjectTree->scrollTo(index);
        ASSERT_TRUE(w->ObjectTree->visualRect(index).isValid());
        userInput::ClickCell(w->ObjectTree, index);
    }
    // The tree's change timer runs out now.
    void Settle()
    {
        if (!w->tmTreeChange->isActive())
            return;
        w->tmTreeChange->stop();
        QMetaObject::invokeMethod(w->tmTreeChange, "timeout");
    }
    // A click on the node's check box.
    void Check(const char* section)
    {
        TTreeNode* node = Node(section);
        ASSERT_NE(node, nullptr) << section;
        userInput::ClickCheckBox(w->ObjectTree, w->TreeModel->IndexOf(node));
    }

    TempFolder folder;
    QString game;
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    std::unique_ptr<RAzedezoDivoViriDoviZE> w;
};

// The window in Russian on the sample, as on a fresh installation: nothing
// remembered before, nothing left behind.
class FreshMainWindowOnSample : public MainWindowOnSample {
protected:
    void SetUp() override
    {
        SetRussianMessageTexts();
        ForgetSettings();
        OpenSample();
    }
    void TearDown() override
    {
        w.reset();
        ForgetSettings();
    }
};

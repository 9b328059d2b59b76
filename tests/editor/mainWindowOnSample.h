// The main window opened on a fresh copy of the sample game folder, as the
// program starts with that folder given, for the tests that drive the window.
// The tree's pause after a click runs out only when a test settles it: what a
// click shows comes at the step the test means, however slow the machine.
#pragma once

#include "common/ScriptedAnswerer.h"
#include "common/TempFolder.h"
#include "common/WaitForState.h"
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
        if (holdTreeTimer)
            Hold(w->tmTreeChange);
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
    void Settle() { RunOut(w->tmTreeChange); }
    // A click on the node's check box.
    void Check(const char* section)
    {
        TTreeNode* node = Node(section);
        ASSERT_NE(node, nullptr) << section;
        userInput::ClickCheckBox(w->ObjectTree, w->TreeModel->IndexOf(node));
    }

    // False leaves the tree's timer to run in real time, as the user meets it.
    bool holdTreeTimer = true;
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

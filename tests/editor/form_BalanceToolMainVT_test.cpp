// The main window driven as the user drives it, on copies of the sample game
// folder: caption, tree, modes, level, closing with and without changes, the
// state restored at the next start, and the folder's messages.
#include "common/RecordingLauncher.h"
#include "common/ScriptedAnswerer.h"
#include "common/ScriptedFileChooser.h"
#include "common/TempFolder.h"
#include "editor/appStart.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/frm_GridToolFileDialog.h"
#include "editor/mainWindowSteps.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "platform/cp1251.h"
#include "platform/iniFile.h"
#include "platform/launcher.h"
#include "support/AppPath.h"
#include "support/ui/ColoredProgressBar.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>

#include <filesystem>

namespace {

// The caption every window title starts with; the tests add " [folder]" for a loaded folder and "
// *" for unsaved changes.
const QString kTitle = QStringLiteral("V.A.R.N.O.C.K. Object Editor v2.0.1");

// Each test gets its own temporary copy of the sample game folder and a cleared INI section.
// Message boxes are not shown: the scripted answerer records each request and replies from its
// Results list.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRussianMessageTexts();
        // Every test starts with nothing remembered.
        auto ini = TMemIniFile::Shared(AppName().IniFileName());
        // The shared INI object is reread before the erase, so the section written back is the one
        // on disk and not one kept in memory from an earlier test in this process.
        ini->Refresh();
        // The section carries the class's name; the LoadingFolder key checked further down is read
        // from this same section.
        ini->EraseSection("RAzedezoDivoViriDoviZE");
        // Writing back makes the erase reach the file as well as the shared copy.
        ini->UpdateFile();
        // Tests write, prepend to and rename files in the copy, so the sample folder stays as it
        // is; folder.Path() ends in a separator, since names are appended to it directly.
        std::filesystem::copy(VRNK_SOURCE_DIR "/samples/gamedata", folder.Path() + "gamedata",
                              std::filesystem::copy_options::recursive);
        // The trailing "/" is the form the window reports in GameFolder() and in its title, so
        // comparisons against game are exact.
        game = QString::fromStdString(folder.Path() + "gamedata/");
    }

    // A window as the program starts it: shown, then the first folder opened.
    std::unique_ptr<RAzedezoDivoViriDoviZE> Start(QStringList arguments)
    {
        // A window per call; tests that start a second window destroy the first before doing so,
        // so only one window at a time reads and writes the shared INI section.
        auto w = std::make_unique<RAzedezoDivoViriDoviZE>(std::move(arguments));
        w->show();
        // Running the queued events lets the tests check the title, tree and recorded boxes as
        // soon as Start returns.
        QCoreApplication::processEvents();
        return w;
    }

    static QString Caption(RAzedezoDivoViriDoviZE& w, const TTreeNode* node)
    {
        // data() with its default role gives the displayed text, e.g. "Автомат АК-74 (wpn_ak74)".
        return w.TreeModel->data(w.TreeModel->IndexOf(node)).toString();
    }
    static QStringList TopCaptions(RAzedezoDivoViriDoviZE& w)
    {
        QStringList captions;
        for (const auto& c : w.TreeModel->Root()->Children)
            captions << Caption(w, c.get());
        return captions;
    }
    static TTreeNode* Group(RAzedezoDivoViriDoviZE& w, std::uint8_t kind)
    {
        for (const auto& c : w.TreeModel->Root()->Children)
            if (!c->Data->Object && c->Data->Kind == kind)
                return c.get();
        return nullptr;
    }
    static TTreeNode* Child(TTreeNode* node, const char* name)
    {
        for (const auto& c : node->Children)
            if (c->Data->Name == name)
                return c.get();
        return nullptr;
    }

    // A load that failed leaves its folder the window's, and every part of
    // the window says so: the caption names it, "Перезагрузить" and "Закрыть"
    // are on, and there is nothing to save or search.
    static void ExpectFailedLoad(RAzedezoDivoViriDoviZE& w, const QString& loaded)
    {
        // Events are run first, so the title and menu states set after the failure are the ones
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), kTitle + " [" + loaded + "]");
        EXPECT_EQ(w.GameFolder(), loaded);
        // "Добавить файл" stays on as well, even with nothing loaded.
        for (QAction* a : {w.mnuReload, w.mnuClose, w.mnuAddFile})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        for (QAction* a : {w.mnuSave, w.mnuSearch})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(w.TreeModel->Root()->Children.empty());
        EXPECT_TRUE(w.pnlGamedata->text().isEmpty());
    }

    TempFolder folder;
    QString game;
    // The answerer is declared before the override that holds it, so it is made first and outlives
    // the override.
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
};

TEST_F(MainWindowTest, EndToEnd)
{
    auto w = Start({game});
    EXPECT_EQ(w->windowTitle(), kTitle + " [" + game + "]");
    // A good load asks nothing and shows nothing.
    EXPECT_TRUE(answers.Requests.empty());
    EXPECT_FALSE(w->mnuSave->isEnabled());

    const QStringList top = TopCaptions(*w);
    ASSERT_GE(top.size(), 3);
    EXPECT_EQ(top.front(), QStringLiteral("Оружие"));
    // The sample's groups run from weapons first to the two dialog groups last.
    EXPECT_EQ(top.mid(top.size() - 2), (QStringList{QStringLiteral("Диалоги Квестовые"), QStringLiteral("Диалоги Общие")}));
    EXPECT_FALSE(Group(*w, 17)->Children.empty());

    // Tree mode (the default): the short rifle under the rifle it inherits from.
    TTreeNode* ak = Child(Group(*w, kindWeapon), "wpn_ak74");
    ASSERT_NE(ak, nullptr);
    EXPECT_EQ(Caption(*w, ak), QStringLiteral("Автомат АК-74 (wpn_ak74)"));
    ASSERT_NE(Child(ak, "wpn_ak74_short"), nullptr);
    const QModelIndex akIndex = w->TreeModel->IndexOf(ak);
    EXPECT_EQ(w->TreeModel->data(akIndex, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The check mark lives on the container's item, not on the tree node, which is why it survives
    // the rebuild into list mode below.
    userInput::ClickCheckBox(w->ObjectTree, akIndex);
    EXPECT_TRUE(w->Container()->FindItem("wpn_ak74")->Checked);

    // List mode: every weapon straight under its group; the check mark stays.
    w->rbList->click();
    // The group is looked up again after the switch instead of reusing a node from the tree-mode
    // build.
    TTreeNode* weapons = Group(*w, kindWeapon);
    ASSERT_NE(Child(weapons, "wpn_ak74_short"), nullptr);
    EXPECT_EQ(w->TreeModel->data(w->TreeModel->IndexOf(Child(weapons, "wpn_ak74")), Qt::CheckStateRole).toInt(),
              Qt::Checked);

    // The level menu keeps one item checked.
    w->mnuVeteran->trigger();
    EXPECT_EQ(w->Container()->DifficultyLevel(), 1);
    EXPECT_FALSE(w->mnuMaster->isChecked());
    EXPECT_TRUE(w->mnuVeteran->isChecked());

    // A change: the caption says so, and closing asks.
    w->Container()->FindItem("wpn_ak74")->SetValue("cost", "1");
    w->UpdateCaption();
    EXPECT_EQ(w->windowTitle(), kTitle + " [" + game + "] *");
    EXPECT_TRUE(w->mnuSave->isEnabled());
    // Each request takes the next result: "No" refuses the close, so close() returns false and the
    // window stays; "Yes" lets it close.
    answers.Results = {mrNo};
    EXPECT_FALSE(w->close());
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Все несохраненные изменения будут потеряны. Продолжать?"));
    EXPECT_EQ(answers.Requests[0].Buttons, mbYesNo);
    answers.Results = {mrYes};
    EXPECT_TRUE(w->close());
    // Destroying the window ends the first session before the second one is started.
    w.reset();

    // The next start without arguments: the folder, the mode and the level come back.
    answers.Requests.clear();
    w = Start({});
    EXPECT_EQ(w->windowTitle(), kTitle + " [" + game + "]");
    EXPECT_TRUE(w->rbList->isChecked());
    EXPECT_TRUE(w->mnuVeteran->isChecked());
    // The splitter's position is restored too: the tree panel takes less than half the width.
    EXPECT_LT(w->pnlTree->width(), w->width() / 2);
    EXPECT_GT(w->Panel2->width(), w->width() / 2);
    EXPECT_EQ(w->Container()->DifficultyLevel(), 1);
    // List mode came back, so the short rifle sits straight under its group.
    EXPECT_NE(Child(Group(*w, kindWeapon), "wpn_ak74_short"), nullptr);
    // Nothing changed: closing asks nothing.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(answers.Requests.empty());
}

// Novice gives level 3. Reload builds a new container, as the pointer comparison shows; the Close
// command still leaves a container, and it has the chosen level as well.
TEST_F(MainWindowTest, TheChosenLevelStaysWithTheFolderOpenedNext)
{
    auto w = Start({game});
    w->mnuNovice->trigger();
    EXPECT_EQ(w->Container()->DifficultyLevel(), 3);

    // Reloaded, closed and opened again: each new folder is read at the level
    // the menu shows, from the moment it is made.
    const TVrnkContainer* first = w->Container();
    w->mnuReload->trigger();
    ASSERT_NE(w->Container(), first);
    EXPECT_EQ(w->Container()->DifficultyLevel(), 3);
    w->mnuClose->trigger();
    EXPECT_EQ(w->Container()->DifficultyLevel(), 3);
    // The scripted chooser answers the open dialog with the sample folder; the override lasts
    // until the end of the test.
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    chooser.Answers.push_back({game});
    w->mnuOpen->trigger();
    EXPECT_EQ(w->Container()->DifficultyLevel(), 3);
    EXPECT_TRUE(w->mnuNovice->isChecked());
    // No changes were made, so neither reload, close nor open asked a question.
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowTest, NothingToOpen)
{
    // The INI section was erased in SetUp, so a start without arguments has no folder to open.
    auto w = Start({});
    EXPECT_EQ(w->windowTitle(), kTitle);
    for (QAction* a : {w->mnuReload, w->mnuAddFile, w->mnuClose, w->mnuSearch, w->mnuSave, w->mnuFindNext})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(w->mnuLevel->isEnabled());
    // The list names its type because its elements have different widget types and could not be
    // deduced from the braces.
    for (QWidget* c : std::initializer_list<QWidget*>{w->rbList, w->rbTree, w->btnRefresh})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->mnuOpen->isEnabled());
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowTest, ARelativeFolderIsRememberedAsAbsolute)
{
    const QString saved = QDir::currentPath();
    // The working folder is the temporary one, so "gamedata" resolves to the copy.
    QDir::setCurrent(QString::fromStdString(folder.Path()));
    {
        auto w = Start({QStringLiteral("gamedata")});
        EXPECT_EQ(w->GameFolder(), game);
        EXPECT_EQ(w->pnlGamedata->text(), game);
    }
    // Restored only after the inner block has destroyed the window, so later tests run in the
    // usual working folder.
    QDir::setCurrent(saved);
}

TEST_F(MainWindowTest, FolderWithoutConfigurationNamesTheMissingFile)
{
    const std::string empty = folder.Path() + "empty/";
    std::filesystem::create_directories(empty);
    auto w = Start({QString::fromStdString(empty)});
    ASSERT_EQ(answers.Requests.size(), 1u);
    // With neither layout present, the message and ConfigsLayout() both use the configs/ form.
    EXPECT_EQ(answers.Requests[0].Msg,
              QStringLiteral("Файл %1configs/system.ltx не найден.").arg(QString::fromStdString(empty)));
    EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    ExpectFailedLoad(*w, QString::fromStdString(empty));
    EXPECT_TRUE(w->Container()->ConfigsLayout());
}

TEST_F(MainWindowTest, FolderWithNoObjectsIsNotRemembered)
{
    // One section with no objects in the config/ layout: the load finds the file but nothing to
    // show.
    folder.WriteLines("odd/config/system.ltx", "[just_values]\nfoo = 1\n");
    const QString odd = QString::fromStdString(folder.Path() + "odd/");
    {
        auto w = Start({odd});
        ASSERT_EQ(answers.Requests.size(), 1u);
        EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Возможно неверно указана папка с файлами игры."));
        EXPECT_EQ(answers.Requests[0].DlgType, mtWarning);
        EXPECT_FALSE(w->Container()->ConfigsLayout());
        // No changes, so closing asks nothing and does not consume a scripted answer.
        w->close();
    }
    answers.Requests.clear();
    auto w = Start({});
    // Such a folder is not kept for the next start, and that start shows no box either.
    EXPECT_TRUE(w->GameFolder().isEmpty());
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowTest, ALoadThatNeverFinishedIsNotRepeatedAtTheNextStart)
{
    {
        auto w = Start({game});
        // A successful load leaves no loading mark behind.
        EXPECT_TRUE(w->UnfinishedLoadFolder().isEmpty());  // cleared after the load
        w->close();
    }
    // The program ends inside the next load: its mark stays in the INI file.
    {
        auto w = Start({});
        EXPECT_EQ(w->GameFolder(), game);
        // The mark a load sets before it ends is set here by hand; the window's destruction at the
        // end of the block does not clear it, as the INI check below confirms.
        w->SetLoadingFolder(game);
    }
    auto ini = TMemIniFile::Shared(AppName().IniFileName());
    // Reread from disk, so the check sees what the destroyed window left in the file.
    ini->Refresh();
    ASSERT_FALSE(ini->ReadString("RAzedezoDivoViriDoviZE", "LoadingFolder", "").empty());

    // The next start opens nothing and says why, once.
    answers.Requests.clear();
    {
        auto w = Start({});
        EXPECT_TRUE(w->GameFolder().isEmpty());
        EXPECT_TRUE(w->TreeModel->Root()->Children.empty());
        ASSERT_EQ(answers.Requests.size(), 1u);
        EXPECT_EQ(answers.Requests[0].DlgType, mtWarning);
        // The warning names the folder whose load never finished.
        EXPECT_TRUE(answers.Requests[0].Msg.startsWith(QStringLiteral("Прошлая загрузка папки ") + game))
            << answers.Requests[0].Msg.toStdString();
        // The mark is cleared as soon as it is reported, so the warning comes at one start only.
        EXPECT_TRUE(w->UnfinishedLoadFolder().isEmpty());
        w->close();
    }
    answers.Requests.clear();
    {
        auto w = Start({});
        EXPECT_TRUE(w->GameFolder().isEmpty());
        EXPECT_TRUE(answers.Requests.empty());
        // Opened by hand, the folder loads and is remembered again.
        w->LoadGameFolder(game);
        EXPECT_EQ(w->pnlGamedata->text(), game);
        EXPECT_TRUE(w->UnfinishedLoadFolder().isEmpty());
    }
}

TEST_F(MainWindowTest, ALoadThatFailsWithAnErrorLeavesNoMark)
{
    // Includes that fan out stop the load with an error; the program lives on.
    std::string text;
    // f0 includes f1 ten times; each of f1 to f5 includes the next file ten times, and f5 names
    // f6, which this test does not write. Read in full, that would be 10^6 includes of f6.
    for (int i = 0; i < 10; ++i)
        text += "#include \"f1.ltx\"\n";
    folder.WriteLines("gamedata/config/f0.ltx", text);
    for (int level = 1; level < 6; ++level) {
        std::string t;
        for (int i = 0; i < 10; ++i)
            t += "#include \"f" + std::to_string(level + 1) + ".ltx\"\n";
        folder.WriteLines("gamedata/config/f" + std::to_string(level) + ".ltx", t + "[x" + std::to_string(level) + "]\n");
    }
    const std::string system = TempFolder::ReadBytes(folder.Path() + "gamedata/config/system.ltx");
    // The include goes before the original bytes, which are kept unchanged.
    folder.WriteBytes("gamedata/config/system.ltx", "#include \"f0.ltx\"\r\n" + system);
    auto w = Start({game});
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    EXPECT_TRUE(answers.Requests[0].Msg.contains(QStringLiteral("#include"))) << answers.Requests[0].Msg.toStdString();
    // An error ends the load without leaving the loading mark.
    EXPECT_TRUE(w->UnfinishedLoadFolder().isEmpty());
    ExpectFailedLoad(*w, game);

    // Closed, the window has no folder, and says so too.
    ClickFileMenu(*w, w->mnuClose);
    EXPECT_EQ(w->windowTitle(), kTitle);
    EXPECT_FALSE(w->mnuReload->isEnabled());
}

TEST_F(MainWindowTest, CloseKeepsTheFolderRememberedAndReloadAsksOnlyWithChanges)
{
    auto w = Start({game});
    w->mnuReload->trigger();
    // Without changes, reload asks nothing.
    EXPECT_TRUE(answers.Requests.empty());
    EXPECT_FALSE(w->TreeModel->Root()->Children.empty());

    w->Container()->FindItem("wpn_pm")->SetValue("cost", "5");
    answers.Results = {mrNo};
    ClickFileMenu(*w, w->mnuReload);
    ASSERT_EQ(answers.Requests.size(), 1u);
    // "No" to the reload question keeps the edited model as it was.
    EXPECT_EQ(w->Container()->FindItem("wpn_pm")->GetValue("cost"), "5");

    answers.Results = {mrYes};
    ClickFileMenu(*w, w->mnuClose);
    EXPECT_EQ(w->windowTitle(), kTitle);
    EXPECT_TRUE(w->TreeModel->Root()->Children.empty());
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    EXPECT_FALSE(w->mnuFindNext->isEnabled());
    // Close empties the tree, goes back to the edit page and turns off "find next", yet the folder
    // panel still shows the remembered folder.
    EXPECT_EQ(w->pnlGamedata->text(), game);
}

TEST_F(MainWindowTest, SortMenuOffersTheDerivedValuesOfTheChildren)
{
    auto w = Start({game});
    w->FocusNode(Group(*w, kindWeapon));
    // The sort menu's entries are built when the tree popup opens, from the focused group's
    // children.
    w->popTreePopup();
    QStringList entries;
    for (QAction* a : w->mnuSortMenu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries.mid(0, 8),
              (QStringList{"Название", "Стоимость", "Вес в рюкзаке", "-", "Убойность", "Точность", "-",
                           "Убойность+Скорострельность"}));
    EXPECT_EQ(w->mnuSort->menu(), w->mnuSortMenu);

    // A group of characters: "Сортировать" itself sorts by caption.
    w->FocusNode(Group(*w, kindDialogsQuest));
    w->popTreePopup();
    EXPECT_TRUE(w->mnuSortMenu->actions().isEmpty());
    EXPECT_EQ(w->mnuSort->menu(), nullptr);
    // For the dialog group there is no submenu: the action itself carries SortByCaption.
    EXPECT_EQ(w->mnuSort->data().toInt(), SortByCaption);

    // By cost: the dearest weapon first.
    w->FocusNode(Group(*w, kindWeapon));
    w->popTreePopup();
    // Entry 1 is "Стоимость" from the list checked above.
    w->mnuSortMenu->actions()[1]->trigger();
    const TTreeNode* weapons = Group(*w, kindWeapon);
    // Each neighbouring pair is compared, so the whole group is in non-increasing order.
    for (size_t i = 1; i < weapons->Children.size(); ++i)
        EXPECT_GE(TObjectTreeModel::NodeSection(weapons->Children[i - 1].get())->DerivedValue(-2),
                  TObjectTreeModel::NodeSection(weapons->Children[i].get())->DerivedValue(-2));
}

TEST_F(MainWindowTest, RebuildKeepsTheFocusedObject)
{
    auto w = Start({game});
    TTreeNode* shortRifle = Child(Child(Group(*w, kindWeapon), "wpn_ak74"), "wpn_ak74_short");
    ASSERT_NE(shortRifle, nullptr);
    w->FocusNode(shortRifle);
    // The refresh button rebuilds the tree; the focus is found again by object name, so
    // FocusedNode() returns a node of the new build.
    w->btnRefresh->click();
    TTreeNode* focused = w->FocusedNode();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data->Name, "wpn_ak74_short");
    EXPECT_EQ(focused->Parent->Data->Name, "wpn_ak74");

    // In list mode the object is found under its kind group.
    w->rbList->click();
    focused = w->FocusedNode();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data->Name, "wpn_ak74_short");
    EXPECT_EQ(focused->Parent, Group(*w, kindWeapon));
}

TEST_F(MainWindowTest, CheckCommandsSetTheMarksOfTheSelectedNodes)
{
    auto w = Start({game});
    TTreeNode* weapons = Group(*w, kindWeapon);
    auto* selection = w->ObjectTree->selectionModel();
    w->FocusNode(weapons->Children[0].get());
    // Focus gives one selected node; this adds a second to the selection, and UpdateMenus enables
    // the commands for it.
    selection->select(w->TreeModel->IndexOf(weapons->Children[1].get()), QItemSelectionModel::Select);
    w->UpdateMenus();
    ASSERT_TRUE(w->mnuCheck->isEnabled());
    w->mnuCheck->trigger();
    EXPECT_TRUE(TObjectTreeModel::NodeSection(weapons->Children[0].get())->Checked);
    EXPECT_TRUE(TObjectTreeModel::NodeSection(weapons->Children[1].get())->Checked);
    w->mnuUncheck->trigger();
    EXPECT_FALSE(TObjectTreeModel::NodeSection(weapons->Children[0].get())->Checked);
    w->mnuCheck->trigger();
    // "Снять все" clears the mark of every item in the container, not only of the selected ones.
    w->mnuUnselectAll->trigger();
    for (int i = 0; i < w->Container()->ItemCount(); ++i)
        EXPECT_FALSE(w->Container()->GetItem(i)->Checked);
}

// Every step of a load reads in the progress panel as the user's own letters:
// a file under a Cyrillic folder, and the linking step.
TEST_F(MainWindowTest, TheLoadShowsEachStepInReadableLetters)
{
    // Records the label's text at each paint, skipping a repeat of the last one; since texts are
    // taken only when painted, a text set and replaced unseen is not recorded.
    struct ShownTexts : QObject {
        explicit ShownTexts(QLabel* label) : label(label) { label->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == label && event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != label->text()))
                texts << label->text();
            // Returning false lets the paint go on as usual.
            return false;
        }
        QLabel* label;
        QStringList texts;
    };
    std::filesystem::create_directory(folder.Path() + "Игры");
    // The copy is moved under a Cyrillic folder name, so the file paths shown during the load
    // contain Cyrillic letters.
    std::filesystem::rename(folder.Path() + "gamedata", folder.Path() + "Игры/gamedata");
    const QString cyrillicGame = QString::fromStdString(folder.Path() + "Игры/gamedata/");
    auto w = Start({});
    // Paint events reach the label only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ShownTexts shown(w->pnlLoadProgress->findChild<QLabel*>("lblLoadProgress"));
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    chooser.Answers.push_back({cyrillicGame});
    ClickFileMenu(*w, w->mnuOpen);
    ASSERT_FALSE(w->TreeModel->Root()->Children.empty());
    EXPECT_TRUE(shown.texts.contains(QStringLiteral("  Загрузка: ") + cyrillicGame + "config/system.ltx ...")) << shown.texts.join('\n').toStdString();
    EXPECT_TRUE(shown.texts.contains(QStringLiteral("  Загрузка: Связывание объектов ..."))) << shown.texts.join('\n').toStdString();
}

TEST_F(MainWindowTest, ProgressBarMovesAtMostEveryHundredMilliseconds)
{
    auto w = Start({});
    // The injected clock replaces real time, so the throttle can be traced exactly.
    std::int64_t now = 5000;
    w->Clock = [&] { return now; };
    w->ProgressStart(100);
    w->ProgressStep(10);  // the first step always moves
    EXPECT_EQ(w->ProgressBar->value(), 10);
    now += 30;
    w->ProgressStep(20);
    // At 5030 only 30 ms have passed since the move at 5000, so the bar stays at 10.
    EXPECT_EQ(w->ProgressBar->value(), 10);
    now += 70;
    w->ProgressStep(30);
    // At 5100 a full 100 ms have passed, so the bar jumps to 30; the held step of 20 never shows.
    EXPECT_EQ(w->ProgressBar->value(), 30);
    w->ProgressDone();
    EXPECT_FALSE(w->pnlLoadProgress->isVisible());
}

TEST_F(MainWindowTest, MessageBoxesSpeakRussian)
{
    // These Russian captions come from SetRussianMessageTexts, run in SetUp.
    EXPECT_EQ(MsgButtonCaption(mbYes), QStringLiteral("&Да"));
    EXPECT_EQ(MsgButtonCaption(mbNo), QStringLiteral("&Нет"));
    EXPECT_EQ(MsgButtonCaption(mbCancel), QStringLiteral("&Отмена"));
    EXPECT_EQ(MsgButtonCaption(mbOK), QStringLiteral("&OK"));
    EXPECT_EQ(MsgDialogTitle(mtWarning), QStringLiteral("Предупреждение"));
    EXPECT_EQ(MsgDialogTitle(mtConfirmation), QStringLiteral("Подтверждение"));
}

TEST_F(MainWindowTest, TheTitleIsTheCaptionAloneAndErrorsCarryTheApplicationsTitle)
{
    // The returned translator is removed at the end of the test, along with the title, so the
    // global state of the application does not reach later tests.
    QTranslator* qtTexts = StartApplication();
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("V.A.R.N.O.C.K. Object Editor"));
    // No display name of the application's own: the desktop adds nothing to a window's title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    auto w = Start({game});
    EXPECT_EQ(w->windowTitle(), kTitle + " [" + game + "]");
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->title(), kTitle + " [" + game + "]");

    // An error that ends a command: the application's error box, and the window goes on.
    struct FailingLauncher : RecordingLauncher {
        // Every open request throws, as a desktop without a default program might.
        void OpenWithDefaultProgram(const std::string&, TOpenDone) override { throw std::runtime_error("no desktop"); }
    } failing;
    LauncherOverride useFailing(failing);
    w->FocusNode(Child(Group(*w, kindWeapon), "wpn_ak74"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->mnuOpenFile->isEnabled());
    w->mnuOpenFile->trigger();
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("no desktop"));
    // The error box takes the application's title, not the window's full caption.
    EXPECT_EQ(answers.Requests[0].Caption, QStringLiteral("V.A.R.N.O.C.K. Object Editor"));
    EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    // The exception ends the command, but not the window.
    EXPECT_TRUE(w->isVisible());

    // Qt's own dialogs and buttons speak Russian too.
    ASSERT_NE(qtTexts, nullptr) << "Qt's Russian translations are not installed";
    // A translated string differing from its English source shows the Qt translator is in effect.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QCoreApplication::removeTranslator(qtTexts);
    SetApplicationTitle(QString());
}

TEST_F(MainWindowTest, DialogNodesOfferCopyIdInsteadOfClone)
{
    auto w = Start({game});
    // A character node sits two levels down: group, then the first child, then that child's first
    // child.
    TTreeNode* character = Group(*w, kindDialogsQuest)->Children.at(0)->Children.at(0).get();
    w->FocusNode(character);
    w->UpdateMenus();
    // Dialog nodes show "copy tree" in place of "clone"; the weapon below shows the opposite.
    EXPECT_TRUE(w->mnuCopyTree->isVisible());
    EXPECT_FALSE(w->mnuClone->isVisible());
    w->FocusNode(Child(Group(*w, kindWeapon), "wpn_pm"));
    w->UpdateMenus();
    EXPECT_FALSE(w->mnuCopyTree->isVisible());
    EXPECT_TRUE(w->mnuClone->isVisible());
}

}  // namespace

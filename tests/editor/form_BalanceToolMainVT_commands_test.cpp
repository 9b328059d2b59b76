// The main window's commands on objects, driven from its menus on a copy of
// the sample game folder: search and find-next, the parameter-set dialog,
// deriving, cloning and deleting sections, traders, reloading one object,
// adding files and opening an object's file in another program.
#include "common/ModalBoxes.h"
#include "common/RecordingLauncher.h"
#include "common/ScriptedAnswerer.h"
#include "common/ScriptedFileChooser.h"
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/form_ParamSet.h"
#include "editor/form_SearchObj.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_Dialogs.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_GridToolFileDialog.h"
#include "editor/mainWindowOnSample.h"
#include "editor/mainWindowSteps.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "editor/userInput.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_ParamSetStorage.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/besideProgram.h"
#include "platform/iniFile.h"
#include "platform/launcher.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Decodes a UTF-8 literal, so that the expected messages written with Cyrillic letters compare
// equal to the QStrings the window produces.
QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Each test starts from the base fixture's fresh window and adds helpers that drive menus and
// dialogs as a user would; the recording launcher is installed for the fixture's whole life, so no
// command here starts a real program.
class MainWindowCommands : public FreshMainWindowOnSample {
protected:
    // Tests compare this with nullptr after a delete, so a name that is gone is expected to give
    // null.
    TVRNKItemBase* Item(const char* section) { return w->Container()->FindItem(section); }
    // Focuses a node and lets its frame come, as a click would.
    void Focus(TTreeNode* node) { FocusNow(*w, node); }
    // An empty name when nothing is focused keeps the comparisons readable instead of
    // dereferencing null.
    std::string FocusedName()
    {
        TVRNKItemBase* item = w->GetFocusedItem();
        return item ? item->Name() : std::string();
    }
    // Runs a menu command while `answer` fills and closes the modal dialog of
    // type T once it shows.
    template <class T>
    void WithDialog(QAction* command, std::function<void(T&)> answer)
    {
        // A zero-delay single shot is queued before the trigger; the command's modal exec runs a
        // nested event loop that fires it, and until a T is the active modal widget the poll
        // queues itself again. `answer` must close the dialog, or trigger never returns. Passing
        // the window as context drops the queued call if the window goes away. After trigger,
        // `answered` still false means the command returned without ever showing a T.
        bool answered = false;
        std::function<void()> poll = [&] {
            auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!form) {
                QTimer::singleShot(0, w.get(), poll);
                return;
            }
            answered = true;
            answer(*form);
        };
        QTimer::singleShot(0, w.get(), poll);
        // Checked only after the poll is queued, so the order of the queue and the trigger stays
        // as above.
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_TRUE(answered);
    }
    // Opens the parameter-set dialog by its menu command, so that it runs its
    // own loop, and acts in it once it has the focus, on the weapons' page.
    void InParamSetDialog(const std::function<void(TParamSetForm&)>& act)
    {
        // A repeating timer rather than a single shot, because it must also wait until the focus
        // is inside the form, which may come some ticks after the form is the active modal widget.
        // `act` must close the form, since the menu click waits in the form's loop.
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* form = qobject_cast<TParamSetForm*>(QApplication::activeModalWidget());
            // No focus widget at all also counts as not yet focused, so the poll keeps waiting.
            if (!form || !form->isAncestorOf(QApplication::focusWidget()))
                return;
            // Stopped before acting, so that boxes `act` opens, each with its own event loop,
            // never see another tick of this poll re-enter it.
            poll.stop();
            acted = true;
            QTreeWidget* kinds = form->ParamTree;
            // Clicks the centre of the weapons' item in the tree's viewport, as the mouse would,
            // instead of setting the current item.
            QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                              kinds->visualItemRect(form->KindNode(kindWeapon)).center());
            act(*form);
        });
        poll.start();
        ClickFileMenu(*w, w->mnuParamSet);
        EXPECT_TRUE(acted);
    }
    // Option bits map onto the radio buttons: without soSectionName the name button is chosen, and
    // without soContains the whole-text button; so soSectionName|soContains ticks section and
    // beginning.
    void Search(const QString& text, std::uint8_t options)
    {
        WithDialog<TObjectSearchForm>(w->mnuSearch, [&](TObjectSearchForm& form) {
            ((options & soSectionName) ? form.btnSection : form.btnName)->setChecked(true);
            ((options & soContains) ? form.btnBeginning : form.btnWhole)->setChecked(true);
            form.edtSearch->setText(text);
            form.OKBtn->click();
        });
    }
    // Answers the new name for "Наследовать" or "Клонировать".
    void NewSection(QAction* command, const char* from, const QString& name)
    {
        Focus(Node(from));
        answers.Inputs.push_back(name);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
    }
    // Input boxes are recorded too, with their prompt as Msg, so this may be a prompt rather than
    // a message box; it is empty when nothing was asked.
    QString LastMessage() const { return answers.Requests.empty() ? QString() : answers.Requests.back().Msg; }

    // Declared before the override, so it is built first and outlives the override that refers to
    // it.
    RecordingLauncher launcher;
    LauncherOverride useLauncher{launcher};
};

// The window says what its container reads beside the model: the stored
// parameter sets and the spare icon sheet kept beside the program.
TEST_F(MainWindowCommands, TheWindowLoadsTheStoredParameterSetsAndNamesTheSpareSheet)
{
    // Not selected before it is stored, so the true seen later can only come from the saved
    // storage.
    EXPECT_FALSE(w->Container()->ParamSets.IsSelected("my_key", 1));
    TParamSetStorage stored;
    stored.SetSelected("my_key", 1, true);
    stored.Save();
    // A second window on the same game folder reads the stored sets while it loads.
    RAzedezoDivoViriDoviZE second(QStringList{game});
    EXPECT_TRUE(second.Container()->ParamSets.IsSelected("my_key", 1));
    EXPECT_EQ(second.Container()->IconSheetFallback, BesideProgramFile(TVrnkContainer::IconSheetName));
    EXPECT_FALSE(TVrnkContainer().ParamSets.IsSelected("my_key", 1)) << "a bare container reads nothing";
}

TEST_F(MainWindowCommands, SearchAndFindNextWalkTheMatchingNodesInTreeOrder)
{
    EXPECT_EQ(w->mnuSearch->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(w->mnuFindNext->shortcut(), QKeySequence(Qt::Key_F3));
    // Find-next stays disabled until a search has found something.
    EXPECT_FALSE(w->mnuFindNext->isEnabled());

    // The upper-case text still finds wpn_ak74, so the contains search ignores case.
    Search(QStringLiteral("AK74"), soSectionName | soContains);
    EXPECT_EQ(FocusedName(), "wpn_ak74");
    EXPECT_EQ(w->LastFoundNode, w->FocusedNode());
    ASSERT_TRUE(w->mnuFindNext->isEnabled());
    w->mnuFindNext->trigger();
    EXPECT_EQ(FocusedName(), "wpn_ak74_short");
    // Moving between matches asks nothing.
    EXPECT_TRUE(answers.Requests.empty());

    // Past the last match one F3 says so, and the next starts from the top.
    TTreeNode* last = nullptr;
    // `last` keeps the node focused before each F3, so when the first message appears it is the
    // node the failing F3 started from, and the focus is expected not to have moved.
    while (answers.Requests.empty()) {
        last = w->FocusedNode();
        w->mnuFindNext->trigger();
    }
    EXPECT_EQ(LastMessage(), Q("Объект \"AK74\" больше не найден."));
    EXPECT_EQ(w->FocusedNode(), last);
    // After the message the next F3 wraps round to the first match.
    w->mnuFindNext->trigger();
    EXPECT_EQ(FocusedName(), "wpn_ak74");

    // A whole-name search also ignores case: "wpn_ak74_SHORT" finds wpn_ak74_short.
    Search(QStringLiteral("wpn_ak74_SHORT"), soSectionName | soWholeText);
    EXPECT_EQ(FocusedName(), "wpn_ak74_short");
    // A failed search tells the user and leaves the focus where it was.
    Search(QStringLiteral("no_such"), soSectionName | soWholeText);
    EXPECT_EQ(LastMessage(), Q("Объект \"no_such\" не найден."));
    EXPECT_EQ(FocusedName(), "wpn_ak74_short");

    // A rebuild forgets the search.
    w->rbList->click();
    EXPECT_FALSE(w->mnuFindNext->isEnabled());
}

TEST_F(MainWindowCommands, SearchByDisplayedName)
{
    // The displayed name is given in lower case and still matches.
    Search(Q("автомат ак-74"), soDisplayName | soWholeText);
    EXPECT_EQ(FocusedName(), "wpn_ak74");
}

TEST_F(MainWindowCommands, ParameterSetClosedWithOkReloadsTheOpenFrames)
{
    ASSERT_TRUE(w->mnuParamSet->isEnabled());
    Focus(Node("wpn_ak74"));
    // The frame's address is kept to show that the dialog reloads the open frames in place rather
    // than replacing them.
    auto* edit = w->EditFrame.data();
    ASSERT_NE(edit, nullptr);
    TBaseGridFrame& grid = *edit->frm_P;
    // With "important" ticked the grid shows only the selected parameters, so scope_name starts
    // hidden.
    grid.cbxImportant->setChecked(true);
    auto shown = [&](const QString& name) {
        // Walks display rows through RecordOfRow, so only rows the grid actually shows count.
        for (int r = 0; r < grid.gridData->RowCount(); ++r)
            if (grid.cdsData.RowText(grid.gridData->RecordOfRow(r), TBaseGridFrame::fParamName) == name)
                return true;
        return false;
    };
    const QString param = QStringLiteral("scope_name");
    ASSERT_FALSE(shown(param));

    // Selects the weapons' kind, finds scope_name's record, and clicks its "selected" check at the
    // display row that record has now.
    WithDialog<TParamSetForm>(w->mnuParamSet, [&](TParamSetForm& form) {
        form.ParamTree->setCurrentItem(form.KindNode(kindWeapon));
        for (int r = 0; r < form.cdsParams.RecordCount(); ++r)
            if (form.cdsParams.RowText(r, TParamSetForm::fParamName) == param)
                userInput::ClickCheckBox(form.gridParams, form.gridParams->model()->index(
                                                              form.gridParams->DisplayRowOfRecord(r), TParamSetForm::fSelected));
        form.btnOK->click();
    });
    // The same edit frame survives, and it now lists the newly selected parameter.
    EXPECT_EQ(w->EditFrame, edit);
    EXPECT_TRUE(shown(param));
    EXPECT_TRUE(answers.Requests.empty());
}

// The dialog runs in its own event loop, inside the menu click that opened
// it: each key and click in it is a gesture of its own, and each refusal it
// meets is told in its own box.
TEST_F(MainWindowCommands, TheParameterSetDialogTellsEveryRefusedDescription)
{
    // Real boxes are needed here: each refusal opens a box inside the dialog's own loop, and no
    // Results are queued, so each is closed by Enter on its focused button.
    TModalBoxes boxes;
    InParamSetDialog([&](TParamSetForm& form) {
        QModelIndex cell;
        // The cell is the description column at the display row of the "description" record.
        for (int r = 0; r < form.cdsParams.RecordCount(); ++r)
            if (form.cdsParams.RowText(r, TParamSetForm::fParamName) == QStringLiteral("description"))
                cell = form.gridParams->model()->index(form.gridParams->DisplayRowOfRecord(r),
                                                       TParamSetForm::fParamDesc);
        ASSERT_TRUE(cell.isValid());
        userInput::DoubleClickCell(form.gridParams, cell);
        // This text is expected to be refused: Enter commits it and opens exactly one box.
        userInput::Retype(QStringLiteral("中"));
        userInput::Press(Qt::Key_Return);
        ASSERT_EQ(boxes.Shown.size(), 1u) << "Enter";
        // OK while the refused text is pending opens a second box and leaves the dialog open.
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        ASSERT_EQ(boxes.Shown.size(), 2u) << "OK";
        ASSERT_TRUE(form.isVisible());
        userInput::DoubleClickCell(form.gridParams, cell);
        // A different refused text, mixing letters, gets a box of its own: three so far.
        userInput::Retype(QStringLiteral("ж中ж"));
        userInput::Press(Qt::Key_Return);
        ASSERT_EQ(boxes.Shown.size(), 3u) << "another text";
        // Cancel closes the dialog without another box, and then no modal window is left.
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(boxes.Shown.size(), 3u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowCommands, DeriveAddsAnEmptyHeirUnderItsSourceAndSavesIt)
{
    // The name is typed with spaces around it; the section is found under the trimmed name.
    NewSection(w->mnuInherit, "wpn_ak74", QStringLiteral("  wpn_ak74_new "));
    // Only the input box was shown: an accepted name asks nothing more.
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Caption.toStdString(), "Наследовать от \"Автомат АК-74 (wpn_ak74)\"");
    EXPECT_EQ(answers.Requests[0].Msg, Q("Название секции нового объекта:"));
    TVRNKItemBase* made = Item("wpn_ak74_new");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(w->GetFocusedItem(), made);
    EXPECT_EQ(made->ParentCount(), 1);
    EXPECT_EQ(made->GetParent(0), Item("wpn_ak74"));
    // An heir starts with no own values; its cost of 4200 comes from the source.
    EXPECT_FALSE(made->HasOwnValue("cost"));
    EXPECT_EQ(made->GetValue("cost"), "4200");
    EXPECT_TRUE(Item("wpn_ak74")->HasHeirs);
    // The new node hangs under the source's node.
    EXPECT_EQ(w->FocusedNode()->Parent->Data->Object, Item("wpn_ak74"));
    // The " *" suffix marks unsaved changes.
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" *")));

    w->mnuSave->trigger();
    // After saving, the heir's header carries its parent after the colon.
    std::ifstream in(made->FileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[wpn_ak74_new]:wpn_ak74"), std::string::npos);
}

// A trader file cannot say that a section inherits: such a section is cloned,
// never derived from.
TEST_F(MainWindowCommands, ATraderSectionCanBeClonedButNotDerivedFrom)
{
    Focus(Node("trader"));
    ASSERT_NE(w->GetFocusedItem(), nullptr);
    // The trader section is read with the trade grammar, which has no inheritance.
    ASSERT_EQ(w->GetFocusedItem()->Grammar, TLtxGrammar::Trade);
    EXPECT_TRUE(w->mnuClone->isEnabled());
    EXPECT_FALSE(w->mnuInherit->isEnabled());
    // The menu state follows the focused section: an ordinary one can be derived from again.
    Focus(Node("wpn_pm"));
    EXPECT_TRUE(w->mnuInherit->isEnabled());
}

TEST_F(MainWindowCommands, CloneKeepsTheSourcesOwnValuesAndParents)
{
    // Clone starts from wpn_ak74_short, whose own cost is 3900 and whose parent is wpn_ak74.
    NewSection(w->mnuClone, "wpn_ak74_short", QStringLiteral("wpn_ak74_copy"));
    EXPECT_EQ(answers.Requests.back().Caption.toStdString(), "Клонировать из \"Автомат АК-74 (wpn_ak74_short)\"");
    TVRNKItemBase* made = Item("wpn_ak74_copy");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasOwnValue("cost"));
    EXPECT_EQ(made->GetValue("cost"), "3900");
    ASSERT_EQ(made->ParentCount(), 1);
    EXPECT_EQ(made->GetParent(0), Item("wpn_ak74"));
    // The clone is unchecked whatever the source's state.
    EXPECT_FALSE(made->Checked);
    EXPECT_EQ(w->GetFocusedItem(), made);
}

TEST_F(MainWindowCommands, AnUncheckedCloneGetsNoNodeWhileOnlyCheckedSectionsAreShown)
{
    // Ticks wpn_pm through the tree's check box, then shows only checked sections.
    userInput::ClickCheckBox(w->ObjectTree, w->TreeModel->IndexOf(Node("wpn_pm")));
    ASSERT_TRUE(Item("wpn_pm")->Checked);
    w->cbxSelected->click();
    NewSection(w->mnuClone, "wpn_pm", QStringLiteral("wpn_pm_copy"));
    ASSERT_NE(Item("wpn_pm_copy"), nullptr);
    // The new unchecked section exists in the container but has no node, so the focus stays on the
    // source.
    EXPECT_EQ(Node("wpn_pm_copy"), nullptr);
    EXPECT_EQ(FocusedName(), "wpn_pm");
}

TEST_F(MainWindowCommands, ABadOrTakenNameIsRefusedWithItsMessage)
{
    // Each case asks twice, the input box and then the refusal, and adds no section.
    const int before = w->Container()->ItemCount();
    struct {
        const char* typed;
        const char* message;
        TMsgDlgType type;
    } const cases[] = {
        {"wpn new", "Недопустимое название секции \"wpn new\".", mtError},
        {"wpn-new", "Недопустимое название секции \"wpn-new\".", mtError},
        {"   ", "Недопустимое название секции \"\".", mtError},
        {"wpn_новый", "Недопустимое название секции \"wpn_новый\".", mtError},
        {" WPN_AK74 ", "Объект \"WPN_AK74\" уже существует.", mtWarning},
    };
    // Blanks trim to an empty name, shown as an empty quote; " WPN_AK74 " trims and matches
    // wpn_ak74 regardless of case, so it is refused as taken with a warning, not as invalid.
    for (const auto& c : cases) {
        answers.Requests.clear();
        NewSection(w->mnuInherit, "wpn_pm", Q(c.typed));
        ASSERT_EQ(answers.Requests.size(), 2u) << c.typed;
        EXPECT_EQ(answers.Requests[1].Msg, Q(c.message));
        EXPECT_EQ(answers.Requests[1].DlgType, c.type);
        EXPECT_EQ(w->Container()->ItemCount(), before);
        EXPECT_EQ(FocusedName(), "wpn_pm");
    }
    // Cancel adds nothing and asks nothing more.
    answers.Requests.clear();
    Focus(Node("wpn_pm"));
    // A nullopt answer cancels the input box.
    answers.Inputs.push_back(std::nullopt);
    w->mnuClone->trigger();
    EXPECT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(w->Container()->ItemCount(), before);
}

TEST_F(MainWindowCommands, OnlyANeverSavedSectionWithoutHeirsCanBeDeleted)
{
    // wpn_pm was read from a file, so it cannot be deleted; only the two sections added below can.
    Focus(Node("wpn_pm"));
    EXPECT_FALSE(w->mnuDeleteItem->isEnabled());
    // Counted before the two additions, so the final count proves both nodes are gone.
    const std::size_t nodeCount = w->TreeModel->NodeCount();
    NewSection(w->mnuClone, "wpn_pm", QStringLiteral("wpn_pm2"));
    NewSection(w->mnuInherit, "wpn_pm2", QStringLiteral("wpn_pm3"));
    answers.Requests.clear();

    Focus(Node("wpn_pm2"));
    ASSERT_TRUE(w->mnuDeleteItem->isEnabled());
    // wpn_pm2 still has its heir wpn_pm3: refused with a message, the section kept.
    w->mnuDeleteItem->trigger();
    EXPECT_EQ(LastMessage(), Q("Объект \"wpn_pm2\" имеет наследников.  Сначала удалите наследников."));
    EXPECT_NE(Item("wpn_pm2"), nullptr);

    // The search position on the section's node goes with the node, and the
    // comparison table that lists the section lists it no more.
    Focus(Node("wpn_pm3"));
    // Checking wpn_pm3 makes the comparison table list it, and the search leaves the search
    // position on its node, so the delete has both to undo.
    userInput::ClickCheckBox(w->ObjectTree, w->TreeModel->IndexOf(Node("wpn_pm3")));
    ASSERT_TRUE(Item("wpn_pm3")->Checked);
    w->PageControl->setCurrentWidget(w->tabGridTool);
    ASSERT_NE(w->GridToolFrame, nullptr);
    const int rows = w->GridToolFrame->cdsData.RecordCount();
    Search(QStringLiteral("wpn_pm3"), soSectionName | soWholeText);
    ASSERT_NE(w->LastFoundNode, nullptr);
    // Branches the user opened elsewhere stay open.
    const QPersistentModelIndex ammo(w->TreeModel->IndexOf(Node("ammo_9x18_fmj")->Parent));
    w->ObjectTree->expand(ammo);
    const QPersistentModelIndex pm2(w->TreeModel->IndexOf(Node("wpn_pm2")));
    ASSERT_TRUE(w->ObjectTree->isExpanded(pm2));
    w->mnuDeleteItem->trigger();
    EXPECT_EQ(Item("wpn_pm3"), nullptr);
    EXPECT_EQ(w->LastFoundNode, nullptr);
    ASSERT_NE(w->GridToolFrame, nullptr);
    EXPECT_EQ(w->GridToolFrame->cdsData.RecordCount(), rows - 1);
    EXPECT_TRUE(w->ObjectTree->isExpanded(ammo));
    // wpn_pm2's node is still there after its heir's node went.
    EXPECT_TRUE(pm2.isValid());
    // The section it was derived from has the focus.
    EXPECT_EQ(FocusedName(), "wpn_pm2");
    // Exactly wpn_pm2's node is selected.
    EXPECT_EQ(w->ObjectTree->selectionModel()->selectedIndexes(), QModelIndexList{QModelIndex(pm2)});
    w->PageControl->setCurrentWidget(w->tabEdit);
    // With its only heir gone the section no longer has heirs, and the edit page shows it.
    EXPECT_FALSE(Item("wpn_pm2")->HasHeirs);
    auto* edit = w->EditFrame.data();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Item(), Item("wpn_pm2"));

    // Right away the next one: its node goes, the node it hung under takes the focus.
    TTreeNode* above = Node("wpn_pm2")->Parent;
    // Taken before the delete, while the node still exists.
    const QPersistentModelIndex aboveIndex(w->TreeModel->IndexOf(above));
    ASSERT_TRUE(w->mnuDeleteItem->isEnabled());
    w->mnuDeleteItem->trigger();
    EXPECT_EQ(Item("wpn_pm2"), nullptr);
    // Both added nodes are gone: the count is back to what it was before the clone.
    EXPECT_EQ(w->TreeModel->NodeCount(), nodeCount);
    EXPECT_EQ(w->ObjectTree->currentIndex(), QModelIndex(aboveIndex));
    EXPECT_TRUE(w->ObjectTree->isExpanded(ammo));
    // Any section named with the prefix wpn_pm other than wpn_pm itself would be a node left
    // behind; rfind with position 0 is a prefix test.
    bool anyNode = false;
    w->TreeModel->ForEachNode([&](TTreeNode* n) {
        if (TVRNKItemBase* s = TObjectTreeModel::NodeSection(n))
            anyNode = anyNode || (s->Name().rfind("wpn_pm", 0) == 0 && s->Name() != "wpn_pm");
        return true;
    });
    EXPECT_FALSE(anyNode);
    // The last message is still the earlier refusal: the two deletes asked nothing.
    EXPECT_EQ(LastMessage(), Q("Объект \"wpn_pm2\" имеет наследников.  Сначала удалите наследников."));
}

TEST_F(MainWindowCommands, AddToTradersPutsTheItemOnEveryPriceList)
{
    Focus(Node("wpn_pm"));
    ASSERT_TRUE(w->mnuAddTrade->isEnabled());
    // The price list is unmodified before, so the modified flag afterwards comes from this
    // command.
    EXPECT_FALSE(Item("trade_generic_buy")->IsModified());
    w->mnuAddTrade->trigger();
    EXPECT_TRUE(Item("trade_generic_buy")->HasValue("wpn_pm"));
    EXPECT_TRUE(Item("trade_generic_buy")->IsModified());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" *")));

    Focus(Node("actor"));
    // actor cannot be traded, so the command is disabled on it.
    EXPECT_FALSE(w->mnuAddTrade->isEnabled());
}

TEST_F(MainWindowCommands, ReloadReadsTheSectionAgainAndAsksFirstWhenItChanged)
{
    // The file changed behind the editor: an unchanged section reloads without a question.
    const std::string file = Item("wpn_ak74")->FileName;
    // "= 4200" is six characters, replaced by "= 4300" of the same length.
    std::string text = TempFolder::ReadBytes(file);
    text.replace(text.find("= 4200"), 6, "= 4300");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // reload reads it.
    std::ofstream(file, std::ios::binary) << text;
    Focus(Node("wpn_ak74"));
    ASSERT_TRUE(w->mnuReloadItem->isEnabled());
    w->mnuReloadItem->trigger();
    EXPECT_TRUE(answers.Requests.empty());
    EXPECT_EQ(Item("wpn_ak74")->GetValue("cost"), "4300");

    // A local change makes the section modified, so the next reload asks first.
    Item("wpn_ak74")->SetValue("cost", "1");
    // No keeps the local value; Yes then reloads it and clears the modified flag.
    answers.Results.push_back(mrNo);
    w->mnuReloadItem->trigger();
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg.toStdString(),
              "Несохраненные изменения для \"Автомат АК-74 (wpn_ak74)\" будут потеряны. Продолжать?");
    EXPECT_EQ(answers.Requests[0].Buttons, mbYesNo);
    EXPECT_EQ(Item("wpn_ak74")->GetValue("cost"), "1");
    answers.Results.push_back(mrYes);
    w->mnuReloadItem->trigger();
    EXPECT_EQ(Item("wpn_ak74")->GetValue("cost"), "4300");
    EXPECT_FALSE(Item("wpn_ak74")->IsModified());
}

TEST_F(MainWindowCommands, ReloadReadsADialogOrACharacterAgain)
{
    // Finds the node whose object is a dialog with the given ID; the visitor returns false to stop
    // the walk once it is found.
    auto node = [&](const char* id) {
        TTreeNode* found = nullptr;
        w->TreeModel->ForEachNode([&](TTreeNode* n) {
            if (auto* d = n->Data ? dynamic_cast<TDialogBase*>(n->Data->Object) : nullptr; d && d->ID == id)
                found = n;
            return !found;
        });
        return found;
    };
    // A failing ASSERT here leaves only the lambda, so the test goes on and fails later instead.
    auto edit = [](const std::string& file, const std::string& from, const std::string& to) {
        std::string text = TempFolder::ReadBytes(file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary) << text;
    };

    TTreeNode* dialogNode = node("trader_job");
    ASSERT_NE(dialogNode, nullptr);
    auto* dialog = static_cast<TDialog*>(dialogNode->Data->Object);
    // The reload reads the dialog's phrase again and the dialog frame stays.
    edit(dialog->FileName, "<text>trader_job_0</text>", "<text>trader_job_x</text>");
    Focus(dialogNode);
    ASSERT_TRUE(w->mnuReloadItem->isEnabled());
    w->mnuReloadItem->trigger();
    EXPECT_EQ(dialog->FindPhrase(0)->Text, "trader_job_x");
    EXPECT_NE(w->DialogFrame, nullptr);

    TTreeNode* characterNode = node("esc_trader");
    ASSERT_NE(characterNode, nullptr);
    // Removing one actor_dialog entry from the character's file should leave one child fewer after
    // the reload.
    const std::size_t dialogsShown = characterNode->Children.size();
    edit(static_cast<TCharacter*>(characterNode->Data->Object)->FileName,
         "<actor_dialog>trader_about</actor_dialog>", "");
    // The search sets a search position, which the character's reload clears.
    Search(QStringLiteral("trader_job"), soSectionName | soWholeText);
    Focus(characterNode);
    w->mnuReloadItem->trigger();
    EXPECT_EQ(characterNode->Children.size(), dialogsShown - 1);
    EXPECT_EQ(w->LastFoundNode, nullptr);
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowCommands, OpenFileStartsTheConfiguredEditorElseTheDefaultProgram)
{
    Focus(Node("wpn_ak74"));
    ASSERT_TRUE(w->mnuOpenFile->isEnabled());
    // With no editor configured the file goes to the default program, recorded with an empty
    // Program.
    w->mnuOpenFile->trigger();
    ASSERT_EQ(launcher.Requests.size(), 1u);
    EXPECT_EQ(launcher.Requests[0].Arguments, std::vector<std::string>{Item("wpn_ak74")->FileName});

    // An empty file named with a space stands as the configured editor; the launcher records it
    // and never runs it.
    const std::string editor = folder.WriteBytes("bin/my editor", "");
    auto ini = TMemIniFile::Shared(AppName().IniFileName());
    ini->WriteString(RAzedezoDivoViriDoviZE::ExternalEditorSection, RAzedezoDivoViriDoviZE::ExternalEditorKey, editor);
    launcher.Requests.clear();
    w->mnuOpenFile->trigger();
    ASSERT_EQ(launcher.Requests.size(), 1u);
    EXPECT_EQ(launcher.Requests[0].Program, editor);
    EXPECT_EQ(launcher.Requests[0].Arguments, std::vector<std::string>{Item("wpn_ak74")->FileName});

    // An editor that does not start leaves the file to the default program,
    // and when that fails too the user is told.
    launcher.Requests.clear();
    // A program that fails to start falls back to the default program, so two requests are
    // recorded and nothing is asked.
    launcher.StartResult = false;
    w->mnuOpenFile->trigger();
    ASSERT_EQ(launcher.Requests.size(), 2u);
    EXPECT_EQ(launcher.Requests[0].Program, editor);
    EXPECT_EQ(launcher.Requests[1].Program, "");  // the desktop's default program
    EXPECT_EQ(launcher.Requests[1].Arguments, std::vector<std::string>{Item("wpn_ak74")->FileName});
    EXPECT_TRUE(answers.Requests.empty());  // the default program took it
    // When the default program fails too, an error box with the application's title names the
    // file.
    launcher.OpenResult = false;
    w->mnuOpenFile->trigger();
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    EXPECT_EQ(answers.Requests[0].Caption, ApplicationTitle());
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Не удалось показать файл \"%1\" в текстовом редакторе.\n"
                                                      "Текстовый редактор отсутствует или установлен неправильно.")
                                           .arg(QString::fromStdString(Item("wpn_ak74")->FileName)));
    answers.Requests.clear();
    launcher.OpenResult = true;
    launcher.StartResult = true;

    // A dialog opens its phrases' string table first, then its own file.
    TDialog* dialog = nullptr;
    TTreeNode* dialogNode = nullptr;
    // `dialog` is overwritten at every node, null for nodes that are not dialogs, but the walk
    // stops right after the first dialog, so it holds that one.
    w->TreeModel->ForEachNode([&](TTreeNode* n) {
        if (n->Data && (dialog = dynamic_cast<TDialog*>(n->Data->Object)))
            dialogNode = n;
        return !dialogNode;
    });
    ASSERT_NE(dialogNode, nullptr);
    Focus(dialogNode);
    launcher.Requests.clear();
    w->mnuOpenFile->trigger();
    ASSERT_EQ(launcher.Requests.size(), 2u);
    EXPECT_EQ(launcher.Requests[0].Program, editor);
    // The first request opens a file under a "text" folder, the phrases' string table; the second
    // the dialog's own file.
    EXPECT_NE(launcher.Requests[0].Arguments.front().find("/text/"), std::string::npos);
    EXPECT_EQ(launcher.Requests[1].Arguments, std::vector<std::string>{dialog->FileName});
}

TEST_F(MainWindowCommands, AddedFilesAreReadAsTraderOrConfigurationFilesByName)
{
    // Both files are written with CR LF; the trader file's name and extension are upper case and
    // are still read as a trader file.
    const std::string extra = folder.WriteLines("more/extra.ltx", "[wpn_extra]:wpn_pm\ncost = 77\n");
    const std::string trade = folder.WriteLines("more/TRADE_extra.LTX",
                                                "[trader_x]\nbuy_condition = trade_x_buy\n\n[trade_x_buy]\nwpn_pm = 1, 1\n");
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    // One answer chooses both files at once, as a multiple selection does.
    chooser.Answers.push_back({QString::fromStdString(extra), QString::fromStdString(trade)});
    ASSERT_TRUE(w->mnuAddFile->isEnabled());
    w->mnuAddFile->trigger();
    ASSERT_EQ(chooser.Requests.size(), 1u);
    EXPECT_EQ(chooser.Requests[0].StartFolder, game);
    EXPECT_EQ(chooser.Requests[0].Title, QStringLiteral("Выберите LTX Файл(ы)"));
    EXPECT_EQ(chooser.Requests[0].Filters,
              (QStringList{QStringLiteral("LTX Файлы (*.ltx)"), QStringLiteral("Все файлы (*.*)")}));
    EXPECT_TRUE(chooser.Requests[0].Multiple);
    EXPECT_FALSE(chooser.Requests[0].Save);
    ASSERT_NE(Item("wpn_extra"), nullptr);
    EXPECT_EQ(Item("wpn_extra")->GetValue("cost"), "77");
    // The new section also gets a node in the tree.
    EXPECT_NE(Node("wpn_extra"), nullptr);
    ASSERT_NE(Item("trade_x_buy"), nullptr);
    EXPECT_TRUE(Item("trade_x_buy")->HasValue("wpn_pm"));
}

}  // namespace

TEST_F(MainWindowCommands, OpenAsksForTheFolderFromTheCurrentOneAndLoadsTheChosenOne)
{
    // A second copy of the sample folder, to open instead of the current one.
    std::filesystem::copy(VRNK_SOURCE_DIR "/samples/gamedata", folder.Path() + "other",
                          std::filesystem::copy_options::recursive);
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};

    // Cancelled: the folder stays.
    w->mnuOpen->trigger();
    ASSERT_EQ(chooser.Requests.size(), 1u);
    // The chooser is asked for a folder, starting from the current game folder.
    EXPECT_TRUE(chooser.Requests[0].Folder);
    EXPECT_EQ(chooser.Requests[0].StartFolder, game);
    EXPECT_EQ(chooser.Requests[0].Title, QStringLiteral("Выберите папку с распакованными файлами игры"));
    EXPECT_EQ(w->GameFolder(), game);

    const QString other = QString::fromStdString(folder.Path() + "other");
    chooser.Answers.push_back({other});
    w->mnuOpen->trigger();
    // The folder is kept with a trailing slash.
    EXPECT_EQ(w->GameFolder(), other + '/');
    EXPECT_NE(Item("wpn_pm"), nullptr);
}

// A click on "Важный" is posted a moment later; the current cell stays where
// the user clicked, and a key typed then never opens an editor in the hidden
// key column.
TEST_F(MainWindowCommands, AKeyAfterAClickOnImportantGoesToNoHiddenCell)
{
    // No box is expected; real boxes are closed here so that an unexpected one fails the test
    // instead of hanging it.
    TModalBoxes boxes;
    InParamSetDialog([&](TParamSetForm& form) {
        TBK_dxDBGrid* grid = form.gridParams;
        // Row 2, then row 0, then row 2 again: the current cell must follow each click, and the
        // second click on row 2 toggles it back.
        for (const int row : {2, 0, 2}) {
            const bool was = form.cdsParams.RowValue(grid->RecordOfRow(row), TParamSetForm::fSelected).toBool();
            userInput::ClickCheckBox(grid, grid->model()->index(row, TParamSetForm::fSelected));
            // Runs the queued post, after which the data set is browsing again and the value has
            // flipped.
            QCoreApplication::processEvents();  // the queued post
            ASSERT_EQ(form.cdsParams.State(), TDataSetState::dsBrowse);
            EXPECT_NE(form.cdsParams.RowValue(grid->RecordOfRow(row), TParamSetForm::fSelected).toBool(), was);
            // Unary plus turns the enumerator into an int to compare with the column number.
            EXPECT_EQ(grid->FocusedColumn(), +TParamSetForm::fSelected) << row;
            // A typed key keeps the focus on the grid and the column on the check box, so no
            // editor opened in the hidden key column.
            userInput::Type(QStringLiteral("z"));
            EXPECT_EQ(QApplication::focusWidget(), grid) << row;
            EXPECT_EQ(grid->FocusedColumn(), +TParamSetForm::fSelected) << row;
        }
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The main window's frames driven as the user drives them, on a copy of the
// sample game folder: the focused object's frame, its edits and their commit
// before the focus moves, the comparison pages and going to a section.
#include "common/ScriptedAnswerer.h"
#include "common/ScriptedFileChooser.h"
#include "common/TempFolder.h"
#include "common/WaitForState.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_Dialogs.h"
#include "editor/frm_DialogsAll.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_GridToolFileDialog.h"
#include "editor/frm_IconEditor.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/frm_WeaponMonster.h"
#include "editor/mainWindowOnSample.h"
#include "editor/frm_vrnkArtefact.h"
#include "editor/frm_vrnkOutfit.h"
#include "editor/frm_vrnkVarnock.h"
#include "editor/frm_vrnkWeapon.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "editor/userInput.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/iniFile.h"
#include "platform/safeFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <typeinfo>

namespace {

// Counts the paintings of a whole widget, from now on.
class WholePaints : public QObject {
public:
    explicit WholePaints(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->region().contains(m_widget->rect()))
            ++Count;
        return false;
    }
    int Count = 0;

private:
    QWidget* m_widget;
};

class MainWindowFrames : public MainWindowOnSample {
protected:
    void SetUp() override
    {
        SetRussianMessageTexts();
        auto ini = TMemIniFile::Shared(AppName().IniFileName());
        ini->Refresh();
        ini->EraseSection("RAzedezoDivoViriDoviZE");
        ini->UpdateFile();
        OpenSample(SampleWithin());
    }
    // The folder that the sample is copied into; none unless a test says.
    virtual std::string SampleWithin() const { return {}; }
    TTreeNode* Group(std::uint8_t kind)
    {
        for (const auto& c : w->TreeModel->Root()->Children)
            if (!c->Data->Object && c->Data->Kind == kind)
                return c.get();
        return nullptr;
    }
    // The first node, from the top, whose object passes `test`.
    TTreeNode* NodeWhere(const std::function<bool(TTreeNode*)>& test)
    {
        TTreeNode* found = nullptr;
        w->TreeModel->ForEachNode([&](TTreeNode* n) {
            if (n->Data && test(n))
                found = n;
            return !found;
        });
        return found;
    }

    TBaseEditFrame* Edit() { return w->EditFrame.data(); }
    TBK_dxDBGrid& Grid() { return *Edit()->frm_P->gridData; }
    // The grid's cell of a parameter's row.
    QModelIndex ParamCell(const QString& name, int column)
    {
        TBaseGridFrame& grid = *Edit()->frm_P;
        for (int r = 0; r < Grid().RowCount(); ++r)
            if (grid.cdsData.RowText(Grid().RecordOfRow(r), TBaseGridFrame::fParamName) == name)
                return Grid().model()->index(r, column);
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    QLineEdit* CellEditor()
    {
        for (QLineEdit* e : Grid().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    void FocusParam(const QString& name, int column) { userInput::ClickCell(&Grid(), ParamCell(name, column)); }
    // A click on the value's cell; its first key opens the editor with
    // itself, in place of the old text.
    void TypeValue(const QString& name, const QString& value)
    {
        userInput::ClickCell(&Grid(), ParamCell(name, TBaseGridFrame::fParamValue));
        userInput::Type(value);
        ASSERT_NE(CellEditor(), nullptr);
    }
    void ShowPage(QWidget* page) { w->PageControl->setCurrentWidget(page); }
};

template <class T>
bool Is(const TChildFrame* f)
{
    return f && typeid(*f) == typeid(T);
}

TEST_F(MainWindowFrames, AFocusedSectionGetsTheEditFrameOfItsKindAndAGroupNone)
{
    Click(Node("wpn_ak74"));
    // The frame waits for the selection to settle.
    EXPECT_EQ(w->EditFrame, nullptr);
    Settle();
    ASSERT_TRUE(Is<TVRNKWeaponFrame>(w->EditFrame));
    EXPECT_EQ(Edit()->edtName->text(), QStringLiteral("Автомат АК-74"));
    EXPECT_EQ(w->EditFrame->parentWidget(), w->tabEdit);
    EXPECT_TRUE(w->EditFrame->isVisible());

    struct {
        const char* section;
        bool (*is)(const TChildFrame*);
    } const cases[] = {
        {"wpn_pm", Is<TVRNKWeaponFrame>},          {"ammo_9x18_fmj", Is<TBaseEditFrame>},
        {"varnock_outfit", Is<TVRNKOutfitFrame>},  {"af_medusa", Is<TVRNKArtefactFrame>},
        {"actor", Is<TVRNKVarnockFrame>},
    };
    for (const auto& c : cases) {
        Click(Node(c.section));
        Settle();
        EXPECT_TRUE(c.is(w->EditFrame)) << c.section;
        EXPECT_EQ(Edit() ? Edit()->Item() : nullptr, w->Container()->FindItem(c.section)) << c.section;
    }

    Click(Group(kindWeapon));
    Settle();
    EXPECT_EQ(w->EditFrame, nullptr);
    EXPECT_EQ(w->DialogFrame, nullptr);
    EXPECT_EQ(w->DialogAllFrame, nullptr);
    EXPECT_TRUE(w->Label1->isVisible());
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowFrames, SteppingToTheNextWeaponKeepsTheCurrentParameter)
{
    Click(Node("wpn_pm"));
    Settle();
    FocusParam(QStringLiteral("hit_power"), TBaseGridFrame::fParamValue);
    Click(Node("wpn_toz34"));
    Settle();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->GetActiveParamName(), QStringLiteral("hit_power"));
}

TEST_F(MainWindowFrames, DialogAndCharacterNodesGetTheirTesters)
{
    TTreeNode* start = NodeWhere([](TTreeNode* n) {
        auto* d = dynamic_cast<TDialog*>(n->Data->Object);
        return d && d->ID == "army_sergeant_start" && n->Parent && n->Parent->Data &&
               dynamic_cast<TCharacter*>(n->Parent->Data->Object);
    });
    ASSERT_NE(start, nullptr);
    Click(start);
    Settle();
    auto* tester = w->DialogFrame.data();
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(w->EditFrame, nullptr);
    EXPECT_EQ(tester->DialogID(), "army_sergeant_start");
    EXPECT_EQ(tester->CharacterName(), "army_sergeant_name");
    EXPECT_TRUE(tester->IsStartDialog());
    EXPECT_EQ(tester->parentWidget(), w->tabEdit);

    // An info set in the tester: the tree's dialog images are drawn again.
    ASSERT_GT(tester->lbxInfoPortions->count(), 0);
    QCoreApplication::processEvents();
    WholePaints repaints(w->ObjectTree->viewport());
    userInput::ClickCheckBox(tester->lbxInfoPortions, tester->lbxInfoPortions->model()->index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_GT(repaints.Count, 0);

    // The character above it: the whole conversation.
    Click(start->Parent);
    Settle();
    EXPECT_EQ(w->DialogFrame, nullptr);
    auto* all = w->DialogAllFrame.data();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Character(), start->Parent->Data->Object);

    // A section next: the tester goes.
    Click(Node("wpn_pm"));
    Settle();
    EXPECT_EQ(w->DialogAllFrame, nullptr);
    EXPECT_TRUE(Is<TVRNKWeaponFrame>(w->EditFrame));
}

TEST_F(MainWindowFrames, EditsShowInTheCaptionCommitBeforeTheFocusMovesAndAreSaved)
{
    const QString title = w->windowTitle();
    Click(Node("wpn_pm"));
    Settle();
    TypeValue(QStringLiteral("cost"), QStringLiteral("950"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(w->windowTitle(), title + " *");
    EXPECT_TRUE(w->mnuSave->isEnabled());

    // A value still being typed is posted when another node is clicked.
    TypeValue(QStringLiteral("rpm"), QStringLiteral("320"));
    Click(Node("wpn_toz34"));
    EXPECT_EQ(w->Container()->FindItem("wpn_pm")->GetValue("rpm"), "320");
    Settle();
    EXPECT_EQ(Edit()->Item(), w->Container()->FindItem("wpn_toz34"));

    // A row that cannot be posted keeps the node and its frame.
    Edit()->frm_P->mnuAdd->trigger();
    ASSERT_NE(CellEditor(), nullptr);
    userInput::Press(Qt::Key_Tab);
    ASSERT_NE(CellEditor(), nullptr);
    userInput::Type(QStringLiteral("1"));
    TChildFrame* frame = w->EditFrame;
    Click(Node("wpn_pm"));
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Параметр не может быть пустым."));
    EXPECT_EQ(w->FocusedNode(), Node("wpn_toz34"));
    EXPECT_FALSE(w->tmTreeChange->isActive());
    EXPECT_EQ(w->EditFrame, frame);

    // Dropped, the way is free; saving writes the value on its line.
    userInput::ClickCell(&Grid(), Grid().currentIndex());  // back to the row being added
    userInput::Press(Qt::Key_Escape);
    Click(Node("wpn_pm"));
    Settle();
    EXPECT_EQ(Edit()->Item(), w->Container()->FindItem("wpn_pm"));
    w->mnuSave->trigger();
    EXPECT_EQ(w->windowTitle(), title);
    std::ifstream file(folder.Path() + "gamedata/config/weapons/weapons.ltx");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 31u);
    EXPECT_TRUE(lines[22].rfind("cost", 0) == 0 && lines[22].find("= 950") != std::string::npos) << lines[22];
    EXPECT_TRUE(lines[30].rfind("rpm", 0) == 0 && lines[30].find("= 320") != std::string::npos) << lines[30];
    EXPECT_EQ(answers.Requests.size(), 1u);
}

// A file that cannot be written keeps its edits unsaved; every other file,
// the string tables too, is written, and one message tells the failure.
TEST_F(MainWindowFrames, AFileThatCannotBeSavedIsToldOnceAndTheRestIsWritten)
{
    const QString title = w->windowTitle();
    const std::string config = folder.Path() + "gamedata/config/";
    const std::string failing = config + "weapons/weapons.ltx";
    const std::string failingBefore = TempFolder::ReadBytes(failing);
    for (const char* section : {"wpn_pm", "wpn_ak74"}) {
        Click(Node(section));
        Settle();
        TypeValue(QStringLiteral("cost"), QStringLiteral("950"));
        userInput::Press(Qt::Key_Return);
    }
    w->Dictionary()->SetText("ammo_545_fmj", "5.45 new");

    // Every step on the file, its temporary file and its ".bak" fails.
    SetFileFaultHook([&](TFileStep, const std::string& file) { return file.rfind(failing, 0) == 0; });
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    SetFileFaultHook({});
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    const std::string message = answers.Requests[0].Msg.toStdString();
    EXPECT_NE(message.find(failing), std::string::npos) << message;
    EXPECT_EQ(message.find("W_AK74"), std::string::npos) << message;
    EXPECT_EQ(message.find("st_items"), std::string::npos) << message;
    EXPECT_EQ(TempFolder::ReadBytes(failing), failingBefore);
    EXPECT_NE(TempFolder::ReadBytes(config + "weapons/W_AK74.ltx").find("= 950"), std::string::npos);
    EXPECT_NE(TempFolder::ReadBytes(config + "text/rus/st_items.xml").find("5.45 new"), std::string::npos);
    EXPECT_TRUE(w->Container()->FindItem("wpn_pm")->IsModified());
    EXPECT_FALSE(w->Container()->FindItem("wpn_ak74")->IsModified());
    EXPECT_FALSE(w->Dictionary()->IsModified());
    EXPECT_EQ(w->windowTitle(), title + " *");

    // The next save writes what was left.
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answers.Requests.size(), 1u);
    EXPECT_NE(TempFolder::ReadBytes(failing).find("= 950"), std::string::npos);
    EXPECT_EQ(w->windowTitle(), title);
}

// Under a folder with Cyrillic letters, the error box names the file that
// could not be saved, and the file at which a load stopped, with those letters.
class MainWindowUnderCyrillicFolder : public MainWindowFrames {
protected:
    std::string SampleWithin() const override { return "Игры/"; }
};

TEST_F(MainWindowUnderCyrillicFolder, ErrorBoxesNameTheFilesWithTheirLetters)
{
    const std::string failing = folder.Path() + "Игры/gamedata/config/weapons/weapons.ltx";
    Click(Node("wpn_pm"));
    Settle();
    TypeValue(QStringLiteral("cost"), QStringLiteral("950"));
    userInput::Press(Qt::Key_Return);
    SetFileFaultHook([&](TFileStep, const std::string& file) { return file.rfind(failing, 0) == 0; });
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    SetFileFaultHook({});
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_TRUE(answers.Requests[0].Msg.startsWith(QString::fromUtf8("Не удалось сохранить \"" + failing + "\"")))
        << answers.Requests[0].Msg.toStdString();
    w.reset();

    // A folder whose includes fan out past the read bound.
    const std::string config = folder.Path() + "Игры/fan/gamedata/config/";
    for (int level = 0; level < 6; ++level) {
        std::string text;
        for (int i = 0; level < 5 && i < 10; ++i)
            text += "#include \"f" + std::to_string(level + 1) + ".ltx\"\n";
        folder.WriteLines("Игры/fan/gamedata/config/" + (level ? "f" + std::to_string(level) + ".ltx" : "system.ltx"),
                          text + "[s" + std::to_string(level) + "]\nc = 1\n");
    }
    answers.Requests.clear();
    w = std::make_unique<RAzedezoDivoViriDoviZE>(QStringList{QString::fromStdString(folder.Path() + "Игры/fan/gamedata/")});
    w->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(answers.Requests.empty());
    EXPECT_TRUE(answers.Requests[0].Msg.startsWith(QString::fromUtf8("Загрузка остановлена")))
        << answers.Requests[0].Msg.toStdString();
    EXPECT_TRUE(answers.Requests[0].Msg.contains(QString::fromUtf8("\"" + config)))
        << answers.Requests[0].Msg.toStdString();
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> bytes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return bytes;
}

TEST_F(MainWindowFrames, CtrlSSavesWhatIsStillBeingTypedAndNothingWhenNothingIs)
{
    const QString title = w->windowTitle();
    const std::string gamedata = folder.Path() + "gamedata/";
    Click(Node("wpn_ak74"));
    Settle();
    ASSERT_NE(Edit(), nullptr);

    // Nothing typed, nothing modified: not a byte written, not a word said.
    const auto before = FolderBytes(gamedata);
    EXPECT_FALSE(w->mnuSave->isEnabled());
    userInput::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FolderBytes(gamedata), before);
    EXPECT_EQ(w->windowTitle(), title);

    // A name or description commits a second after the last key; Ctrl+S comes sooner.
    // Ctrl+A is "Добавить Файл": the old text is selected from its end to its start.
    auto typeInto = [](QWidget* field, Qt::KeyboardModifiers lineOrText, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        userInput::Press(Qt::Key_End, lineOrText);
        userInput::Press(Qt::Key_Home, lineOrText | Qt::ShiftModifier);
        userInput::Type(text);
    };
    struct {
        const char* what;
        std::function<void()> type;
        const char* file;
        const char* bytes;
    } const cases[] = {
        {"value cell", [this] { TypeValue(QStringLiteral("cost"), QStringLiteral("1234")); },
         "config/weapons/W_AK74.ltx", "= 1234"},
        {"name", [&] { typeInto(Edit()->edtName, {}, QStringLiteral("Rifle AK-2")); }, "config/text/rus/st_weapons.xml",
         ">Rifle AK-2<"},
        {"description", [&] { typeInto(Edit()->memDesc->viewport(), Qt::ControlModifier, QStringLiteral("A fine gun")); },
         "config/text/rus/st_weapons.xml", ">A fine gun<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        // The window tells the typed edit apart from nothing at all.
        EXPECT_EQ(w->windowTitle(), title + " *");
        EXPECT_TRUE(w->mnuSave->isEnabled());
        userInput::Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_NE(FolderBytes(gamedata)[gamedata + c.file].find(c.bytes), std::string::npos);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_FALSE(w->mnuSave->isEnabled());
    }
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowFrames, KeysTypedRightAfterAClickOnTheCurrentCellAllReachIt)
{
    Click(Node("wpn_pm"));
    Settle();
    ASSERT_NE(Edit(), nullptr);
    TVRNKItemBase* pm = w->Container()->FindItem("wpn_pm");
    auto rpm = [this] { return ParamCell(QStringLiteral("rpm"), TBaseGridFrame::fParamValue); };
    // Between two gestures of the user the program runs its events.
    auto idle = [] { QCoreApplication::processEvents(); };
    userInput::ClickCell(&Grid(), rpm());  // the row becomes current
    ASSERT_EQ(Grid().currentIndex(), rpm());
    ASSERT_EQ(QApplication::focusWidget(), &Grid());

    // The grid has the focus: a second click on the current cell, then the keys at once.
    idle();
    userInput::ClickCell(&Grid(), rpm());
    userInput::Type(QStringLiteral("7373"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(pm->GetValue("rpm"), "7373");

    // The focus was in the description first.
    idle();
    QTest::mouseClick(Edit()->memDesc->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), Edit()->memDesc);
    idle();
    userInput::ClickCell(&Grid(), rpm());
    userInput::Type(QStringLiteral("4242"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(pm->GetValue("rpm"), "4242");

    // Typed a moment after the click, when an editor that the click alone
    // would open is due: still every key, in order. The moment lasts until
    // the click's editor is no longer due.
    idle();
    userInput::ClickCell(&Grid(), rpm());
    userInput::Type(QStringLiteral("51"));
    auto* clickEditor = Grid().findChild<QTimer*>(QStringLiteral("tmDelayedEdit"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(clickEditor, nullptr);
    ASSERT_TRUE(WaitForState([clickEditor] { return !clickEditor->isActive(); }));
    userInput::Type(QStringLiteral("9"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(pm->GetValue("rpm"), "519");

    // The click alone still opens the cell's editor once no double click can follow.
    idle();
    userInput::ClickCell(&Grid(), rpm());
    EXPECT_EQ(CellEditor(), nullptr);
    ASSERT_TRUE(WaitForState([this] { return CellEditor() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), CellEditor());
    userInput::Press(Qt::Key_Escape);

    // Escape drops what was typed.
    idle();
    userInput::ClickCell(&Grid(), rpm());
    userInput::Type(QStringLiteral("88"));
    userInput::Press(Qt::Key_Escape);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &Grid());
    userInput::Press(Qt::Key_Escape);  // and the row's edit
    EXPECT_EQ(Edit()->frm_P->cdsData.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(pm->GetValue("rpm"), "519");
    EXPECT_EQ(Edit()->frm_P->cdsData.RowText(Grid().RecordOfRow(rpm().row()), TBaseGridFrame::fParamValue),
              QStringLiteral("519"));
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowFrames, AClickThatKeepsTheFocusedNodeCommitsThePendingEditBeforeTheFrameGoes)
{
    const QString title = w->windowTitle();
    Click(Node("wpn_pm"));
    Settle();
    ASSERT_NE(Edit(), nullptr);
    userInput::ClickCell(&Grid(), ParamCell(QStringLiteral("rpm"), TBaseGridFrame::fParamValue));
    userInput::Type(QStringLiteral("321"));
    ASSERT_NE(CellEditor(), nullptr);

    // Ctrl+click on the focused node: the focus stays, the selection changes,
    // and the frame is made anew for the same section.
    const QModelIndex node = w->TreeModel->IndexOf(Node("wpn_pm"));
    userInput::ClickCell(w->ObjectTree, node, Qt::ControlModifier);
    EXPECT_EQ(w->FocusedNode(), Node("wpn_pm"));
    Settle();
    EXPECT_EQ(w->Container()->FindItem("wpn_pm")->GetValue("rpm"), "321");
    EXPECT_EQ(w->windowTitle(), title + " *");
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->frm_P->cdsData.RowText(Grid().RecordOfRow(ParamCell(QStringLiteral("rpm"), 0).row()),
                                              TBaseGridFrame::fParamValue),
              QStringLiteral("321"));

    // A row that cannot be posted keeps the frame, with its message.
    Edit()->frm_P->mnuAdd->trigger();
    ASSERT_NE(CellEditor(), nullptr);
    userInput::Press(Qt::Key_Tab);
    userInput::Type(QStringLiteral("1"));
    TChildFrame* frame = w->EditFrame;
    userInput::ClickCell(w->ObjectTree, node, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(w->EditFrame, frame);
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Параметр не может быть пустым."));
}

TEST_F(MainWindowFrames, ThePromptShowsOnlyWhileNoFrameDoes)
{
    EXPECT_TRUE(w->Label1->isVisible());
    Click(Node("wpn_pm"));
    Settle();
    ASSERT_NE(w->EditFrame, nullptr);
    EXPECT_FALSE(w->Label1->isVisible());
    TTreeNode* dialog = NodeWhere([](TTreeNode* n) { return dynamic_cast<TDialog*>(n->Data->Object) != nullptr; });
    Click(dialog);
    Settle();
    ASSERT_NE(w->DialogFrame, nullptr);
    EXPECT_FALSE(w->Label1->isVisible());
    Click(dialog->Parent);
    Settle();
    ASSERT_NE(w->DialogAllFrame, nullptr);
    EXPECT_FALSE(w->Label1->isVisible());
    Click(Group(kindWeapon));
    Settle();
    EXPECT_TRUE(w->Label1->isVisible());
    Click(Node("wpn_pm"));
    Settle();
    userInput::ClickButton(w->rbList);  // a rebuild frees the frame
    EXPECT_EQ(w->EditFrame, nullptr);
    EXPECT_TRUE(w->Label1->isVisible());
}

TEST_F(MainWindowFrames, ShowIconDoesNothingWithoutAnIconSheet)
{
    std::filesystem::remove(folder.Path() + "gamedata/textures/ui/ui_icon_equipment.dds");
    w->mnuReload->trigger();
    ASSERT_FALSE(w->PageControl->isTabVisible(w->PageControl->indexOf(w->tabIcons)));
    Click(Node("wpn_addon_scope"));
    Settle();
    w->UpdateMenus();
    ASSERT_TRUE(w->mnuShowIcon->isEnabled());
    w->mnuShowIcon->trigger();
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    EXPECT_EQ(w->IconFrame->SelectedCells(), QRect());
    EXPECT_TRUE(answers.Requests.empty());
}

// Two sections that name each other as parents, written by the test into
// its own copy of the folder.
TEST_F(MainWindowFrames, SectionsInAParentCycleAreShownComparedAndEdited)
{
    {
        std::ofstream out(folder.Path() + "gamedata/config/system.ltx", std::ios::binary | std::ios::app);
        out << "\r\n[cyc_a]:cyc_b\r\nclass = AMMO\r\nk_hit = 1.5\r\n"
               "\r\n[cyc_b]:cyc_a\r\nclass = AMMO\r\ncost = 7\r\n";
    }
    w->mnuReload->trigger();
    for (QRadioButton* mode : {w->rbTree, w->rbList}) {
        userInput::ClickButton(mode);
        ASSERT_NE(Node("cyc_a"), nullptr);
        Click(Node("cyc_a"));
        Settle();
        ASSERT_NE(Edit(), nullptr);
        EXPECT_EQ(Edit()->Item(), w->Container()->FindItem("cyc_a"));
        // Its own keys, then the parent's, each once.
        QStringList names;
        for (int r = 0; r < Grid().RowCount(); ++r)
            names << Edit()->frm_P->cdsData.RowText(Grid().RecordOfRow(r), TBaseGridFrame::fParamName);
        names.sort();
        EXPECT_EQ(names, (QStringList{"cost", "k_hit"}));
        EXPECT_EQ(Edit()->edtParent->text(), QStringLiteral("cyc_b"));
    }

    // A new row may not take a name the parents already have.
    Edit()->frm_P->mnuAdd->trigger();
    ASSERT_NE(CellEditor(), nullptr);
    userInput::Type(QStringLiteral("cost"));
    userInput::Press(Qt::Key_Tab);
    userInput::Type(QStringLiteral("1"));
    userInput::Press(Qt::Key_Return);
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Параметр \"cost\" уже существует."));
    userInput::Press(Qt::Key_Escape);
    userInput::Press(Qt::Key_Escape);

    // A value of the cycle edited through the grid.
    userInput::ClickCell(&Grid(), ParamCell(QStringLiteral("cost"), TBaseGridFrame::fParamValue));
    userInput::Type(QStringLiteral("9"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(w->Container()->FindItem("cyc_a")->GetValue("cost"), "9");

    // Both checked and compared; the tables and the linked sections cope too.
    Check("cyc_a");
    Check("cyc_b");
    ShowPage(w->tabGridTool);
    auto* tool = w->GridToolFrame.data();
    ASSERT_NE(tool, nullptr);
    EXPECT_GE(tool->cdsData.RecordCount(), 2);
    ShowPage(w->tabWeaponArmor);
    ShowPage(w->tabWeaponMonster);
    ShowPage(w->tabEdit);
    userInput::ClickButton(w->cbxAllSection);
    userInput::ClickButton(w->rbTree);
    ASSERT_NE(Node("cyc_b"), nullptr);
    Click(Node("cyc_b"));
    Settle();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->Item(), w->Container()->FindItem("cyc_b"));
}

TEST_F(MainWindowFrames, ComparisonPagesAreMadeWhenFirstShownAndFollowTheChecks)
{
    Check("wpn_pm");
    Check("ammo_9x18_fmj");
    EXPECT_EQ(w->GridToolFrame, nullptr);
    EXPECT_EQ(w->WeaponArmorFrame, nullptr);
    EXPECT_EQ(w->WeaponMonsterFrame, nullptr);

    ShowPage(w->tabGridTool);
    auto* tool = w->GridToolFrame.data();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->cdsData.RecordCount(), 2);
    Check("bread");  // a click while the page shows: one row more
    EXPECT_EQ(tool->cdsData.RecordCount(), 3);

    ShowPage(w->tabWeaponArmor);
    auto* armor = w->WeaponArmorFrame.data();
    ASSERT_NE(armor, nullptr);
    EXPECT_TRUE(armor->isVisible());
    EXPECT_EQ(armor->cdsData.RecordCount(), 1);
    Check("grenade_f1");
    EXPECT_EQ(armor->cdsData.RecordCount(), 2);
    EXPECT_EQ(tool->cdsData.RecordCount(), 3);  // hidden: it waits for its next showing

    ShowPage(w->tabWeaponMonster);
    auto* monster = w->WeaponMonsterFrame.data();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->cdsData.RecordCount(), 2);

    ShowPage(w->tabGridTool);
    EXPECT_EQ(w->GridToolFrame, tool);
    EXPECT_EQ(tool->cdsData.RecordCount(), 4);
    EXPECT_TRUE(answers.Requests.empty());

    // A reload starts the pages afresh: each is made again when next shown.
    ShowPage(w->tabEdit);
    w->mnuReload->trigger();
    EXPECT_EQ(w->GridToolFrame, nullptr);
    EXPECT_EQ(w->WeaponArmorFrame, nullptr);
    EXPECT_EQ(w->WeaponMonsterFrame, nullptr);
}

TEST_F(MainWindowFrames, GoToFromATableOrAGridFocusesTheNodeOnceTheHandlerHasReturned)
{
    Check("wpn_pm");
    Check("ammo_9x18_fmj");
    ShowPage(w->tabWeaponArmor);
    auto* armor = w->WeaponArmorFrame.data();
    ASSERT_NE(armor, nullptr);
    ASSERT_EQ(armor->cdsData.RecordCount(), 1);
    armor->gridData->setFocus();
    armor->gridData->SetFocusedRowIndex(0);
    armor->gridData->SetFocusedColumn(armor->gridData->ColumnIndex(QStringLiteral("ItemName")));
    armor->nmuGotoClick();
    EXPECT_NE(w->FocusedNode(), Node("wpn_pm"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->FocusedNode(), Node("wpn_pm"));
    EXPECT_TRUE(answers.Requests.empty());

    // "Перейти" on a value naming sections: the first of them.
    ShowPage(w->tabEdit);
    Settle();
    ASSERT_NE(Edit(), nullptr);
    FocusParam(QStringLiteral("ammo_class"), TBaseGridFrame::fParamValue);
    Edit()->frm_P->mnuMoveTo->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->FocusedNode(), Node("ammo_9x18_fmj"));
    Settle();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->Item(), w->Container()->FindItem("ammo_9x18_fmj"));

    // A section the tree does not show: the grid says so, the focus stays.
    userInput::ClickCheckBox(w->ObjectTree, w->TreeModel->IndexOf(Node("ammo_9x18_fmj")));
    ASSERT_FALSE(w->Container()->FindItem("ammo_9x18_fmj")->Checked);
    w->cbxSelected->click();  // only the checked sections
    Click(Node("wpn_pm"));
    Settle();
    ASSERT_NE(Edit(), nullptr);
    FocusParam(QStringLiteral("ammo_class"), TBaseGridFrame::fParamValue);
    Edit()->frm_P->mnuMoveTo->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Секция \"ammo_9x18_fmj\" не найдена в дереве."));
    EXPECT_EQ(w->FocusedNode(), Node("wpn_pm"));
}

TEST_F(MainWindowFrames, TheIconPageShowsTheFocusedItemsCellsAndFindsTheirObject)
{
    ASSERT_TRUE(w->PageControl->isTabVisible(w->PageControl->indexOf(w->tabIcons)));
    Click(Node("wpn_addon_scope"));
    Settle();
    w->UpdateMenus();
    ASSERT_TRUE(w->mnuShowIcon->isEnabled());
    w->mnuShowIcon->trigger();
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabIcons);
    EXPECT_EQ(w->IconFrame->SelectedCells(), QRect(0, 8, 2, 1));

    // "Найти объект" from the sheet: the node, and its properties shown.
    Click(Node("wpn_pm"));
    Settle();
    w->mnuIconObj->trigger();
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabIcons);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabEdit);
    ASSERT_NE(w->FocusedNode(), nullptr);
    EXPECT_EQ(w->FocusedNode()->Data->Name, "wpn_addon_scope");
    Settle();

    // A double click on the frame's icon brings up the sheet.
    ASSERT_NE(Edit(), nullptr);
    ASSERT_TRUE(Edit()->imgItem->isVisible());
    QTest::mouseDClick(Edit()->imgItem, Qt::LeftButton);
    EXPECT_EQ(w->PageControl->currentWidget(), w->tabIcons);
    EXPECT_TRUE(answers.Requests.empty());
}

TEST_F(MainWindowFrames, IconCellsDroppedOnASectionsNodeAreAssignedToIt)
{
    Click(Node("wpn_addon_scope"));
    Settle();
    w->UpdateMenus();
    w->mnuShowIcon->trigger();
    ASSERT_EQ(w->IconFrame->SelectedCells(), QRect(0, 8, 2, 1));

    auto data = w->IconFrame->CreateDragData();
    QModelIndex target = w->TreeModel->IndexOf(Node("wpn_ak74"));
    w->ObjectTree->scrollTo(target);
    QPoint at = w->ObjectTree->visualRect(target).center();
    ASSERT_TRUE(w->ObjectTree->CanDropAt(data.get(), at));
    ASSERT_TRUE(w->ObjectTree->DropAt(data.get(), at));
    TVRNKItemBase* pm = w->Container()->FindItem("wpn_ak74");
    EXPECT_EQ(pm->GetValue("inv_grid_x"), "0");
    EXPECT_EQ(pm->GetValue("inv_grid_y"), "8");
    EXPECT_EQ(pm->GetValue("inv_grid_width"), "2");
    EXPECT_EQ(pm->GetValue("inv_grid_height"), "1");
    EXPECT_TRUE(w->windowTitle().endsWith(" *"));

    // A section without cells of its own, and a group node, take nothing.
    QModelIndex pistol = w->TreeModel->IndexOf(Node("wpn_pm"));
    w->ObjectTree->scrollTo(pistol);
    EXPECT_FALSE(w->ObjectTree->CanDropAt(data.get(), w->ObjectTree->visualRect(pistol).center()));
    QModelIndex group = w->TreeModel->IndexOf(Group(kindWeapon));
    EXPECT_FALSE(w->ObjectTree->CanDropAt(data.get(), w->ObjectTree->visualRect(group).center()));
}

TEST_F(MainWindowFrames, FileDialogsStartInTheOpenGameFolderOrWhereTheUserChoseSinceItWasOpened)
{
    std::filesystem::copy(VRNK_SOURCE_DIR "/samples/gamedata", folder.Path() + "other",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(folder.Path() + "pictures");
    const QString pictures = QString::fromStdString(folder.Path() + "pictures");
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    // "Сохранить как" on the icon page, for the cells of the scope.
    auto saveIcon = [this] {
        Click(Node("wpn_addon_scope"));
        Settle();
        w->UpdateMenus();
        w->mnuShowIcon->trigger();
        w->mnuIconSave->trigger();
    };
    auto startedIn = [&] { return chooser.Requests.empty() ? QString() : chooser.Requests.back().StartFolder; };

    saveIcon();  // cancelled
    EXPECT_EQ(startedIn(), game);
    chooser.Answers.push_back({pictures + "/scope.bmp"});
    saveIcon();
    EXPECT_EQ(startedIn(), game);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "pictures/scope.bmp"));
    // Every dialog starts where the user went last.
    userInput::Press(Qt::Key_A, Qt::ControlModifier);  // "Добавить Файл"
    EXPECT_EQ(startedIn(), pictures);
    saveIcon();
    EXPECT_EQ(startedIn(), pictures);

    // Another game folder: the folders chosen in the one before no longer count.
    const QString other = QString::fromStdString(folder.Path() + "other");
    chooser.Answers.push_back({other});
    userInput::Press(Qt::Key_O, Qt::ControlModifier);  // "Открыть"
    EXPECT_EQ(startedIn(), pictures);
    ASSERT_EQ(w->GameFolder(), other + '/');
    saveIcon();
    EXPECT_EQ(startedIn(), other + '/');
    userInput::Press(Qt::Key_A, Qt::ControlModifier);  // "Добавить Файл"
    EXPECT_EQ(startedIn(), other + '/');
    userInput::Press(Qt::Key_O, Qt::ControlModifier);  // "Открыть"
    EXPECT_EQ(startedIn(), other + '/');
    EXPECT_EQ(chooser.Requests.size(), 8u);
    EXPECT_TRUE(answers.Requests.empty());
}

}  // namespace

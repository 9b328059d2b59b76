// The dialog testers played on the bundled sample as a user would: start,
// pick replies, read the log with its colours and the red marks of the lists.
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "editor/frm_Dialogs.h"
#include "editor/frm_DialogsAll.h"
#include "editor/frm_DialogsLog.h"
#include "model/class_dialogs.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"
#include "platform/iniFile.h"
#include "support/ui/BKGroupBox.h"
#include "support/AppPath.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

// Lets gtest print a QString as its quoted text in failure messages; it sits at file scope,
// outside the anonymous namespace.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Prints a colour by its name, such as #ff0000 for Red, so colour mismatches read plainly.
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name().toStdString();
}

namespace {

// Source literals are UTF-8; this turns them into QString for comparison with widget texts.
QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The exact RGB values the log and lists are compared with; Green is (0,128,0), not (0,255,0), and
// Maroon marks given info in the log.
const QColor Red(255, 0, 0), Blue(0, 0, 255), Green(0, 128, 0), Maroon(128, 0, 0);

// Dialogs the sample lacks: a walk that meets a phrase again, and a reply
// after which the character breaks off while a further reply is offered.
const char* const ExtraDialogs =
    "<game_dialogs><dialog id=\"loop_test\"><phrase_list>"
    "<phrase id=\"0\"><text>trader_about_0</text><next>1</next></phrase>"
    "<phrase id=\"1\"><next>1</next></phrase>"
    "</phrase_list></dialog>\r\n"
    "<dialog id=\"break_test\"><phrase_list>"
    "<phrase id=\"0\"><text>bandit_threat_2</text><next>1</next></phrase>"
    "<phrase id=\"1\"><text>bandit_threat_4</text><action>Dialogs.Break_Dialog</action><next>2</next></phrase>"
    "<phrase id=\"2\"><text>bandit_threat_1</text></phrase>"
    "</phrase_list></dialog></game_dialogs>\r\n";

struct SampleModel {
    // Declared first, so destroyed last: the folder with the extra dialog file outlives the model
    // that loaded it.
    TempFolder dir;
    TVRNKDictionary dictionary;
    TDialogContainer model;

    SampleModel()
    {
        // The bundled sample's config folder; the trailing slash matters because file names are
        // appended to it.
        const std::string config = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/";
        dictionary.LoadStringTables(config + "system.ltx");
        // The dictionary and the base path reach the model before LoadFromConfig reads the config.
        model.SetDictionary(&dictionary);
        model.SetBasePath(config);
        model.LoadFromConfig(config + "system.ltx");
        model.LoadDialogFile(dir.WriteBytes("dialogs_extra.xml", ExtraDialogs), "");
        // Confirms the extra file was taken in before any test relies on loop_test.
        EXPECT_NE(model.FindDialog("loop_test"), nullptr);
    }
};

// One line of the log as the user sees it.
struct LogLine {
    QString text;
    QColor color;
    bool bold = false;
    // Point size truncated to int; 0 only for a line never read.
    int size = 0;
};

// Turns the log document into one entry per visible line, stopping at the empty block after a
// trailing line break. Example: "a\n\nb\n" gives three entries, a, an empty line and b, the empty
// one read with the format of the block after it.
std::vector<LogLine> ReadLog(const TDialogRichLog* log)
{
    std::vector<LogLine> lines;
    const QTextDocument* doc = log->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block == doc->lastBlock() && block.text().isEmpty())
            break;  // after the last line break
        // The format of the line's first character; an empty line has only
        // its line break, whose format the next line carries as its own.
        const QTextCharFormat f =
            block.text().isEmpty() ? block.next().charFormat() : block.begin().fragment().charFormat();
        // Bold only for a weight of exactly QFont::Bold; a point size of 10.0 gives 10.
        lines.push_back({block.text(), f.foreground().color(), f.fontWeight() == QFont::Bold,
                         static_cast<int>(f.fontPointSize())});
    }
    return lines;
}

// Only the texts, under the same line rules as ReadLog.
std::vector<QString> LogTexts(const TDialogRichLog* log)
{
    std::vector<QString> texts;
    for (const LogLine& l : ReadLog(log))
        texts.push_back(l.text);
    return texts;
}

// Item texts in list order, checked or not.
std::vector<QString> Texts(const QListWidget* list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

// Exact match; the first of equal texts, or nullptr when none, so callers assert before use.
QListWidgetItem* Find(const QListWidget* list, const char* text)
{
    const auto found = list->findItems(Q(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// The names drawn red, and the checked ones.
std::vector<QString> Marked(const QListWidget* list)
{
    // Goes by TDialogTesterFrame::IsChanged, the frame's own test for the mark; DrawnColor checks
    // the colour that results.
    std::vector<QString> names;
    for (int i = 0; i < list->count(); ++i)
        if (TDialogTesterFrame::IsChanged(list->item(i)))
            names.push_back(list->item(i)->text());
    return names;
}

std::vector<QString> Checked(const QListWidget* list)
{
    // Only Qt::Checked counts; a partly checked item would not.
    std::vector<QString> names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            names.push_back(list->item(i)->text());
    return names;
}

// The text colour an item is drawn with.
QColor DrawnColor(QListWidget* list, int row)
{
    // Builds the style option a view would paint with: initFrom takes the list's palette, then the
    // delegate sets it up for the row.
    QStyleOptionViewItem option;
    option.initFrom(list);
    // The cast holds only while the frame gives the list a TCheckListDelegate.
    auto* delegate = static_cast<TCheckListDelegate*>(list->itemDelegate());
    delegate->initStyleOption(&option, list->model()->index(row, 0));
    // The Active group's Text colour is where the mark shows; Red is expected for a changed item.
    return option.palette.color(QPalette::Active, QPalette::Text);
}

// Clicks an item of a list where it shows, as the mouse does.
void ClickItem(QListWidget* list, QListWidgetItem* item, Qt::KeyboardModifiers modifiers = {})
{
    // Scrolling first keeps visualItemRect inside the viewport; an item out of view would give a
    // point the click misses.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(item).center());
}

// Double-clicks the reply that starts with `start` with the mouse.
void Pick(QListWidget* choices, const char* start)
{
    // The first reply whose text starts with start is taken; a click selects it, then the
    // double-click plays it, as a mouse would.
    for (int i = 0; i < choices->count(); ++i)
        if (choices->item(i)->text().startsWith(Q(start))) {
            QListWidgetItem* item = choices->item(i);
            ClickItem(choices, item);
            QTest::mouseDClick(choices->viewport(), Qt::LeftButton, {}, choices->visualItemRect(item).center());
            return;
        }
    // No such reply: a non-fatal failure, so the test goes on and its later checks show what the
    // list held.
    ADD_FAILURE() << "no reply " << start;
}

// Clicks an item's check box with the mouse.
void ClickCheckBox(QListWidget* list, QListWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    // The item's rect and the delegate's own setup let subElementRect find the check indicator
    // where it is painted; a click at the row's centre would miss the box.
    option.rect = list->visualItemRect(item);
    static_cast<TCheckListDelegate*>(list->itemDelegate())->initStyleOption(&option, list->indexFromItem(item));
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

struct DialogFrame : ::testing::Test {
    SampleModel sample;
    // Bound after sample is built, since members are initialised in declaration order.
    TDialogContainer& model = sample.model;
    // Declared after sample, so the frame is destroyed before the model it points to.
    std::unique_ptr<TDialogFrame> frame;
    // Counts OnStateChanged from each Open on; Open does not reset it.
    int repaints = 0;

    // The frame as the main window makes it for a dialog node.
    void Open(const char* dialogID, const char* characterID)
    {
        // A second Open destroys the earlier frame when the new one takes its place.
        frame = std::make_unique<TDialogFrame>();
        frame->SetContainer(&model);
        const TCharacter* c = characterID ? model.FindCharacter(characterID) : nullptr;
        // A missing character gives an empty name, and the start flag is true only if the found
        // character lists this dialog as a start dialog.
        frame->SetDialog(dialogID, c ? c->Name : "", c && c->IsStartDialog(dialogID));
        // Connected before LoadData, so a state change while loading would be counted too.
        QObject::connect(frame.get(), &TDialogTesterFrame::OnStateChanged, [this] { ++repaints; });
        frame->resize(920, 860);
        frame->show();
        frame->LoadData(nullptr);
        // Shown and exposed before any click, so mouse events reach laid-out widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void Start() { QTest::mouseClick(frame->btnStart, Qt::LeftButton); }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

// Written before and after each run; tests look for them among the log's lines.
const QString BeginMarker = Q("---------- НАЧАЛО ДИАЛОГА ----------");
const QString EndMarker = Q("---------- КОНЕЦ ДИАЛОГА ----------");

TEST_F(DialogFrame, StartDialogPlayedToItsEnd)
{
    // Opened as the barman's start dialog, with its one info in the list.
    Open("bar_barman_hello", "bar_barman");
    EXPECT_EQ(frame->lblDialog->text(), Q("Диалог \"bar_barman_hello\" с персонажем \"bar_barman_name\""));
    EXPECT_EQ(Texts(frame->lbxInfoPortions), std::vector<QString>{"bar_drink"});
    EXPECT_FALSE(frame->btnStop->isEnabled());

    Start();
    // Each reply shows its text and, in parentheses, its phrase id.
    EXPECT_EQ(Texts(frame->lbxAction), (std::vector<QString>{Q("Что нового? (bar_barman_hello_1)"),
                                                             Q("Налей выпить. (bar_barman_hello_2)")}));
    EXPECT_TRUE(frame->btnStop->isEnabled());
    EXPECT_FALSE(frame->btnStart->isEnabled());
    EXPECT_FALSE(frame->btnClean->isEnabled());
    EXPECT_FALSE(frame->btnSet->isEnabled());

    // This reply ends the dialog: no replies remain and the buttons swap back.
    Pick(frame->lbxAction, "Налей выпить.");
    EXPECT_TRUE(frame->lbxAction->count() == 0);
    EXPECT_TRUE(frame->btnStart->isEnabled());
    EXPECT_FALSE(frame->btnStop->isEnabled());
    EXPECT_TRUE(frame->btnClean->isEnabled());

    // Lines in the window's text colour compare with the log's own palette, not a fixed black.
    const QColor text = frame->memTest->palette().color(QPalette::Text);
    // Each spoken turn is a bold 10-point heading, a phrase indented by four blanks and an 8-point
    // blank line; the last entry is the line after the end marker's break.
    struct Expect {
        QString text;
        QColor color;
        bool bold;
        int size;
    } expected[] = {
        {BeginMarker, text, true, 10},
        {Q("Бармен Семеныч (bar_barman_name)"), Blue, true, 10},
        {Q("    Заходи, гостем будешь. (bar_barman_hello_0)"), text, false, 10},
        {"", text, false, 8},
        {Q("Главный Герой"), Green, true, 10},
        {Q("    Налей выпить. (bar_barman_hello_2)"), text, false, 10},
        {"", text, false, 8},
        {Q("Бармен Семеныч (bar_barman_name)"), Blue, true, 10},
        {Q("    Держи, за счет заведения. (bar_barman_hello_4)"), text, false, 10},
        {"", text, false, 8},
        {"(Give Info: bar_drink)", Maroon, false, 8},
        {"", Maroon, false, 8},  // the separator keeps the colour before it
        {EndMarker, text, true, 10},
        {"", text, true, 10},
    };
    const std::vector<LogLine> lines = ReadLog(frame->memTest);
    // On a count mismatch the last line is printed to show where the log went astray.
    ASSERT_EQ(lines.size(), std::size(expected)) << LogTexts(frame->memTest).back().toStdString();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Names the index in any failure below.
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].color, expected[i].color);
        EXPECT_EQ(lines[i].bold, expected[i].bold);
        EXPECT_EQ(lines[i].size, expected[i].size);
    }
    // The info the phrase gave is checked and red; the tree was told.
    EXPECT_EQ(Checked(frame->lbxInfoPortions), std::vector<QString>{"bar_drink"});
    EXPECT_EQ(Marked(frame->lbxInfoPortions), std::vector<QString>{"bar_drink"});
    // Row 0 is bar_drink, the list's only item.
    EXPECT_EQ(DrawnColor(frame->lbxInfoPortions, 0), Red);
    EXPECT_TRUE(model.HasInfo("bar_drink"));
    // One repaint for the whole run, not one per step.
    EXPECT_EQ(repaints, 1);
}

TEST_F(DialogFrame, StartSetsTheDialogsOwnConditionsAndMarksOnlyWhatPhrasesChange)
{
    Open("army_pass", "army_sergeant");
    Start();
    // Entered as the player's choice: only the begin marker so far.
    EXPECT_EQ(LogTexts(frame->memTest), std::vector<QString>{BeginMarker});
    EXPECT_EQ(Texts(frame->lbxAction), std::vector<QString>{Q("Вот пропуск. (army_pass_0)")});
    // Start checked the dialog's own condition and info, yet nothing is red: a name set this way
    // is not a change a phrase made.
    EXPECT_EQ(Checked(frame->lbxConditions), std::vector<QString>{"actor_has_army_pass"});
    EXPECT_EQ(Checked(frame->lbxInfoPortions), std::vector<QString>{"army_pass_needed"});
    EXPECT_TRUE(Marked(frame->lbxConditions).empty());
    EXPECT_TRUE(Marked(frame->lbxInfoPortions).empty());
    EXPECT_NE(DrawnColor(frame->lbxConditions, 0), Red);
    EXPECT_EQ(repaints, 1);

    Pick(frame->lbxAction, "Вот пропуск.");
    EXPECT_EQ(Checked(frame->lbxInfoPortions), std::vector<QString>{"army_pass_shown"});
    // The phrase took army_pass_needed away and gave army_pass_shown, so both are red though only
    // one stays checked.
    EXPECT_EQ(Marked(frame->lbxInfoPortions), (std::vector<QString>{"army_pass_needed", "army_pass_shown"}));
    EXPECT_TRUE(Marked(frame->lbxConditions).empty());
    // size()-2 because the last entry is the empty line after the marker's break.
    EXPECT_EQ(LogTexts(frame->memTest).at(LogTexts(frame->memTest).size() - 2), EndMarker);
    EXPECT_EQ(repaints, 2);
}

TEST_F(DialogFrame, SetAloneChecksAndMarksTheDialogsOwnNames)
{
    Open("army_pass", "army_sergeant");
    // Set without Start: the dialog's own names are checked, marked and written to the model, and
    // the log stays empty.
    Click(frame->btnSet);
    EXPECT_EQ(Marked(frame->lbxConditions), std::vector<QString>{"actor_has_army_pass"});
    EXPECT_EQ(Marked(frame->lbxInfoPortions), std::vector<QString>{"army_pass_needed"});
    EXPECT_TRUE(model.HasCondition("actor_has_army_pass"));
    EXPECT_TRUE(frame->memTest->document()->isEmpty());
    EXPECT_EQ(repaints, 1);
    // Nothing more to set: nothing changes, nothing is repainted.
    Click(frame->btnSet);
    EXPECT_EQ(repaints, 1);
}

TEST_F(DialogFrame, DataErrorsAreRedLinesInTheLog)
{
    struct Case {
        const char* dialog;
        const char* character;
        const char* reply;  // picked after "Старт"; none: the error comes at once
        const char* error;
    } cases[] = {
        {"trader_about", "esc_trader", "Расскажи о себе.", "ОШИБКА: Нет фразы с id = 7"},
        {"loop_test", nullptr, "Расскажи о себе.", "ОШИБКА: Самозацикливание во фразе 1 (проверте условия)"},
        {"no_such_dialog", nullptr, nullptr, "ОШИБКА: Нет диалога с id = no_such_dialog"},
    };
    // Each case reopens the frame, so no run is shared; repaints keeps counting and is not checked
    // here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Open(c.dialog, c.character);
        Start();
        if (c.reply)
            Pick(frame->lbxAction, c.reply);
        bool found = false;
        // Every line with the error text must be red and bold, and at least one must exist.
        for (const LogLine& l : ReadLog(frame->memTest))
            if (l.text == Q(c.error)) {
                found = true;
                EXPECT_EQ(l.color, Red);
                EXPECT_TRUE(l.bold);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(DialogFrame, MissingPhraseIsSkippedAndTheRestOffered)
{
    Open("trader_about", "esc_trader");
    Start();
    Pick(frame->lbxAction, "Расскажи о себе.");
    // Phrase 7 is missing, as the first error case shows; the other reply is still offered and the
    // run goes on.
    EXPECT_EQ(Texts(frame->lbxAction), std::vector<QString>{Q("Понятно. (trader_about_2)")});
    EXPECT_TRUE(frame->btnStop->isEnabled());
}

TEST_F(DialogFrame, BreakActionEndsTheRunAndLeavesTheReply)
{
    // break_test comes from ExtraDialogs and is opened with no character.
    Open("break_test", nullptr);
    Start();
    Pick(frame->lbxAction, "Обойдешься.");
    const std::vector<QString> log = LogTexts(frame->memTest);
    // A character's line without a character is headed "Непись".
    EXPECT_NE(std::find(log.begin(), log.end(), Q("Непись")), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "(Action: Dialogs.Break_Dialog)"), log.end());
    // The break ends the run: the end marker is the last text line.
    EXPECT_EQ(log.at(log.size() - 2), EndMarker);
    EXPECT_FALSE(frame->btnStop->isEnabled());
    // The reply after the break stays and can still be played.
    ASSERT_EQ(Texts(frame->lbxAction), std::vector<QString>{Q("Держи, только не стреляй. (bandit_threat_1)")});
    Pick(frame->lbxAction, "Держи, только не стреляй.");
    // The old length indexes the first line the new pick wrote, the player's heading.
    EXPECT_EQ(LogTexts(frame->memTest).at(log.size()), Q("Главный Герой"));
}

TEST_F(DialogFrame, CaptionWithoutCharacter)
{
    Open("loop_test", nullptr);
    EXPECT_EQ(frame->lblDialog->text(), Q("Диалог \"loop_test\" с персонажем \"\""));
}

TEST_F(DialogFrame, ResetEndsTheRunAndEmptiesEverything)
{
    Open("army_pass", "army_sergeant");
    Start();
    ASSERT_EQ(frame->lbxAction->count(), 1);
    const int before = repaints;
    // Clear while a run is going.
    Click(frame->btnClear);
    EXPECT_TRUE(frame->memTest->document()->isEmpty());  // the end marker went with the rest
    EXPECT_EQ(frame->lbxAction->count(), 0);
    EXPECT_TRUE(Checked(frame->lbxConditions).empty());
    EXPECT_TRUE(Checked(frame->lbxInfoPortions).empty());
    // The model's shared sets are emptied, not only the lists.
    EXPECT_TRUE(model.ConditionSet.empty());
    EXPECT_TRUE(model.InfoSet.empty());
    EXPECT_TRUE(frame->btnStart->isEnabled());
    EXPECT_FALSE(frame->btnStop->isEnabled());
    // The tree's images follow the emptied sets.
    EXPECT_EQ(repaints, before + 1);
}

TEST_F(DialogFrame, StopAndClean)
{
    Open("bar_barman_hello", "bar_barman");
    Start();
    Click(frame->btnStop);
    EXPECT_EQ(LogTexts(frame->memTest).at(LogTexts(frame->memTest).size() - 2), EndMarker);
    EXPECT_EQ(frame->lbxAction->count(), 2);  // stopping keeps the replies
    // Clean empties the log and the kept replies.
    Click(frame->btnClean);
    EXPECT_TRUE(frame->memTest->document()->isEmpty());
    EXPECT_EQ(frame->lbxAction->count(), 0);
}

TEST_F(DialogFrame, CheckBoxTogglesTheModelOnlyWhileStopped)
{
    Open("trader_job", "esc_trader");
    QListWidgetItem* met = Find(frame->lbxInfoPortions, "esc_trader_met");
    ASSERT_NE(met, nullptr);
    // Stopped: each click writes the model and repaints once.
    ClickCheckBox(frame->lbxInfoPortions, met);
    EXPECT_TRUE(model.HasInfo("esc_trader_met"));
    EXPECT_EQ(repaints, 1);
    ClickCheckBox(frame->lbxInfoPortions, met);
    EXPECT_FALSE(model.HasInfo("esc_trader_met"));
    EXPECT_EQ(repaints, 2);

    Start();
    ASSERT_TRUE(frame->btnStop->isEnabled());
    QListWidgetItem* medusa = Find(frame->lbxConditions, "actor_has_af_medusa");
    ASSERT_NE(medusa, nullptr);
    const int before = repaints;
    // During a run a click changes nothing: box, model and repaint count stay.
    ClickCheckBox(frame->lbxConditions, medusa);
    EXPECT_FALSE(model.HasCondition("actor_has_af_medusa"));
    EXPECT_EQ(medusa->checkState(), Qt::Unchecked);
    EXPECT_EQ(repaints, before);
}

TEST_F(DialogFrame, CopyCommands)
{
    Open("trader_job", "esc_trader");
    Start();
    QClipboard* clip = QApplication::clipboard();

    // Row 0 of the conditions is actor_has_af_medusa.
    ClickItem(frame->lbxConditions, frame->lbxConditions->item(0));
    frame->mnuCondCopy->trigger();
    EXPECT_EQ(clip->text(), "actor_has_af_medusa");
    ClickItem(frame->lbxInfoPortions, Find(frame->lbxInfoPortions, "esc_trader_job_done"));
    frame->mnuCopy->trigger();
    EXPECT_EQ(clip->text(), "esc_trader_job_done");
    // A reply copies its text id, not what the list shows.
    ClickItem(frame->lbxAction, frame->lbxAction->item(0));
    frame->mnuCopyAction->trigger();
    EXPECT_EQ(clip->text(), "trader_job_0");
    // Without a selection nothing is copied.
    ClickItem(frame->lbxAction, frame->lbxAction->item(0), Qt::ControlModifier);  // Ctrl+click deselects
    ASSERT_TRUE(frame->lbxAction->selectedItems().isEmpty());
    // A known text, so any write by the next command shows.
    clip->setText("kept");
    frame->mnuCopyAction->trigger();
    EXPECT_EQ(clip->text(), "kept");
}

TEST_F(DialogFrame, ReloadEndsTheRunAndRefills)
{
    Open("trader_job", "esc_trader");
    Start();
    ASSERT_TRUE(frame->btnStop->isEnabled());
    // Reload ends the run with its end marker, empties the replies and fills the lists again.
    Click(frame->btnReload);
    EXPECT_FALSE(frame->btnStop->isEnabled());
    EXPECT_EQ(frame->lbxAction->count(), 0);
    EXPECT_EQ(LogTexts(frame->memTest).at(LogTexts(frame->memTest).size() - 2), EndMarker);
    EXPECT_NE(Find(frame->lbxConditions, "actor_has_af_medusa"), nullptr);
}

TEST_F(DialogFrame, SplitterPositionsAreStored)
{
    Open("trader_job", "esc_trader");
    // Moves only the divider: the first two panes keep their total. Example: sizes {400, 500} with
    // first 240 give {240, 660}.
    const auto place = [](QSplitter* s, int first) {
        const QList<int> sizes = s->sizes();
        s->setSizes({first, sizes[0] + sizes[1] - first});
    };
    place(frame->Splitter2, 240);
    place(frame->Splitter1, 300);
    // Lets the new sizes reach the widgets before SaveData reads them.
    QApplication::processEvents();
    ASSERT_TRUE(frame->SaveData(nullptr));
    const auto ini = TMemIniFile::Shared(AppName().IniFileName());
    ini->Refresh();
    // The section both testers read and write.
    const std::string section = "RAzedezoDivoViriDoviZECharacterDialogFrame";
    EXPECT_EQ(ini->ReadInteger(section, "pnlConditions.Width", 0), 240);
    EXPECT_EQ(ini->ReadInteger(section, "grpConditions.Height", 0), 300);

    // The other tester shares the section.
    TDialogAllFrame all;
    all.SetContainer(&model);
    all.SetCharacter(model.FindCharacter("esc_trader"));
    all.resize(888, 828);
    all.show();
    all.LoadData(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(all.pnlConditions->width(), 240);
    EXPECT_EQ(all.grpConditions->height(), 300);
}

// --- the whole conversation with a character ---

struct DialogAllFrame : ::testing::Test {
    SampleModel sample;
    TDialogContainer& model = sample.model;
    std::unique_ptr<TDialogAllFrame> frame;
    int repaints = 0;

    // Unlike DialogFrame::Open, no wait for exposure; processEvents lets the layout settle.
    void Open(const char* characterID)
    {
        frame = std::make_unique<TDialogAllFrame>();
        frame->SetContainer(&model);
        // FindCharacter's result goes in unchecked, so the id must exist in the sample.
        frame->SetCharacter(model.FindCharacter(characterID));
        QObject::connect(frame.get(), &TDialogTesterFrame::OnStateChanged, [this] { ++repaints; });
        frame->resize(888, 828);
        frame->show();
        frame->LoadData(nullptr);
        QApplication::processEvents();
    }
};

TEST_F(DialogAllFrame, TraderConversation)
{
    Open("esc_trader");
    EXPECT_EQ(frame->lblDialog->text(), Q("Диалог с персонажем \"esc_trader_name\""));
    // This tester has no Set button.
    EXPECT_EQ(frame->btnSet, nullptr);
    EXPECT_EQ(frame->btnReload->toolTip(), Q("Перезагрузить персонаж из файла"));
    // The names of all the character's dialogs.
    EXPECT_EQ(Texts(frame->lbxConditions), std::vector<QString>{"actor_has_af_medusa"});
    EXPECT_EQ(Texts(frame->lbxInfoPortions),
              (std::vector<QString>{"esc_trader_job_done", "esc_trader_job_given", "esc_trader_met"}));

    QTest::mouseClick(frame->btnStart, Qt::LeftButton);
    EXPECT_EQ(Texts(frame->lbxAction), (std::vector<QString>{Q("Покажи товар. (esc_trader_start_1)"),
                                                             Q("Ничего, я пошел. (esc_trader_start_2)")}));
    // Starting already marks esc_trader_met red, and Clean stays off while the run goes on.
    EXPECT_EQ(Marked(frame->lbxInfoPortions), std::vector<QString>{"esc_trader_met"});
    EXPECT_FALSE(frame->btnClean->isEnabled());

    Pick(frame->lbxAction, "Покажи товар.");
    EXPECT_EQ(Texts(frame->lbxAction), (std::vector<QString>{Q("Есть работа? (trader_job_0)"),
                                                             Q("Расскажи о себе. (trader_about_0)")}));
    EXPECT_TRUE(Marked(frame->lbxInfoPortions).empty());  // the next step cleared the mark

    Pick(frame->lbxAction, "Есть работа?");
    // Choosing the job marks esc_trader_job_given alone, and the run goes on.
    EXPECT_EQ(Marked(frame->lbxInfoPortions), std::vector<QString>{"esc_trader_job_given"});
    EXPECT_TRUE(frame->btnStop->isEnabled());
}

TEST_F(DialogAllFrame, BanditBreaksOff)
{
    Open("bandit_raider");
    QTest::mouseClick(frame->btnStart, Qt::LeftButton);
    Pick(frame->lbxAction, "Обойдешься.");
    const std::vector<QString> log = LogTexts(frame->memTest);
    EXPECT_EQ(log.front(), BeginMarker);
    EXPECT_NE(std::find(log.begin(), log.end(), Q("Бандит (GENERATE_NAME_bandit)")), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "(Action: dialogs.break_dialog)"), log.end());
    EXPECT_EQ(log.at(log.size() - 2), EndMarker);
    EXPECT_TRUE(frame->btnStart->isEnabled());
    // The info the run gave is checked and set in the model.
    EXPECT_EQ(Checked(frame->lbxInfoPortions), std::vector<QString>{"bandit_angry"});
    EXPECT_TRUE(model.HasInfo("bandit_angry"));
}

TEST_F(DialogAllFrame, ResetClearsTheSharedSets)
{
    // Set in the model before opening, so the list starts with it checked.
    model.SetInfo("esc_trader_met", true);
    Open("esc_trader");
    EXPECT_EQ(Checked(frame->lbxInfoPortions), std::vector<QString>{"esc_trader_met"});
    QTest::mouseClick(frame->btnClear, Qt::LeftButton);
    EXPECT_TRUE(frame->memTest->document()->isEmpty());
    EXPECT_TRUE(Checked(frame->lbxInfoPortions).empty());
    EXPECT_FALSE(model.HasInfo("esc_trader_met"));
    // One repaint for the clear.
    EXPECT_EQ(repaints, 1);
}

TEST(DialogTesters, TwoFramesInARowShowOneState)
{
    SampleModel sample;
    {
        // The scope destroys the first frame before the second is built, so only the model carries
        // the state between them.
        TDialogFrame dialog;
        dialog.SetContainer(&sample.model);
        dialog.SetDialog("trader_job", "esc_trader_name", false);
        dialog.LoadData(nullptr);
        // A check set from code, not the mouse, still reaches the model.
        Find(dialog.lbxInfoPortions, "esc_trader_met")->setCheckState(Qt::Checked);
    }
    TDialogAllFrame all;
    all.SetContainer(&sample.model);
    all.SetCharacter(sample.model.FindCharacter("esc_trader"));
    all.LoadData(nullptr);
    EXPECT_EQ(Checked(all.lbxInfoPortions), std::vector<QString>{"esc_trader_met"});
}

TEST(DialogRichLog, InsertionsAsTheSimulatorGivesThem)
{
    TDialogRichLog log;
    // Text arrives with CRLF breaks and a font per insertion.
    log.Append("one\r\ntwo\r\n", TLogFont{"Arial", 10, true, TLogColor::FromRgb(0, 0, 255)});
    // UnchangedColor keeps the blue of the text before it.
    log.Append("\r\n", TLogFont{"Arial", 8, false, TLogColor::UnchangedColor()});
    // Non-ASCII bytes as the log receives them; the plain text below shows how they come out.
    log.Append("\xd2\xf0\xe8\r\n", TLogFont{"Arial", 10, false, TLogColor::WindowTextColor()});
    // Each CRLF becomes one line break.
    EXPECT_EQ(log.toPlainText(), Q("one\ntwo\n\nТри\n"));
    const std::vector<LogLine> lines = ReadLog(&log);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].color, Blue);
    EXPECT_EQ(lines[2].color, Blue);  // unchanged
    EXPECT_EQ(lines[2].size, 8);
    // WindowTextColor resolves to the log's own palette text colour.
    EXPECT_EQ(lines[3].color, log.palette().color(QPalette::Text));
    EXPECT_EQ(lines[3].size, 10);
    EXPECT_FALSE(lines[3].bold);
}

}  // namespace

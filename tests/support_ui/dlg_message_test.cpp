/*
 * Checks the message box and input query: which buttons a message dialog gets, and their order,
 * names and captions. It also covers what Enter, Escape and the close box return, how long text
 * wraps and the dialog centres, the '@' checkbox caption rule, the time-out and the replaceable
 * caption tables. Most tests build a dialog with CreateMessageDialog, open it non-modally, drive
 * it with QTest clicks or direct calls and read result(). Modal runs go through MessageDlg and
 * InputQuery, with a helper object, a scripted answerer or a zero-delay timer answering the box.
 * CaptionTables saves the global caption arrays and puts them back, so one test's replacements do
 * not reach the next.
 */
#include <gtest/gtest.h>

#include "common/EscapeTheBox.h"
#include "common/ScriptedAnswerer.h"
#include "support/ui/dlg_message.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Sends the key to the open dialog; true when the dialog closed.
bool Press(QDialog& dialog, Qt::Key key)
{
    // The dialog was opened with open(), so nothing blocks and the key is handled before the call
    // returns.
    QTest::keyClick(&dialog, key);
    // Visibility tells whether the key closed the dialog, which result() alone cannot show.
    return !dialog.isVisible();
}

QStringList ButtonNames(const QDialog& dialog)
{
    QStringList names;
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    // findChildren returns creation order, so sorting by x compares the buttons as they stand from
    // left to right.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (const QPushButton* b : buttons)
        names << b->objectName();
    return names;
}

// Restores the caption tables a test replaced.
struct CaptionTables {
    // Copies the current global tables at construction; the destructor writes them back, so a test
    // that stops early on a failed ASSERT still restores them.
    CaptionTables()
    {
        std::copy(std::begin(MsgButtonCaptions), std::end(MsgButtonCaptions), m_buttons);
        std::copy(std::begin(MsgDialogTitles), std::end(MsgDialogTitles), m_titles);
    }
    ~CaptionTables()
    {
        std::copy(std::begin(m_buttons), std::end(m_buttons), MsgButtonCaptions);
        std::copy(std::begin(m_titles), std::end(m_titles), MsgDialogTitles);
    }
    // One slot per button kind, the length of MsgButtonCaptions.
    QString m_buttons[MsgButtonKindCount];
    QString m_titles[4];
};

}  // namespace

// Escape and the close box give the answer that changes nothing: Cancel's,
// else No's, else mrCancel; a box that only tells takes Escape as its OK.
TEST(MessageDlg, EnterEscapeAndCloseBoxGiveTheButtonsResults)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        int enter;
        int escape;
        int closeBox;
    };
    // Each row gives the expected result for Return, Escape and close(); for example, OK alone
    // gives mrOk on Escape but mrCancel from the close box.
    const Case cases[] = {
        {"Yes No", mbYesNo, mrYes, mrNo, mrNo},
        {"OK", mbOKOnly, mrOk, mrOk, mrCancel},
        {"OK Cancel", mbOKCancel, mrOk, mrCancel, mrCancel},
        {"Yes No Cancel", mbYesNoCancel, mrYes, mrCancel, mrCancel},
        {"Retry Cancel", MsgButtons({mbRetry, mbCancel}), mrRetry, mrCancel, mrCancel},
        // No default role: Enter presses the focused first button; no cancel
        // role, so Escape is the close box.
        {"Abort Ignore", MsgButtons({mbAbort, mbIgnore}), mrAbort, mrCancel, mrCancel},
    };
    for (const Case& c : cases) {
        // Each key needs a fresh dialog because the first key closes it.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // The third argument is the checkbox caption, empty for none, and the last is the
            // time-out in milliseconds, where 0 means no timer.
            auto form = CreateMessageDialog("Continue?", "", "", mtWarning, {}, c.buttons, 0, 0);
            form->open();
            const bool closed = Press(*form, key);
            const int expected = key == Qt::Key_Return ? c.enter : c.escape;
            EXPECT_TRUE(closed) << c.name << " key " << key;
            EXPECT_EQ(form->result(), expected) << c.name << " key " << key;
        }
        auto form = CreateMessageDialog("Continue?", "", "", mtWarning, {}, c.buttons, 0, 0);
        form->open();
        // close() sends the same close event as the title bar's close box.
        form->close();
        EXPECT_EQ(form->result(), c.closeBox) << c.name << " close box";
    }
}

TEST(MessageDlg, ButtonsStandInKindOrderWithTheirNamesAndResults)
{
    // The buttons are listed out of kind order to show that the dialog orders them by kind and not
    // by the list.
    auto form = CreateMessageDialog("m", "", "", mtConfirmation, {}, MsgButtons({mbCancel, mbYes, mbNo, mbHelp}),
                                    0, 0);
    EXPECT_EQ(ButtonNames(*form), QStringList({"Yes", "No", "Cancel", "Help"}));
    EXPECT_TRUE(form->findChild<QPushButton*>("Yes")->isDefault());
    // Neither Abort nor Ignore takes the default role, so no button may be marked default.
    auto roleless = CreateMessageDialog("m", "", "", mtWarning, {}, MsgButtons({mbAbort, mbIgnore}), 0, 0);
    for (const QPushButton* b : roleless->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    // The caption keeps the '&' mnemonic marker.
    EXPECT_EQ(form->findChild<QPushButton*>("No")->text(), "&No");
    EXPECT_EQ(form->windowTitle(), "Confirmation");
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The "Image" label holds the message type's icon.
    EXPECT_NE(form->findChild<QLabel*>("Image"), nullptr);

    int helpAsked = -1;
    // Help emits HelpRequested with HelpContext and, unlike the other buttons, leaves the dialog
    // open.
    form->HelpContext = 42;
    QObject::connect(form.get(), &TMessageForm::HelpRequested, [&](int ctx) { helpAsked = ctx; });
    form->open();
    form->findChild<QPushButton*>("Help")->click();
    EXPECT_EQ(helpAsked, 42);
    EXPECT_TRUE(form->isVisible());
}

TEST(MessageDlg, DialogIsCentredAndWrapsLongMessagesAtHalfTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 200 copies of "word " make 1000 characters, far wider than half a screen, so the label has
    // to wrap.
    const QString longText = QString("word ").repeated(200);
    auto form = CreateMessageDialog(longText, "", "", mtError, {}, mbOKOnly, 0, 0);
    const QLabel* message = form->findChild<QLabel*>("Message");
    EXPECT_LE(message->width(), screen.width() / 2);
    // A height above three text lines shows that the text wrapped rather than being clipped.
    EXPECT_GT(message->height(), 3 * form->fontMetrics().height());
    // The expected position leaves out screen.x() and screen.y(), which assumes the screen's
    // origin is at 0,0.
    EXPECT_EQ(form->x(), (screen.width() - form->width()) / 2);
    EXPECT_EQ(form->y(), (screen.height() - form->height()) / 2);

    auto shortOne = CreateMessageDialog("hi", "", "", mtError, {}, mbOKOnly, 0, 0);
    const QLabel* shortMessage = shortOne->findChild<QLabel*>("Message");
    // A 32-pixel icon plus an 8-pixel gap puts the message at x of 40 or more.
    EXPECT_GE(shortMessage->x(), 32 + 8);  // right of the icon
}

TEST(MessageDlg, CheckBoxCaptionAtSignMeansChecked)
{
    struct Case {
        QString caption;
        bool made;
        QString shown;
        bool checked;
    };
    // A leading '@' checks the box and is stripped, and a doubled '@' is stripped too. A caption
    // of just "@" is left empty, so, as with "", no checkbox is made.
    const Case cases[] = {
        {"", false, "", false},
        {"Do not ask", true, "Do not ask", false},
        {"@Do not ask", true, "Do not ask", true},
        {"@@Do not ask", true, "Do not ask", true},
        {"@", false, "", false},
    };
    // The height without a checkbox is the baseline; a checkbox adds exactly 20 pixels.
    const int plainHeight = CreateMessageDialog("m", "", "", mtCustom, {}, mbOKOnly, 0, 0)->height();
    for (const Case& c : cases) {
        auto form = CreateMessageDialog("m", "", c.caption, mtCustom, {}, mbOKOnly, 0, 0);
        QCheckBox* box = form->CheckBox();
        // ASSERT stops the test before a missing box could be used.
        ASSERT_EQ(box != nullptr, c.made) << c.caption.toStdString();
        if (!box) {
            EXPECT_EQ(form->height(), plainHeight);
            continue;
        }
        EXPECT_EQ(box->objectName(), "ConfirmBox");
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(box->isChecked(), c.checked);
        EXPECT_EQ(form->height(), plainHeight + 20);
    }
}

TEST(MessageDlg, TimeOutClosesWithCancel)
{
    // The timer runs from creation, before open(), with the 1500 ms interval given.
    auto timed = CreateMessageDialog("m", "", "", mtInformation, {}, mbOKOnly, 0, 1500);
    ASSERT_NE(timed->Timer(), nullptr);
    EXPECT_EQ(timed->Timer()->interval(), 1500);
    EXPECT_TRUE(timed->Timer()->isActive());
    timed->open();
    // Calls the timer's handler directly instead of waiting 1.5 s; the result is mrCancel even
    // though the dialog offers only OK.
    timed->TimerClose();
    EXPECT_FALSE(timed->isVisible());
    EXPECT_EQ(timed->result(), mrCancel);

    // A time-out of 0 creates no timer at all.
    EXPECT_EQ(CreateMessageDialog("m", "", "", mtInformation, {}, mbOKOnly, 0, 0)->Timer(), nullptr);
}

TEST(MessageDlg, ReplacedCaptionTablesShowInBothDialogs)
{
    // keep puts the original tables back when the test ends.
    CaptionTables keep;
    // The table is indexed by button kind, so only these kinds get new captions.
    MsgButtonCaptions[mbYes] = QString::fromUtf8("&Да");
    MsgButtonCaptions[mbNo] = QString::fromUtf8("&Нет");
    MsgButtonCaptions[mbCancel] = QString::fromUtf8("&Отмена");
    MsgDialogTitles[mtWarning] = QString::fromUtf8("Предупреждение");

    auto form = CreateMessageDialog("m", "", "", mtWarning, {}, MsgButtons({mbYes, mbNo, mbOK, mbCancel}), 0, 0);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Предупреждение"));
    EXPECT_EQ(form->findChild<QPushButton*>("Yes")->text(), QString::fromUtf8("&Да"));
    // OK was not replaced, so it keeps its default caption.
    EXPECT_EQ(form->findChild<QPushButton*>("OK")->text(), "&OK");

    // The input query's buttons read the same table, so the replaced Cancel caption shows there
    // too.
    TInputQueryForm input("c", "p", "v");
    EXPECT_EQ(input.findChild<QPushButton*>("Cancel")->text(), QString::fromUtf8("&Отмена"));
    EXPECT_EQ(input.findChild<QPushButton*>("OK")->text(), "&OK");
}

TEST(MessageDlg, TablesAreReadWithinBoundsAndMissingCustomCaptionsKeepTheirDefault)
{
    // Indexes past either end give an empty string instead of reading outside the table.
    EXPECT_EQ(MsgButtonCaption(MsgButtonKindCount), "");
    EXPECT_EQ(MsgButtonCaption(-1), "");
    EXPECT_EQ(MsgModalResult(99), mrNone);
    EXPECT_EQ(MsgDialogTitle(mtCustom), "");
    // The custom caption list replaces captions in button order: "Go" takes OK's place, and
    // Cancel, which has no entry, keeps its default.
    auto form = CreateMessageDialog("m", "", "", mtCustom, {"Go"}, mbOKCancel, 0, 0);
    EXPECT_EQ(form->findChild<QPushButton*>("OK")->text(), "Go");
    EXPECT_EQ(form->findChild<QPushButton*>("Cancel")->text(), "&Cancel");
}

// The real box, run modally, offers every button of the set, and the user's
// Escape declines a question: No without Cancel, else Cancel.
TEST(MessageDlg, EscapeOnTheRealBoxDeclinesTheQuestion)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        const char* captions;
        int escape;
    };
    // Each set appears both as a predefined constant and as OR-ed flags, and the two must behave
    // the same.
    const Case cases[] = {
        {"Yes No", mbYesNo, "&Yes | &No", mrNo},
        {"Yes | No", mbYes | mbNo, "&Yes | &No", mrNo},
        {"Yes No Cancel", mbYesNoCancel, "&Yes | &No | &Cancel", mrCancel},
        {"Yes | No | Cancel", mbYes | mbNo | mbCancel, "&Yes | &No | &Cancel", mrCancel},
        {"OK Cancel", mbOKCancel, "&OK | &Cancel", mrCancel},
    };
    for (const Case& c : cases) {
        for (TMsgDlgType type : {mtConfirmation, mtWarning}) {
            // Made fresh for each run; it records whether a box appeared, the box's button
            // captions and whether it closed.
            TEscapeTheBox escape;
            EXPECT_EQ(MessageDlg("Continue?", type, c.buttons), c.escape) << c.name;
            EXPECT_TRUE(escape.Shown) << c.name;
            // The captions are joined with " | " to compare them with the row's string.
            EXPECT_EQ(escape.Buttons.join(" | ").toStdString(), c.captions) << c.name;
            EXPECT_TRUE(escape.Closed) << c.name;
        }
    }
}

TEST(MessageDlg, AScriptedAnswererAnswersWithoutADialog)
{
    TScriptedAnswerer answers;
    // While use lives, MessageDlg and InputQuery ask the answerer instead of showing a dialog.
    DialogAnswererOverride use(answers);
    answers.Results = {mrYes};
    // Results holds one answer, so the second MessageDlg gets mrCancel. In Inputs, a string
    // accepts the query with that text and nullopt cancels it, leaving the value unchanged.
    answers.Inputs = {QString("wpn_new"), std::nullopt};
    EXPECT_EQ(MessageDlg("Save?", mtWarning, mbYesNo), mrYes);
    EXPECT_EQ(MessageDlg("Again?", mtWarning, mbYesNo), mrCancel);
    QString name = "wpn_old";
    EXPECT_TRUE(InputQuery("Clone", "Name:", name));
    EXPECT_EQ(name, "wpn_new");
    EXPECT_FALSE(InputQuery("Clone", "Name:", name));
    EXPECT_EQ(name, "wpn_new");
    // Four requests are recorded, two messages and two queries, in call order.
    ASSERT_EQ(answers.Requests.size(), 4u);
    EXPECT_EQ(answers.Requests[0].Msg, "Save?");
    EXPECT_EQ(answers.Requests[0].Buttons, mbYesNo);
}

TEST(InputQuery, OkTakesTheTextCancelAndCloseBoxDoNot)
{
    struct Case {
        const char* name;
        std::function<void(TInputQueryForm&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter", [](TInputQueryForm& f) { QTest::keyClick(f.Edit(), Qt::Key_Return); }, mrOk},
        {"OK", [](TInputQueryForm& f) { f.findChild<QPushButton*>("OK")->click(); }, mrOk},
        {"Escape", [](TInputQueryForm& f) { QTest::keyClick(f.Edit(), Qt::Key_Escape); }, mrCancel},
        {"Cancel", [](TInputQueryForm& f) { f.findChild<QPushButton*>("Cancel")->click(); }, mrCancel},
        {"close box", [](TInputQueryForm& f) { f.close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        TInputQueryForm form("Clone", "Name:", "wpn_ak74");
        form.open();
        // The initial value is selected on open, so typing replaces it.
        EXPECT_EQ(form.Edit()->selectedText(), "wpn_ak74");
        QTest::keyClicks(form.Edit(), "x");
        c.act(form);
        EXPECT_FALSE(form.isVisible()) << c.name;
        EXPECT_EQ(form.result(), c.result) << c.name;
        // The edit shows "x" whether the form was accepted or cancelled; keeping the old value is
        // left to InputQuery.
        EXPECT_EQ(form.Edit()->text(), "x") << c.name;
    }
    TInputQueryForm form("c", "p", "");
    QTest::keyClicks(form.Edit(), QString(300, 'a'));
    // 300 typed characters leave 255, the edit's length limit.
    EXPECT_EQ(form.Edit()->text().size(), 255);
}

TEST(InputQuery, CancelledLeavesTheValue)
{
    // A zero-delay shot fires once InputQuery's modal loop runs; it finds the active modal dialog,
    // types into it and closes it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* edit = dialog->findChild<QLineEdit*>())
            QTest::keyClicks(edit, "typed");
        dialog->close();
    });
    QString value = "kept";
    EXPECT_FALSE(InputQuery("c", "p", value));
    // Closing counts as cancel, so the typed text never reaches value.
    EXPECT_EQ(value, "kept");
}

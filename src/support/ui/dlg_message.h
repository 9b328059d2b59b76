// The editor's own message box and one-line input box: an icon, a wrapped
// message, a row of buttons with the usual default and cancel roles, on top
// and centred. The editor calls MessageDlg and InputQuery, which go through a
// replaceable answerer so that tests can answer without a modal loop.
#pragma once

#include "platform/replaceable.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <concepts>
#include <exception>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QLineEdit;
class QTimer;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
constexpr int MsgButtonKindCount = 11;

// A set of button kinds. A type of its own, so that no number slips in as a
// set: `mbYes | mbNo` is the set of both (never the bits of 0 | 1), and an
// integer is no set at all.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    // One kind is the set of that kind alone.
    constexpr TMsgDlgButtons(TMsgDlgBtn kind) : m_bits(Bit(kind)) {}
    constexpr bool Has(TMsgDlgBtn kind) const { return (m_bits & Bit(kind)) != 0; }
    friend constexpr TMsgDlgButtons operator|(TMsgDlgButtons a, TMsgDlgButtons b)
    {
        TMsgDlgButtons joined;
        joined.m_bits = a.m_bits | b.m_bits;
        return joined;
    }
    friend constexpr bool operator==(TMsgDlgButtons, TMsgDlgButtons) = default;

private:
    static constexpr unsigned Bit(TMsgDlgBtn kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned m_bits = 0;
};
// Two kinds joined make the set of both; without this the language would
// join the enum's numbers.
constexpr TMsgDlgButtons operator|(TMsgDlgBtn a, TMsgDlgBtn b)
{
    return TMsgDlgButtons(a) | TMsgDlgButtons(b);
}
constexpr TMsgDlgButtons MsgButtons(std::initializer_list<TMsgDlgBtn> kinds)
{
    TMsgDlgButtons set;
    for (TMsgDlgBtn k : kinds)
        set = set | k;
    return set;
}
constexpr TMsgDlgButtons mbYesNo = MsgButtons({mbYes, mbNo});
constexpr TMsgDlgButtons mbYesNoCancel = MsgButtons({mbYes, mbNo, mbCancel});
constexpr TMsgDlgButtons mbOKCancel = MsgButtons({mbOK, mbCancel});
constexpr TMsgDlgButtons mbOKOnly = MsgButtons({mbOK});

// What makes a set of buttons: a kind, a set, never a number.
template <class T>
concept MakesMsgButtons =
    std::constructible_from<TMsgDlgButtons, T> || requires(T value, void (*take)(TMsgDlgButtons)) { take(value); };
static_assert(MakesMsgButtons<TMsgDlgBtn> && MakesMsgButtons<TMsgDlgButtons>);
static_assert(!MakesMsgButtons<int> && !MakesMsgButtons<unsigned> && !MakesMsgButtons<long long> &&
              !MakesMsgButtons<bool>);
static_assert(std::same_as<decltype(mbYes | mbNo), TMsgDlgButtons> && (mbYes | mbNo) == mbYesNo &&
              (mbYes | mbNo | mbCancel) == mbYesNoCancel && (mbYesNo | mbCancel) == mbYesNoCancel);

// A question can be answered "no": a box that asks (the confirmation type, or
// a Yes among its buttons) offers No or Cancel. True for a box that only tells.
constexpr bool OffersDecline(TMsgDlgType type, TMsgDlgButtons buttons)
{
    const bool asks = type == mtConfirmation || buttons.Has(mbYes) || buttons.Has(mbYesToAll);
    return !asks || buttons.Has(mbNo) || buttons.Has(mbCancel);
}
static_assert(OffersDecline(mtWarning, mbYesNo) && OffersDecline(mtWarning, mbYesNoCancel) &&
              OffersDecline(mtConfirmation, mbOKCancel) && OffersDecline(mtError, mbOKOnly) &&
              !OffersDecline(mtWarning, mbYes) && !OffersDecline(mtConfirmation, mbOKOnly));

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

// The tables every dialog is built from. Captions and titles may be replaced
// at start-up (the main window gives Russian ones); the readers check bounds.
extern QString MsgButtonCaptions[MsgButtonKindCount];
extern QString MsgDialogTitles[4];
QString MsgButtonName(int kind);
QString MsgButtonCaption(int kind);
int MsgModalResult(int kind);
// The type's title; "" for the custom type or an unknown one.
QString MsgDialogTitle(int dlgType);

class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);
    int HelpContext = 0;
    // The check box under the message, when one was asked for.
    QCheckBox* CheckBox() const { return m_checkBox; }

signals:
    // The Help button: help for HelpContext (the dialog stays open).
    void HelpRequested(int helpContext);

protected:
    // Escape presses the cancel-role button; without one it is the close box.
    void keyPressEvent(QKeyEvent* event) override;
    // The close box gives the answer that changes nothing: Cancel's, else
    // No's, else mrCancel.
    void reject() override;

private:
    friend class TMessageDialogBuilder;
    QCheckBox* m_checkBox = nullptr;
    int m_declined = mrCancel;
};

class TTimerMessageForm : public TMessageForm {
    Q_OBJECT
public:
    using TMessageForm::TMessageForm;
    // The time-out: ends the dialog with mrCancel.
    void TimerClose();
    QTimer* Timer() const { return m_timer; }

private:
    friend class TMessageDialogBuilder;
    QTimer* m_timer = nullptr;
};

// Builds the message dialog, not yet shown. Caption "" takes the type's title
// (the application's for the custom type); CheckBoxCaption "" gives no check
// box, a leading "@" a checked one; ButtonCaptions, when given, name the chosen
// buttons in kind order (missing ones keep their default); DefaultButton is the
// 1-based position of the button focused first; TimeoutMs > 0 closes the
// dialog with mrCancel after that many milliseconds.
std::unique_ptr<TTimerMessageForm> CreateMessageDialog(const QString& Msg, const QString& Caption,
                                                       const QString& CheckBoxCaption, TMsgDlgType DlgType,
                                                       const QStringList& ButtonCaptions, TMsgDlgButtons Buttons,
                                                       int DefaultButton, int TimeoutMs);

// The one-line input box: its text and whether OK ended it.
class TInputQueryForm : public QDialog {
    Q_OBJECT
public:
    TInputQueryForm(const QString& ACaption, const QString& APrompt, const QString& Value);
    QLineEdit* Edit() const { return m_edit; }

protected:
    void reject() override;

private:
    QLineEdit* m_edit;
};

// Answers the editor's questions: the real dialogs, or a test's answers.
class IDialogAnswerer {
public:
    virtual ~IDialogAnswerer() = default;
    virtual int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) = 0;
    virtual bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value) = 0;
    // A message box under its own title; by default the type's title is all a replacement knows.
    virtual int CaptionedMessageDlg(const QString& Msg, const QString& Caption, TMsgDlgType DlgType,
                                    TMsgDlgButtons Buttons)
    {
        (void)Caption;
        return MessageDlg(Msg, DlgType, Buttons, 0);
    }
};

// The answerer in force: the real dialogs unless a DialogAnswererOverride is alive.
template <>
IDialogAnswerer& TReplaceable<IDialogAnswerer>::Real();
inline IDialogAnswerer& DialogAnswerer()
{
    return TReplaceable<IDialogAnswerer>::Current();
}
using DialogAnswererOverride = TReplaceable<IDialogAnswerer>::Override;

// The message box with the default captions and no check box or time-out;
// the result is the pressed button's modal result, the declining answer for
// Escape and the close box (see TMessageForm). A question must offer No or
// Cancel (OffersDecline).
int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
int MessageDlgHelp(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
// True, and Value the edited text, when OK ends the box; else Value unchanged.
bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value);

// The application's title: the custom message type's title and the title of
// the application's error box. Kept apart from the windows' own titles.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The application's error box: Msg under the application's title, with the
// error icon and an OK button. A CR in Msg breaks the line as LF does.
void ShowApplicationError(const QString& Msg);
// The same for an error that ended a handler: its message (UTF-8, else
// Windows-1251); memory that ran out is said so in Russian; an EAbort ends
// the handler without a word.
void ShowApplicationException(std::exception_ptr error);

// Runs a handler of the user's command; an error that ends it is shown in the
// application's error box (ShowApplicationException) and goes no further.
template <class F>
void Guarded(F&& handler)
{
    try {
        handler();
    } catch (...) {
        ShowApplicationException(std::current_exception());
    }
}

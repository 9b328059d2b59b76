/*
 * Builds message boxes and an input box, laid out in dialog units taken from the message-box font.
 * A message box may also close itself on a timer and may carry a check box. MessageDlg,
 * MessageDlgHelp and InputQuery go through DialogAnswerer(), and this file supplies the real
 * answerer that shows these dialogs. The file also keeps the application title and turns a caught
 * exception into an error box.
 */
#include "support/ui/dlg_message.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/messageText.h"
#include "support/Errlog.h"

namespace {

// Both tables are indexed by button kind, in the same order as MsgButtonCaptions. Help maps to
// mrNone because its button does not close the dialog.
const char* const g_buttonNames[MsgButtonKindCount] = {"Yes",   "No",  "OK",      "Cancel",   "Abort", "Retry",
                                                       "Ignore", "All", "NoToAll", "YesToAll", "Help"};
const int g_modalResults[MsgButtonKindCount] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                                mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

// Average character size of a font, and dialog units in pixels from it.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        X = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
        Y = fm.height();
    }
    // Rounds to the nearest whole pixel. With X = 7, H(8) = (56 + 2) / 4 = 14. With Y = 16, V(14)
    // = (224 + 4) / 8 = 28.
    static int MulDiv(int n, int m, int d) { return (n * m + d / 2) / d; }
    int H(int n) const { return MulDiv(n, X, 4); }
    int V(int n) const { return MulDiv(n, Y, 8); }
    int X = 0;
    int Y = 0;
};

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

void CentreOnScreen(QWidget* w)
{
    const QRect s = ScreenRect();
    // Uses the widget's current size, so it must run after that size is fixed.
    w->move(s.left() + (s.width() - w->width()) / 2, s.top() + (s.height() - w->height()) / 2);
}

QStyle::StandardPixmap IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

}  // namespace

// These are not const, so changing them at run time changes the captions of every dialog built
// afterwards.
QString MsgButtonCaptions[MsgButtonKindCount] = {"&Yes",   "&No",  "&OK",     "&Cancel",  "&Abort", "&Retry",
                                                 "&Ignore", "&All", "NoToAll", "YesToAll", "&Help"};
QString MsgDialogTitles[4] = {"Warning", "Error", "Information", "Confirmation"};

QString MsgButtonName(int kind)
{
    return kind >= 0 && kind < MsgButtonKindCount ? QString::fromLatin1(g_buttonNames[kind]) : QString();
}

QString MsgButtonCaption(int kind)
{
    return kind >= 0 && kind < MsgButtonKindCount ? MsgButtonCaptions[kind] : QString();
}

int MsgModalResult(int kind)
{
    return kind >= 0 && kind < MsgButtonKindCount ? g_modalResults[kind] : mrNone;
}

QString MsgDialogTitle(int dlgType)
{
    return dlgType >= 0 && dlgType < 4 ? MsgDialogTitles[dlgType] : QString();
}

// ---------------------------------------------------------------- the message form

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent)
{
    setFont(QApplication::font("QMessageBox"));
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    // An unmodified Escape clicks the button marked cancelRole, so it returns what that button
    // returns. Only when no such button exists does it fall back to reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        const auto buttons = findChildren<QPushButton*>();
        for (QPushButton* b : buttons)
            if (b->property("cancelRole").toBool()) {
                b->click();
                return;
            }
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::reject()
{
    // Closing the window also ends up here, giving the result that CreateMessageDialog chose as
    // the decline.
    done(m_declined);
}

void TTimerMessageForm::TimerClose()
{
    done(mrCancel);
}

class TMessageDialogBuilder {
public:
    static void SetCheckBox(TMessageForm& form, QCheckBox* box) { form.m_checkBox = box; }
    static void SetTimer(TTimerMessageForm& form, QTimer* timer) { form.m_timer = timer; }
    static void SetDeclined(TMessageForm& form, int result) { form.m_declined = result; }
};

std::unique_ptr<TTimerMessageForm> CreateMessageDialog(const QString& Msg, const QString& Caption,
                                                       const QString& CheckBoxCaption, TMsgDlgType DlgType,
                                                       const QStringList& ButtonCaptions, TMsgDlgButtons Buttons,
                                                       int DefaultButton, int TimeoutMs)
{
    auto form = std::make_unique<TTimerMessageForm>();
    form->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (TimeoutMs > 0) {
        // The timer is a child of the form, so it dies with it. Its single timeout closes the form
        // with mrCancel.
        auto* timer = new QTimer(form.get());
        timer->setSingleShot(true);
        timer->setInterval(TimeoutMs);
        QObject::connect(timer, &QTimer::timeout, form.get(), [f = form.get()] { f->TimerClose(); });
        timer->start();
        TMessageDialogBuilder::SetTimer(*form, timer);
    }

    const DialogUnits du(form->font());
    const QFontMetrics fm(form->font());
    const int hMargin = du.H(8), vMargin = du.V(8), hSpacing = du.H(10), vSpacing = du.V(10);
    const int minButtonWidth = du.H(50), buttonHeight = du.V(14), buttonSpacing = du.H(4);

    // The text is wrapped at half the screen width, so a long message grows taller instead of
    // wider.
    const QRect text = fm.boundingRect(QRect(0, 0, ScreenRect().width() / 2, 0),
                                       Qt::TextWordWrap | Qt::TextExpandTabs, Msg);
    const int textWidth = text.right() + 1;
    const int textHeight = text.bottom() + 1;
    const bool hasIcon = DlgType != mtCustom && DlgType >= mtWarning && DlgType < mtCustom;
    int iconTextWidth = textWidth;
    int height = textHeight;

    QString boxCaption = CheckBoxCaption;
    // A leading "@" starts the box checked, and a second "@" is also stripped. "@@Again" gives a
    // checked box captioned "Again".
    const bool checked = boxCaption.startsWith('@');
    if (checked)
        boxCaption.remove(0, 1);
    int boxWidth = 0;
    if (!boxCaption.isEmpty()) {
        if (boxCaption.startsWith('@'))
            boxCaption.remove(0, 1);
        height += 20;
        boxWidth = fm.horizontalAdvance(boxCaption) + 20;
    }
    // The 32-pixel icon and the spacing push the text and the check box right, and the content is
    // at least as tall as the icon.
    if (hasIcon) {
        iconTextWidth += 32 + hSpacing;
        boxWidth += 32 + hSpacing;
        height = std::max(height, 32);
    }

    struct Chosen {
        int Kind;
        QString Caption;
        int Width;
    };
    std::vector<Chosen> chosen;
    int rowWidth = 0;
    // Buttons come in kind order. ButtonCaptions is matched by position among the shown buttons,
    // not by kind: with Yes and Cancel and captions {"Save"}, Yes reads "Save" and Cancel keeps
    // its default caption.
    for (int kind = 0; kind < MsgButtonKindCount; ++kind) {
        if (!Buttons.Has(static_cast<TMsgDlgBtn>(kind)))
            continue;
        const int position = static_cast<int>(chosen.size());
        const QString caption =
            position < ButtonCaptions.size() ? ButtonCaptions[position] : MsgButtonCaption(kind);
        const int width = std::max(fm.horizontalAdvance(caption) + 16, minButtonWidth);
        if (!chosen.empty())
            rowWidth += buttonSpacing;
        rowWidth += width;
        chosen.push_back({kind, caption, width});
    }

    // The form is as wide as the widest of the text, the check box and the button row, plus both
    // margins.
    const int clientWidth = std::max({iconTextWidth, boxWidth, rowWidth}) + 2 * hMargin;
    const int clientHeight = height + buttonHeight + vSpacing + 2 * vMargin;
    form->setFixedSize(clientWidth, clientHeight);
    CentreOnScreen(form.get());

    if (!Caption.isEmpty())
        form->setWindowTitle(Caption);
    else if (DlgType == mtCustom)
        form->setWindowTitle(ApplicationTitle());
    else
        form->setWindowTitle(MsgDialogTitle(DlgType));

    if (hasIcon) {
        auto* image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setGeometry(hMargin, vMargin, 32, 32);
        image->setPixmap(form->style()->standardIcon(IconOf(DlgType)).pixmap(32, 32));
    }
    auto* message = new QLabel(Msg, form.get());
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setGeometry(iconTextWidth - textWidth + hMargin, vMargin, textWidth, textHeight);

    const auto has = [&](TMsgDlgBtn k) { return Buttons.Has(k); };
    // The default button is OK, else Yes, else Retry. The cancel role goes to Cancel, else No,
    // else OK. With OK alone, Escape clicks OK and returns mrOk, while closing the window returns
    // mrCancel.
    const int defaultKind = has(mbOK) ? mbOK : has(mbYes) ? mbYes : has(mbRetry) ? mbRetry : -1;
    const int cancelKind = has(mbCancel) ? mbCancel : has(mbNo) ? mbNo : has(mbOK) ? mbOK : -1;
    TMessageDialogBuilder::SetDeclined(*form, has(mbCancel) ? mrCancel : has(mbNo) ? mrNo : mrCancel);

    // Centres the button row in the form.
    int left = (clientWidth - rowWidth) / 2;
    const int top = height + vMargin + vSpacing;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const Chosen& c = chosen[i];
        auto* button = new QPushButton(c.Caption, form.get());
        button->setObjectName(MsgButtonName(c.Kind));
        button->setAutoDefault(true);
        button->setDefault(c.Kind == defaultKind);
        button->setProperty("cancelRole", c.Kind == cancelKind);
        button->setGeometry(left, top, c.Width, buttonHeight);
        // DefaultButton is 1-based among the shown buttons, so 0 focuses none of them.
        if (static_cast<int>(i) + 1 == DefaultButton)
            button->setFocus();
        const int result = MsgModalResult(c.Kind);
        TTimerMessageForm* f = form.get();
        // Help does not close the dialog; it passes the form's HelpContext to whatever listens to
        // HelpRequested.
        if (c.Kind == mbHelp)
            QObject::connect(button, &QPushButton::clicked, f, [f] { emit f->HelpRequested(f->HelpContext); });
        else
            QObject::connect(button, &QPushButton::clicked, f, [f, result] { f->done(result); });
        left += c.Width + buttonSpacing;
    }

    if (!boxCaption.isEmpty()) {
        auto* box = new QCheckBox(boxCaption, form.get());
        box->setObjectName(QStringLiteral("ConfirmBox"));
        // The check box sits under the message and lines up with it on the left.
        box->setGeometry(message->x(), vMargin + textHeight + 10, boxWidth, 20);
        box->setChecked(checked);
        TMessageDialogBuilder::SetCheckBox(*form, box);
    }
    return form;
}

// ---------------------------------------------------------------- input box

TInputQueryForm::TInputQueryForm(const QString& ACaption, const QString& APrompt, const QString& Value)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(ACaption);
    const DialogUnits du(font());
    setFixedSize(du.H(230), du.V(63));
    CentreOnScreen(this);

    auto* prompt = new QLabel(APrompt, this);
    prompt->setObjectName(QStringLiteral("Prompt"));
    prompt->move(du.H(8), du.V(8));
    prompt->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setMaxLength(255);
    m_edit->setGeometry(prompt->x(), du.V(19), du.H(220), m_edit->sizeHint().height());
    m_edit->setText(Value);
    m_edit->selectAll();

    auto* cancel = new QPushButton(MsgButtonCaption(mbCancel), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setGeometry(du.H(38) + 122, du.V(41), du.H(50), du.V(14));
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* ok = new QPushButton(MsgButtonCaption(mbOK), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(du.H(92) + 122, du.V(41), du.H(50), du.V(14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    setTabOrder(m_edit, cancel);
    setTabOrder(cancel, ok);
    m_edit->setFocus();
}

void TInputQueryForm::reject()
{
    done(mrCancel);
}

// ---------------------------------------------------------------- answerers

namespace {

class RealDialogs : public IDialogAnswerer {
public:
    int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override
    {
        auto form = CreateMessageDialog(Msg, QString(), QString(), DlgType, {}, Buttons, 0, 0);
        form->HelpContext = HelpCtx;
        return form->exec();
    }

    int CaptionedMessageDlg(const QString& Msg, const QString& Caption, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons) override
    {
        return CreateMessageDialog(Msg, Caption, QString(), DlgType, {}, Buttons, 0, 0)->exec();
    }

    bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value) override
    {
        TInputQueryForm form(ACaption, APrompt, Value);
        // Value is changed only when the form ends with OK.
        if (form.exec() != mrOk)
            return false;
        Value = form.Edit()->text();
        return true;
    }
};

}  // namespace

// The real answerer is made once, on first use, and lives until the program ends.
template <>
IDialogAnswerer& TReplaceable<IDialogAnswerer>::Real()
{
    static RealDialogs real;
    return real;
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    // The check runs only in builds where Q_ASSERT_X is active.
    Q_ASSERT_X(OffersDecline(DlgType, Buttons), "MessageDlg", "a question with no No or Cancel");
    return DialogAnswerer().MessageDlg(Msg, DlgType, Buttons, HelpCtx);
}

int MessageDlgHelp(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    Q_ASSERT_X(OffersDecline(DlgType, Buttons), "MessageDlgHelp", "a question with no No or Cancel");
    return DialogAnswerer().MessageDlg(Msg, DlgType, Buttons, HelpCtx);
}

bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value)
{
    return DialogAnswerer().InputQuery(ACaption, APrompt, Value);
}

namespace {
// A function-local static, so the title's storage exists whenever it is first asked for.
QString& TitleStore()
{
    static QString title;
    return title;
}
}  // namespace

QString ApplicationTitle()
{
    return TitleStore().isEmpty() ? QCoreApplication::applicationName() : TitleStore();
}

void SetApplicationTitle(const QString& title)
{
    TitleStore() = title;
}

void ShowApplicationError(const QString& Msg)
{
    QString text = Msg;
    // "\r\n" is replaced before lone "\r"; in the other order each pair would become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    DialogAnswerer().CaptionedMessageDlg(text, ApplicationTitle(), mtError, mbOKOnly);
}

void ShowApplicationException(std::exception_ptr error)
{
    // The order of the handlers matters: std::bad_alloc derives from std::exception, so it must be
    // caught first to get its own message. An EAbort produces no box at all.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        // ends the handler without a word
    } catch (const std::bad_alloc&) {
        ShowApplicationError(QStringLiteral("Недостаточно памяти: действие не выполнено до конца."));
    } catch (const std::exception& e) {
        ShowApplicationError(MessageToUnicode(e.what()));
    } catch (...) {
        ShowApplicationError(QStringLiteral("Неизвестная ошибка."));
    }
}

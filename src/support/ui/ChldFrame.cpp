/*
 * Completes a frame's construction once, from whichever comes first: the queued call or the Polish
 * event. It then runs the translation hook and emits OnCreate. Show and hide become signals, with
 * OnResize queued so it follows the show. Flags guard destruction and pending-edit notification.
 * The bridge passes requests to the frame's virtual HandleRequest, and the Enter-key handlers
 * queue a walk along the focus chain, so the focus moves only after the key's own handling has
 * finished.
 */
#include "support/ui/ChldFrame.h"

#include "support/Cursrmn.h"
#include "support/rqstBroadcast.h"
#include "support/ui/InherTrans.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QMetaObject>
#include <QPointer>

// The bridge starts under the base class's name and holds a back pointer to the frame that owns it
// through m_bridge. CompleteConstruction later renames it after the frame's most derived class.
TChildFrameBridge::TChildFrameBridge(TChildFrame* frame) : BaseRequestorBridge("TChildFrame"), Frame(frame) {}

void TChildFrameBridge::HandleRequest(TRequest* Request)
{
    // A bridge built with a null frame drops every request.
    if (Frame)
        Frame->HandleRequest(Request);
}

TChildFrame::TChildFrame(QWidget* parent)
    : QFrame(parent), m_bridge(std::make_unique<TChildFrameBridge>(this)),
      m_broadcaster(std::make_unique<TRqstBroadcaster>())
{
    // The frame starts with no inner margins; each SetMargin method then changes one edge from
    // here.
    setContentsMargins(0, 0, 0, 0);
    // Construction has completed when the event loop next runs, or earlier
    // when the frame is about to show.
    QMetaObject::invokeMethod(this, [this] { CompleteConstruction(); }, Qt::QueuedConnection);
}

void TChildFrame::CompleteConstruction()
{
    // Both the queued call and the Polish event reach this point; the flag makes the later of the
    // two return at once.
    if (m_constructed)
        return;
    m_constructed = true;
    // Read here rather than in the constructor: inside TChildFrame's constructor metaObject()
    // still reports TChildFrame, while by now it reports the derived class.
    m_bridge->Name = metaObject()->className();
    // Loaded is virtual, and since construction is over it dispatches to the derived class's
    // override.
    Loaded();
    emit OnCreate(this);
}

bool TChildFrame::event(QEvent* event)
{
    // Polish arrives before the widget first shows, so a frame shown before the event loop runs
    // still completes construction before its first show.
    if (event->type() == QEvent::Polish)
        CompleteConstruction();
    return QFrame::event(event);
}

void TChildFrame::Loaded()
{
    // Without a translator the walk over the class chain is skipped.
    if (!FrameTranslator())
        return;
    QStringList sections;
    // Walks from the most derived class upward and prepends each name, so the list runs from
    // TChildFrame down to the frame's own class. The loop stops at TChildFrame, which leaves
    // QFrame and its bases out. Example: TMyFrame derived directly from TChildFrame gives the
    // sections ChildFrame, MyFrame; a class name without a leading T is kept whole.
    for (const QMetaObject* m = metaObject(); m; m = m->superClass()) {
        QString name = QString::fromLatin1(m->className());
        sections.prepend(name.startsWith(u'T') ? name.mid(1) : name);
        if (m == &TChildFrame::staticMetaObject)
            break;
    }
    TranslateFrameComponents(this, sections);
}

void TChildFrame::HandleRequest(TRequest*) {}

void TChildFrame::BroadcastRequest(TRequest* Request)
{
    // The hourglass object lives until the function returns, so it spans the whole Notify call.
    THourGlass hourglass;
    if (m_broadcaster)
        m_broadcaster->Notify(Request);
}

void TChildFrame::PostNextControl(QWidget* Sender, int& Key)
{
    // Any key other than Return or keypad Enter leaves the focus and the key untouched.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    // A frame without a parent has no window to search, so nothing is queued.
    if (!Sender || !parentWidget())
        return;
    // Climbs the parents here rather than calling the virtual GetTopParentForm, so an override of
    // that method does not change the window the focus may move within.
    QWidget* top = parentWidget();
    while (top->parentWidget())
        top = top->parentWidget();
    // QPointer lets the queued call notice when the sender or the window was deleted before the
    // event loop reached it.
    QPointer<QWidget> sender(Sender);
    QPointer<QWidget> topParent(top);
    // Queued with the frame as context: the focus moves after the current key event has been
    // handled, and the call is dropped if the frame is deleted first.
    QMetaObject::invokeMethod(
        this,
        [sender, topParent] {
            if (!sender || !topParent)
                return;
            // Follows the focus chain from the sender until it comes back round to the sender. The
            // first widget in the same window that accepts Tab focus and is visible and enabled
            // gets the focus; if none is found, the focus stays where it is.
            for (QWidget* w = sender->nextInFocusChain(); w && w != sender; w = w->nextInFocusChain())
                if (topParent->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                    w->isEnabled()) {
                    w->setFocus(Qt::TabFocusReason);
                    return;
                }
        },
        Qt::QueuedConnection);
}

void TChildFrame::KeyDownNextControl(QWidget* Sender, int& Key, Qt::KeyboardModifiers)
{
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    PostNextControl(Sender, Key);
    // Key is zeroed under exactly the conditions in which PostNextControl queued a move (Enter, a
    // sender and a parent), so a key that moved nothing is left to its control.
    if (enter && Sender && parentWidget())
        Key = 0;
}

void TChildFrame::KeyDownNextControlThrough(QWidget* Sender, int& Key, Qt::KeyboardModifiers)
{
    PostNextControl(Sender, Key);
}

void TChildFrame::KeyPressEatEnter(QWidget*, QChar& Key)
{
    // Only the carriage return is replaced; every other character passes through.
    if (Key == QChar(13))
        Key = QChar(0);
}

TChildFrame::~TChildFrame()
{
    BeginDestroy();
}

void TChildFrame::BeginDestroy()
{
    if (m_destroying)
        return;
    m_destroying = true;
    // Emitted before any connection is cut, so listeners among the children still hear it.
    emit OnDestroy(this);
    // findChildren searches recursively, so grandchildren lose their links to the frame as well.
    // Only connections from a child to this frame are cut; a child's links elsewhere stay.
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
}

void TChildFrame::SetMarginLeft(int value)
{
    // Reads all four margins and replaces one, so each setter keeps the other three edges as they
    // were.
    QMargins m = contentsMargins();
    m.setLeft(value);
    setContentsMargins(m);
}

void TChildFrame::SetMarginTop(int value)
{
    QMargins m = contentsMargins();
    m.setTop(value);
    setContentsMargins(m);
}

void TChildFrame::SetMarginRight(int value)
{
    QMargins m = contentsMargins();
    m.setRight(value);
    setContentsMargins(m);
}

void TChildFrame::SetMarginBottom(int value)
{
    QMargins m = contentsMargins();
    m.setBottom(value);
    setContentsMargins(m);
}

QWidget* TChildFrame::GetTopParentForm() const
{
    // Example: a frame in a panel in a dialog returns the dialog.
    QWidget* top = parentWidget();
    if (!top)
        return nullptr;
    while (top->parentWidget())
        top = top->parentWidget();
    return top;
}

QWidget* TChildFrame::GetFormActiveControl() const
{
    QWidget* form = GetTopParentForm();
    return form ? form->focusWidget() : nullptr;
}

void TChildFrame::CloseParentForm(int ModalResult)
{
    QWidget* form = GetTopParentForm();
    if (!form)
        return;
    auto* dialog = qobject_cast<QDialog*>(form);
    // done() ends the modal loop with ModalResult as the result exec() returns. A non-modal or
    // hidden dialog, and any window that is not a QDialog, is closed instead.
    if (dialog && dialog->isModal() && dialog->isVisible())
        dialog->done(ModalResult);
    else
        form->close();
}

void TChildFrame::LoadData(TModelObject*) {}

// The base frame holds nothing pending, so saving always succeeds.
bool TChildFrame::SaveData(TModelObject*)
{
    return true;
}

void TChildFrame::DoShow()
{
    // OnResize is queued, while OnShow below is emitted immediately, so OnShow listeners always
    // run before OnResize ones.
    QMetaObject::invokeMethod(
        this,
        [this] { emit OnResize(this); }, Qt::QueuedConnection);
    emit OnShow(this);
}

void TChildFrame::DoHide()
{
    emit OnHide(this);
}

void TChildFrame::showEvent(QShowEvent* event)
{
    // The base handler runs first, so the frame is already in its shown state when OnShow fires.
    QFrame::showEvent(event);
    DoShow();
}

void TChildFrame::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    DoHide();
}

void TChildFrame::PendingMayHaveChanged()
{
    // Once BeginDestroy has run, no signal is emitted, so nothing follows OnDestroy.
    if (m_destroying)
        return;
    const bool pending = EditPending();
    // Only a change from the last value told is emitted: two calls with text still pending emit
    // once. m_pending starts false, so a frame with pending text emits at its first call.
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit OnPendingChanged(this);
}

bool FocusLeavesControl(const QFocusEvent& event)
{
    const Qt::FocusReason reason = event.reason();
    // Every other reason, such as Tab, Backtab, a mouse click or a shortcut, counts as leaving.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

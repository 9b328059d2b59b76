// The base of every frame of the editor: inner margins, show and hide
// notifications with a resize notification once the frame is on screen, and
// the two operations through which the main window drives every frame. It
// also carries a request bridge and broadcaster, Enter-key handlers that move
// the focus on, and a translation hook; the editor's frames use none of them.
#pragma once

#include "support/RqstrBridge.h"

#include <QFrame>

#include <functional>
#include <memory>

class QFocusEvent;
class TChildFrame;
class TRqstBroadcaster;

// The focus leaves a control for another control of its window: not for
// another window (a message box) or a menu, which give it back.
bool FocusLeavesControl(const QFocusEvent& event);

// A frame's bridge: passes requests on to the frame's HandleRequest.
class TChildFrameBridge : public BaseRequestorBridge {
public:
    explicit TChildFrameBridge(TChildFrame* frame);
    void HandleRequest(TRequest* Request) override;

    TChildFrame* Frame;  // not owned
};

// The object a frame shows (a section, a dialog); frames know its real type.
class TModelObject;

class TChildFrame : public QFrame {
    Q_OBJECT
public:
    explicit TChildFrame(QWidget* parent = nullptr);
    ~TChildFrame() override;

    // Inner margins: children laid out in the frame keep this far from its edges.
    int MarginLeft() const { return contentsMargins().left(); }
    int MarginTop() const { return contentsMargins().top(); }
    int MarginRight() const { return contentsMargins().right(); }
    int MarginBottom() const { return contentsMargins().bottom(); }
    void SetMarginLeft(int value);
    void SetMarginTop(int value);
    void SetMarginRight(int value);
    void SetMarginBottom(int value);

    // A handler a derived frame may intercept as it is set; nothing fires it.
    using TNotifyEvent = std::function<void(TChildFrame& sender)>;
    const TNotifyEvent& OnChange() const { return m_onChange; }
    virtual void SetOnChange(TNotifyEvent value) { m_onChange = std::move(value); }

    // The outermost window among the frame's parents; nullptr without a parent.
    virtual QWidget* GetTopParentForm() const;
    // The focused control of that window, or nullptr.
    virtual QWidget* GetFormActiveControl() const;
    // Ends the hosting dialog with ModalResult when it runs modally, else
    // closes the hosting window.
    virtual void CloseParentForm(int ModalResult);

    // Binds Data (none keeps the object already shown) and fills the frame.
    virtual void LoadData(TModelObject* Data);
    // Posts pending edits into the model and stores the frame's settings. False
    // when a pending edit was refused (its message already shown): the caller
    // keeps the user where he is.
    [[nodiscard]] virtual bool SaveData(TModelObject* Data);
    // Text typed into the frame that SaveData would commit and that no model
    // holds yet: an unsaved change of the window. A frame tells when it turns
    // (OnPendingChanged).
    virtual bool EditPending() const { return false; }

    // Reserved for derived frames; none overrides or calls them.
    virtual bool ReservedQueryFalse() const { return false; }
    virtual void ReservedProcedure1() {}
    virtual void ReservedProcedure2() {}
    virtual bool ReservedQueryTrue() const { return true; }

    // Answers a request that reached the frame's bridge; the base answers nothing.
    virtual void HandleRequest(TRequest* Request);
    // Hands Request to every bridge listed with the frame's broadcaster, under
    // the hourglass.
    virtual void BroadcastRequest(TRequest* Request);
    TChildFrameBridge& RequestorBridge() const { return *m_bridge; }
    TRqstBroadcaster& Broadcaster() const { return *m_broadcaster; }

    // Enter-key handlers for the frame's controls. On Enter (Return or the
    // keypad's Enter) KeyDownNextControl moves the focus to the control after
    // Sender in tab order once the key's handling is over, and eats the key;
    // KeyDownNextControlThrough does the same but leaves the key.
    void KeyDownNextControl(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void KeyDownNextControlThrough(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // A typed Enter character (13) becomes 0.
    static void KeyPressEatEnter(QWidget* Sender, QChar& Key);

signals:
    // Once construction has completed (connect in a derived constructor); the
    // translation hook has run by then.
    void OnCreate(TChildFrame* sender);
    // As the frame goes, while all of it still exists (see BeginDestroy).
    void OnDestroy(TChildFrame* sender);
    void OnShow(TChildFrame* sender);
    void OnHide(TChildFrame* sender);
    // Once the frame shows, after the showing has completed.
    void OnResize(TChildFrame* sender);
    // EditPending turned, one way or the other.
    void OnPendingChanged(TChildFrame* sender);

protected:
    // The first step of a frame's destruction, while every part of it still
    // exists: fires OnDestroy, then cuts the connections and event filters
    // of the frame's children to the frame, since the children go only after
    // the frame's own parts. Every frame class calls it first thing in its
    // destructor, so that it runs in the frame's own class; the base
    // destructor calls it for a frame whose class does not. Runs once.
    void BeginDestroy();

    // Runs once the frame is built, before OnCreate: offers the frame's texts
    // to the translator, under each class of the frame from TChildFrame to its
    // own, each named without its leading "T".
    virtual void Loaded();
    // Tells OnPendingChanged when EditPending has turned since it was last told;
    // every frame calls it wherever its typed text or a grid's row may change.
    void PendingMayHaveChanged();
    bool event(QEvent* event) override;
    virtual void DoShow();
    virtual void DoHide();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CompleteConstruction();
    void PostNextControl(QWidget* Sender, int& Key);

    TNotifyEvent m_onChange;
    std::unique_ptr<TChildFrameBridge> m_bridge;
    std::unique_ptr<TRqstBroadcaster> m_broadcaster;
    bool m_constructed = false;
    bool m_destroying = false;
    bool m_pending = false;  // EditPending as last told
};

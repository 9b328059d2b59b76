// The base of every frame of the editor: inner margins, show and hide
// notifications with a resize notification once the frame is on screen, and
// the two operations through which the main window drives every frame.
#pragma once

#include <QFrame>

#include <functional>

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

    using TNotifyEvent = std::function<void(TChildFrame& sender)>;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    // Run once the frame shows, after the showing has completed.
    TNotifyEvent OnResize;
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

protected:
    virtual void DoShow();
    virtual void DoHide();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TNotifyEvent m_onChange;
};

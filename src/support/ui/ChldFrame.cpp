#include "support/ui/ChldFrame.h"

#include <QDialog>
#include <QMetaObject>

TChildFrame::TChildFrame(QWidget* parent) : QFrame(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

TChildFrame::~TChildFrame()
{
    if (OnDestroy)
        OnDestroy(*this);
}

void TChildFrame::SetMarginLeft(int value)
{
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
    if (dialog && dialog->isModal() && dialog->isVisible())
        dialog->done(ModalResult);
    else
        form->close();
}

void TChildFrame::LoadData(TModelObject*) {}

bool TChildFrame::SaveData(TModelObject*)
{
    return true;
}

void TChildFrame::DoShow()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnResize)
                OnResize(*this);
        },
        Qt::QueuedConnection);
    if (OnShow)
        OnShow(*this);
}

void TChildFrame::DoHide()
{
    if (OnHide)
        OnHide(*this);
}

void TChildFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    DoShow();
}

void TChildFrame::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    DoHide();
}

/*
 * Sets up the object tree's view as a single headerless column with several rows selectable, and
 * hands anything dropped onto a node to the CanDropOn and DropOn callbacks. Entering a drag is
 * accepted whenever CanDropOn is set. Each move and the drop itself then ask CanDropAt about the
 * node under the pointer, and DropAt calls DropOn only after that check passes.
 */
#include "editor/typ_ObjectTreeView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

TObjectTreeView::TObjectTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setAcceptDrops(true);
    // The drag events arrive through the viewport of the scroll area, so the viewport has to
    // accept drops as well as the widget.
    viewport()->setAcceptDrops(true);
}

void TObjectTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken here rather than through the model: nodes are not moved by dragging.
    if (CanDropOn)
        event->acceptProposedAction();
    else
        event->ignore();
}

bool TObjectTreeView::CanDropAt(const QMimeData* data, const QPoint& at) const
{
    QModelIndex index = indexAt(at);
    // A point below the last row gives an invalid index and is refused. Both callbacks must be
    // set, so a check never passes when DropOn would be missing.
    return CanDropOn && DropOn && index.isValid() && CanDropOn(data, index);
}

bool TObjectTreeView::DropAt(const QMimeData* data, const QPoint& at)
{
    if (!CanDropAt(data, at))
        return false;
    DropOn(data, indexAt(at));
    return true;
}

void TObjectTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (CanDropAt(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TObjectTreeView::dropEvent(QDropEvent* event)
{
    if (DropAt(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TObjectTreeView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    // QTreeView::setModel makes a new selection model, so the focus selection model has to be
    // installed again after every model change.
    SetFocusSelectionModel(this);
}

TFocusSelectionModel* TObjectTreeView::FocusModel() const
{
    // The cast relies on setModel having run first; before that the selection model is not the
    // focus one.
    return static_cast<TFocusSelectionModel*>(selectionModel());
}

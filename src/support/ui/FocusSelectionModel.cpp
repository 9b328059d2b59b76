/*
 * Puts a veto before current-index moves. setCurrentIndex asks the callback and records a refusal.
 * Both select overloads then drop every selection change until the next setCurrentIndex call
 * clears the flag, so a refused click changes neither the current item nor the selection.
 */
#include "support/ui/FocusSelectionModel.h"

#include <QAbstractItemView>

void TFocusSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    m_refused = false;
    // The flag is cleared first so an accepted move lets selection through again. Staying on the
    // same index, or having no callback, never asks.
    if (index != currentIndex() && OnFocusChanging && !OnFocusChanging(currentIndex(), index)) {
        m_refused = true;
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

void TFocusSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    if (!m_refused)
        QItemSelectionModel::select(index, command);
}

void TFocusSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_refused)
        QItemSelectionModel::select(selection, command);
}

TFocusSelectionModel* SetFocusSelectionModel(QAbstractItemView* view)
{
    // The new model is parented to the view, so the view deletes it. The old one is deleted only
    // after the swap, when the view no longer points at it.
    auto* focus = new TFocusSelectionModel(view->model(), view);
    QItemSelectionModel* old = view->selectionModel();
    view->setSelectionModel(focus);
    delete old;
    return focus;
}

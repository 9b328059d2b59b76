#include "editor/typ_ObjectTreeView.h"

void TFocusSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    m_refused = false;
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

TObjectTreeView::TObjectTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
}

void TObjectTreeView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    QItemSelectionModel* old = selectionModel();
    setSelectionModel(new TFocusSelectionModel(model, this));
    delete old;
}

TFocusSelectionModel* TObjectTreeView::FocusModel() const
{
    return static_cast<TFocusSelectionModel*>(selectionModel());
}

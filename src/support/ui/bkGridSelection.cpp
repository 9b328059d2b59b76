#include "support/ui/bkGridSelection.h"

#include "support/ui/bk_dxDBGrid.h"

TBKGridSelection::TBKGridSelection(QAbstractItemModel* model, TBK_dxDBGrid* grid)
    : QItemSelectionModel(model, grid), m_grid(grid)
{
}

void TBKGridSelection::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    if (!m_grid->AllowCurrentChange(index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
    SelectCurrentRow();
}

void TBKGridSelection::select(const QItemSelection&, QItemSelectionModel::SelectionFlags)
{
    SelectCurrentRow();
}

void TBKGridSelection::SelectCurrentRow()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        QItemSelectionModel::select(QItemSelection(), QItemSelectionModel::Clear);
        return;
    }
    const int last = model()->columnCount() - 1;
    QItemSelectionModel::select(QItemSelection(model()->index(cur.row(), 0), model()->index(cur.row(), last)),
                                QItemSelectionModel::ClearAndSelect);
}

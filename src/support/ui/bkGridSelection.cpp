#include "support/ui/bkGridSelection.h"

#include "support/ui/bk_dxDBGrid.h"

TBKGridSelection::TBKGridSelection(QAbstractItemModel* model, TBK_dxDBGrid* grid)
    : QItemSelectionModel(model, grid), m_grid(grid)
{
}

void TBKGridSelection::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    const TBK_dxDBGrid::TCurrentChange change(*m_grid);
    // A move into a hidden column stays in its row, in a column the user sees.
    const bool hidden = index.isValid() && m_grid->isColumnHidden(index.column());
    // Should the table change under the move after all, the move follows its cell.
    const QPersistentModelIndex target(hidden ? index.sibling(index.row(), m_grid->ColumnToKeep()) : index);
    if (!m_grid->AllowCurrentChange(target))
        return;
    QItemSelectionModel::setCurrentIndex(target, command);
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

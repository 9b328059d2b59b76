/*
 * Sits between the grid and its table model, ordering rows by the grid's compare functions and
 * serving header captions and alignment from the grid's columns.
 */
#include "support/ui/bkGridProxy.h"

#include "platform/memTableModel.h"
#include "support/ui/bk_dxDBGrid.h"

TBKGridProxy::TBKGridProxy(TBK_dxDBGrid* grid) : QSortFilterProxyModel(grid), m_grid(grid)
{
    // Data changes do not re-sort by themselves; the grid invalidates the proxy when a posted row
    // should move.
    setDynamicSortFilter(false);
}

QVariant TBKGridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_grid->ColumnCount()) {
        if (role == Qt::DisplayRole)
            return SplitCaption(m_grid->ColumnCaption(section)).join('\n');
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_grid->ColumnHeaderAlignment(section));
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool TBKGridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    int c = 0;
    if (m_grid->OnCompare)
        c = m_grid->OnCompare(left.row(), right.row());
    // The grid's hook decides first, and a tie falls back to OwnCompare. The rows passed are the
    // source model's rows.
    if (c == 0)
        c = m_grid->OwnCompare(left.row(), right.row());
    return c < 0;
}

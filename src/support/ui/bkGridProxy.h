// The data grid's sorting layer: rows in the order of the grid's compare hook,
// and the header answered from the grid's columns.
#pragma once

#include <QSortFilterProxyModel>

class TBK_dxDBGrid;

// Sorts rows by the grid's compare hook, never reversed, and answers the
// header from the grid's columns.
class TBKGridProxy : public QSortFilterProxyModel {
public:
    explicit TBKGridProxy(TBK_dxDBGrid* grid);

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TBK_dxDBGrid* m_grid;
};

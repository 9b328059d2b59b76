// The data grid's selection: always the whole current row, and only where the
// grid's table lets the current row go.
#pragma once

#include <QItemSelectionModel>

class TBK_dxDBGrid;

// The current row is the one selection; a move the table refuses (its pending
// row would not post) does not happen.
class TBKGridSelection : public QItemSelectionModel {
public:
    TBKGridSelection(QAbstractItemModel* model, TBK_dxDBGrid* grid);

    using QItemSelectionModel::select;

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection&, QItemSelectionModel::SelectionFlags) override;

private:
    void SelectCurrentRow();

    TBK_dxDBGrid* m_grid;
};

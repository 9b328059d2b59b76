// A selection model that asks before its current index moves: a view whose
// current item stands for what another part of the window shows keeps both
// where they are when leaving is refused.
#pragma once

#include <QItemSelectionModel>

#include <functional>

class QAbstractItemView;

// Asks before the current index moves; a refused move leaves the current
// index and the selection as they were.
class TFocusSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;
    std::function<bool(const QModelIndex& oldIndex, const QModelIndex& newIndex)> OnFocusChanging;

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    bool m_refused = false;  // the last move was refused: its selection change goes too
};

// Puts a focus-asking selection model on a view over its own model; the view's old one goes.
TFocusSelectionModel* SetFocusSelectionModel(QAbstractItemView* view);

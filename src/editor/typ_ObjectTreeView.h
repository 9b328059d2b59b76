// The object tree's view: one column, no header, several nodes selectable,
// and a say before the focused node changes (pending edits must commit first).
#pragma once

#include <QItemSelectionModel>
#include <QTreeView>

class QMimeData;

#include <functional>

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

class TObjectTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TObjectTreeView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    TFocusSelectionModel* FocusModel() const;

    // Something dragged onto a node (icon cells from the icon page): whether
    // that node takes it, and what dropping it there does.
    std::function<bool(const QMimeData* data, const QModelIndex& index)> CanDropOn;
    std::function<void(const QMimeData* data, const QModelIndex& index)> DropOn;
    // The node at a point of the viewport takes the data / takes it and drops it there.
    bool CanDropAt(const QMimeData* data, const QPoint& at) const;
    bool DropAt(const QMimeData* data, const QPoint& at);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

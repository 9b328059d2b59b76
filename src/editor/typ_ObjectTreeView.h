// The object tree's view: one column, no header, several nodes selectable,
// and a say before the focused node changes (pending edits must commit first).
#pragma once

#include "support/ui/FocusSelectionModel.h"

#include <QTreeView>

#include <functional>

class QMimeData;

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

// The data grid's cell delegate: cells drawn through the grid's drawing hook,
// in-place editors reported to the grid, a "..." button where a column asks
// for one, and Enter and Escape in the editor handled as the grid wants them.
#pragma once

#include <QStyledItemDelegate>

class TBK_dxDBGrid;

// Draws through the grid's cell hook and reports its in-place editors.
class TBKGridDelegate : public QStyledItemDelegate {
public:
    explicit TBKGridDelegate(TBK_dxDBGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TBK_dxDBGrid* m_grid;
};

/*
 * Connects the data grid's cells to Qt's item-view drawing and editing. paint fills a
 * TCustomDrawCell and lets the grid's OnCustomDrawCell hook change colour and font before the
 * style draws. createEditor and destroyEditor tell the grid when an in-place editor opens and
 * closes, and wire a line editor's typing and its optional "..." action back to the grid.
 * editorEvent and eventFilter block edits on cells the grid disables and take over Enter and
 * Escape.
 */
#include "support/ui/bkGridDelegate.h"

#include "support/ui/bk_dxDBGrid.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Three dots for the editor button of a column.
QIcon EllipsisIcon(const QWidget* editor)
{
    // The icon is at least 8 pixels square, else as tall as the editor's font, so the dots fit the
    // line.
    const int side = std::max(8, editor->fontMetrics().height());
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(editor->palette().color(QPalette::Text));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pixmap);
}

}  // namespace

TBKGridDelegate::TBKGridDelegate(TBK_dxDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TBKGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (m_grid->OnCustomDrawCell) {
        TCustomDrawCell cell;
        // Row is the table record behind the sorted display row; DisplayRow is the row as shown.
        cell.Row = m_grid->RecordOfRow(index.row());
        cell.DisplayRow = index.row();
        cell.Column = index.column();
        cell.Rect = option.rect;
        cell.Focused = option.state.testFlag(QStyle::State_HasFocus);
        cell.Selected = option.state.testFlag(QStyle::State_Selected);
        cell.Font = opt.font;
        m_grid->OnCustomDrawCell(cell);
        // An invalid colour from the hook keeps the style's own background.
        if (cell.Color.isValid())
            opt.backgroundBrush = cell.Color;
        if (cell.FontColor.isValid()) {
            opt.palette.setColor(QPalette::Text, cell.FontColor);
            // The colour is set for highlighted text too, so a selected cell keeps the hook's font
            // colour.
            opt.palette.setColor(QPalette::HighlightedText, cell.FontColor);
        }
        opt.font = cell.Font;
        opt.fontMetrics = QFontMetrics(cell.Font);
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QWidget* TBKGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        QObject::connect(line, &QLineEdit::textEdited, m_grid, [grid = m_grid] { grid->EditorTextEdited(); });
        if (m_grid->ColumnButton(index.column())) {
            QAction* button = line->addAction(EllipsisIcon(line), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("ColumnButton"));
            button->setText(QStringLiteral("..."));
            const int column = index.column();
            QObject::connect(button, &QAction::triggered, m_grid,
                             [grid = m_grid, column] { grid->ColumnButtonClicked(column); });
        }
    }
    // The grid is told of every editor, not only line editors, so it tracks whichever editor is
    // open.
    m_grid->EditorOpened(editor, index);
    return editor;
}

void TBKGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    m_grid->EditorClosed(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool TBKGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (m_grid->CellDisableEditor(index))
        return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool TBKGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The commit comes before the close so the typed text reaches the model. The grid then
            // hears the key as Return through OnKeyDown, and returning true keeps the key from the
            // editor.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->EditorEnter(key->modifiers());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Closes the editor without committing, so the typed text is dropped.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// The data grid behind every table of the editor: a table view over an
// in-memory table with columns made from its fields, a "<>" corner button that
// fits the columns to their texts, hooks for cell drawing and for the order of
// a header-click sort, and in-place editing that follows the table's rows.
#pragma once

#include "platform/memTable.h"
#include "support/RegNameG.h"

#include <QColor>
#include <QFont>
#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class TMemTableModel;
class TMemIniFile;
class QTimer;
class TBkDbGridConfig;
class TBkDbGridConfig_Dx;
class TBKGridProxy;
class TBKGridDelegate;

enum class TColumnSort { csNone, csDown, csUp };

// One cell about to be drawn; the hook may change the colours and the font.
struct TCustomDrawCell {
    int Row = -1;         // the table's row
    int DisplayRow = -1;  // position in the grid's display order, from 0
    int Column = -1;
    QRect Rect;
    bool Focused = false;
    bool Selected = false;
    QColor Color;      // background; invalid keeps the grid's own
    QColor FontColor;  // text; invalid keeps the grid's own
    QFont Font;
};

class TBK_dxDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TBK_dxDBGrid(QWidget* parent = nullptr);
    ~TBK_dxDBGrid() override;

    // --- data ---
    // Shows `dataSet` (nullptr detaches the grid). The columns made by
    // CreateDefaultColumns stay; fields without a column get a default one.
    void SetDataSet(TMemTable* dataSet);
    TMemTable* DataSet() const { return m_dataSet; }

    // --- columns (one per field of the table, in field order) ---
    // Makes one column per field: caption its display name, hidden when the
    // field is, width from its size; OnAfterColumnCreate for each.
    void CreateDefaultColumns(TMemTable* dataSet);
    void DestroyColumns();
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Names match ignoring case; -1 when no column shows that field.
    int ColumnIndex(const QString& fieldName) const;
    QString ColumnFieldName(int column) const;
    TField* ColumnField(int column) const;
    QString ColumnCaption(int column) const;
    void SetColumnCaption(int column, const QString& caption);
    bool ColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    Qt::Alignment ColumnHeaderAlignment(int column) const;
    void SetColumnHeaderAlignment(int column, Qt::Alignment alignment);
    // The in-place editor stays closed in such a column.
    bool ColumnDisableEditor(int column) const;
    // The cell opens no editor: its column's editor is off, or OnCanEditCell refuses it.
    bool CellDisableEditor(const QModelIndex& index) const;
    void SetColumnDisableEditor(int column, bool disable);
    // Tab and Shift+Tab pass over a column that is no tab stop; a click or
    // an arrow key still reaches its cells.
    bool ColumnTabStop(int column) const;
    void SetColumnTabStop(int column, bool stop);
    // A "..." button at the right end of the column's in-place editor.
    bool ColumnButton(int column) const;
    void SetColumnButton(int column, bool shown);
    TColumnSort ColumnSort(int column) const;
    // Sorts by that column (others lose their sort); csNone shows table order.
    void SetColumnSort(int column, TColumnSort sort);
    // The sorted column, -1 when none is.
    int SortColumn() const;

    // --- rows, in display order ---
    int RowCount() const;
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int displayRow);
    int RecordOfRow(int displayRow) const;
    int DisplayRowOfRecord(int tableRow) const;
    QString DisplayText(int tableRow, int column) const;
    // The focused column, -1 when none.
    int FocusedColumn() const;
    void SetFocusedColumn(int column);
    TField* FocusedField() const;
    void ShowEditor();
    // Writes an open in-place editor's text into the row and closes it.
    void HideEditor() { FlushEditor(); }
    bool Editing() const { return m_editor != nullptr; }
    // The row being edited holds what the user typed and has not posted: its
    // in-place editor or a cell written since its edit began holds a text
    // other than the row's posted one.
    bool TypedRow() const;
    // Posts the typed row on the way to something that refills the table (a
    // tick in the tree, a formula, a filter): a refusal told already for the
    // same text is not told again, and the focus comes back to the row. False
    // when the post was refused.
    bool PostTypedRowOnTheWay();

    // --- fitting ---
    // Every shown column whose field is not named in SkipFields (";"-separated,
    // any case) gets the width of its widest cell text + 5 (16 more when
    // sorted), and at least what its caption needs beside the sort arrow.
    // Nothing without an open table.
    void BestFitColumns(const QString& SkipFields = QString());
    // The width the header needs to show each line of the caption whole
    // (at least the line + 6), beside the sort arrow when sorted.
    int CaptionWidth(const QString& caption, bool sorted = false) const;

    // --- the corner button ---
    bool HeaderButtonAlignsColumns() const { return m_headerButtonAligns; }
    // False: the button does not click and shows no caption.
    void SetHeaderButtonAlignsColumns(bool aligns);
    QString HeaderButtonCaption() const { return m_headerButtonCaption; }
    void SetHeaderButtonCaption(const QString& caption);
    // What a click on the button does: repaint, then fit every column.
    void HeaderButtonClick();
    QAbstractButton* HeaderButton() const { return m_corner; }

    // --- options ---
    bool AutoSort = true;      // a header click sorts by that column
    bool AllowInsert = false;  // the Insert key inserts a row
    bool AllowAppend = false;  // moving down from the last row appends one

    // --- the layout store ---
    TBkDbGridConfig& BkConfig();
    void SetBkConfig(const TBkDbGridConfig& config);
    void LoadLayout();
    void SaveLayout();
    // Reads one column's "Visible", "Width", "Sorted" (0 none, 1 down, 2 up)
    // and "SortedOrder" from `section`; a sort refused by OnCanSort is dropped.
    void LoadColumnFromIni(const TMemIniFile& ini, const std::string& section, int column);
    void SaveColumnToIni(TMemIniFile& ini, const std::string& section, int column) const;

    // --- events ---
    // The delegate that draws and edits a field's column; nullptr keeps the grid's own.
    std::function<QAbstractItemDelegate*(TField& field)> OnGetColumnClass;
    std::function<void(TField& field, int column)> OnAfterColumnCreate;
    // Order of two table rows while sorted: negative puts row1 first; the grid
    // does not reverse it for the column's direction; 0 leaves the pair to the
    // grid's own order (by value, in the column's direction).
    std::function<int(int row1, int row2)> OnCompare;
    // May refuse sorting by a column.
    std::function<bool(int column)> OnCanSort;
    // May refuse the editor of one cell (by table row and column), in a
    // column that otherwise takes text: a cell whose text could go nowhere.
    std::function<bool(int tableRow, int column)> OnCanEditCell;
    std::function<void(TCustomDrawCell& cell)> OnCustomDrawCell;
    // Every key first, also Enter in the in-place editor; a key set to 0 is
    // not handled further.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void()> OnChangeNode;
    std::function<void()> OnChangeColumn;
    std::function<void()> OnDblClick;
    // The editor button of a column: the editor closes without writing its
    // text first, so the handler sees the row as it stood.
    std::function<void(int column)> OnColumnButtonClick;

    using QTableView::edit;

signals:
    // TypedRow turned, one way or the other.
    void TypedRowChanged();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TBKGridProxy;
    friend class TBKGridDelegate;
    friend class TBKGridSelection;

    struct TColumn {
        QString FieldName;
        QString Caption;
        bool Visible = true;
        int Width = 100;
        Qt::Alignment HeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool DisableEditor = false;
        bool TabStop = true;
        bool Button = false;
        TColumnSort Sort = TColumnSort::csNone;
    };

    // What leaving the table's current row for another cell came to.
    enum class TLeave {
        Stayed,   // the cell is in the same row, or no row was being typed
        Posted,   // the typed row was posted (or an untouched new one dropped)
        Refused,  // the post was refused: the user stays on the typed row
    };
    struct TLeaving {
        TLeave Leave = TLeave::Stayed;
        // The cell aimed at, where the post put its row: found again by its
        // record when the post reset the view; invalid when the row is gone.
        QModelIndex Target;
    };
    // Qt's change of the current cell under way, counted while it runs.
    class TCurrentChange {
    public:
        explicit TCurrentChange(TBK_dxDBGrid& grid) : m_grid(grid) { ++m_grid.m_currentChange; }
        ~TCurrentChange() { --m_grid.m_currentChange; }
        TCurrentChange(const TCurrentChange&) = delete;
        TCurrentChange& operator=(const TCurrentChange&) = delete;

    private:
        TBK_dxDBGrid& m_grid;
    };

    TColumn MakeColumn(const TField& field) const;
    void EnsureColumns();
    void ApplyColumns();
    void ApplySort();
    void HeaderClicked(int column);
    bool AllowCurrentChange(const QModelIndex& proxyIndex);
    TLeaving LeaveRowFor(const QModelIndex& target);
    void PressOnCell(QMouseEvent* event, const std::function<void(QMouseEvent*)>& handler);
    void ToPressedCell(QMouseEvent* event, const std::function<void(QMouseEvent*)>& handler);
    std::optional<CursorAction> CursorActionOf(const QKeyEvent& event) const;
    QModelIndex NextTabStop(const QModelIndex& from, bool forward) const;
    int ColumnToKeep() const;
    static bool IsCheckBoxCell(const QModelIndex& index);
    // The cell opens an editor of its text.
    bool TakesText(const QModelIndex& index) const;
    void TableChangesShape() const;
    void SyncCurrentFromTable();
    void ControlsSwitched(bool disabled);
    void ModelWasReset();
    void SourceDataChanged();
    void FlushEditor();
    void EditorOpened(QWidget* editor, const QModelIndex& index);
    void EditorClosed(QWidget* editor);
    void EditorTextEdited();
    void CheckTypedRow();
    void EditorEnter(Qt::KeyboardModifiers modifiers);
    void ColumnButtonClicked(int column);
    void DelayedEditTimeout();
    bool ReadBufferRow(int& row) const;
    bool WriteBufferRow(int row);
    void ApplyBufferRow(int row);
    int OwnCompare(int row1, int row2) const;

    TMemTable* m_dataSet = nullptr;
    std::unique_ptr<TMemTableModel> m_model;
    TBKGridProxy* m_proxy;
    TBKGridDelegate* m_delegate;
    std::vector<TColumn> m_columns;
    QAbstractButton* m_corner = nullptr;
    QWidget* m_editor = nullptr;
    QPersistentModelIndex m_editorIndex;  // the cell m_editor edits
    std::unique_ptr<TBkDbGridConfig_Dx> m_config;
    QString m_headerButtonCaption = QStringLiteral("<>");
    bool m_headerButtonAligns = true;
    bool m_viewDriven = false;
    bool m_tableDriven = false;
    bool m_controlsOff = false;
    int m_pendingBufferRow = -1;
    // A click on the current cell opens its editor once no double click can
    // follow; a key pressed before that opens it at once, with that key.
    QTimer* m_delayedEdit = nullptr;
    QPersistentModelIndex m_delayedEditIndex;
    bool m_afterDoubleClick = false;
    bool m_typedRow = false;  // TypedRow as last told
    int m_currentChange = 0;  // Qt's changes of the current cell under way
    int m_lastColumn = -1;    // the column of the last current cell
    bool m_pressTold = false;        // the last press told the user of a refusal
    unsigned m_refusalsAtPress = 0;  // refusals told when the last press was done
    // Where the rest of a press's gesture (moves, release, double click)
    // goes: as far off as the post moved the pressed row; nowhere when the
    // press led to no move.
    std::optional<QPoint> m_pressAim = QPoint();
};

// The grid's built-in texts, registered under "BKDxDBGrid" as the program starts.
std::span<const TLangTextRecord> BKDxDBGridTexts();

#include "support/ui/bk_dxDBGrid.h"

#include "platform/iniFile.h"
#include "platform/memTableModel.h"
#include "support/ui/PendingEdit.h"
#include "support/ui/bkGridDelegate.h"
#include "support/ui/bkGridProxy.h"
#include "support/ui/bkGridSelection.h"
#include "support/ui/UserGesture.h"
#include "support/ui/bkdbGridConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>

// ---------------------------------------------------------------- construction

TBK_dxDBGrid::TBK_dxDBGrid(QWidget* parent)
    : QTableView(parent), m_proxy(new TBKGridProxy(this)), m_delegate(new TBKGridDelegate(this)),
      m_config(std::make_unique<TBkDbGridConfig_Dx>(this))
{
    setModel(m_proxy);
    QItemSelectionModel* ownSelection = selectionModel();
    setSelectionModel(new TBKGridSelection(m_proxy, this));
    delete ownSelection;
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setSortingEnabled(false);
    setWordWrap(false);
    m_delayedEdit = new QTimer(this);
    m_delayedEdit->setObjectName(QStringLiteral("tmDelayedEdit"));
    m_delayedEdit->setSingleShot(true);
    connect(m_delayedEdit, &QTimer::timeout, this, [this] { DelayedEditTimeout(); });
    setTextElideMode(Qt::ElideRight);

    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(16);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (c >= 0 && c < ColumnCount() && !horizontalHeader()->isSectionHidden(c))
            m_columns[static_cast<std::size_t>(c)].Width = size;
    });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { ModelWasReset(); });
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { TableChangesShape(); });
    connect(m_proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { TableChangesShape(); });
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { TableChangesShape(); });
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { TableChangesShape(); });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, [this] { SourceDataChanged(); });

    // The corner cell of the two headers is the "<>" button.
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner) {
        m_corner->disconnect(this);
        connect(m_corner, &QAbstractButton::clicked, this, [this] { HeaderButtonClick(); });
        m_corner->installEventFilter(this);
    }
}

TBK_dxDBGrid::~TBK_dxDBGrid()
{
    SaveLayout();
    m_proxy->setSourceModel(nullptr);
}

void TBK_dxDBGrid::SetDataSet(TMemTable* dataSet)
{
    if (dataSet == m_dataSet && (m_model || !dataSet))
        return;
    FlushEditor();
    auto model = dataSet ? std::make_unique<TMemTableModel>(dataSet) : nullptr;
    if (model) {
        model->BufferRowGetter = [this](int& row) { return ReadBufferRow(row); };
        model->BufferRowSetter = [this](int row) { return WriteBufferRow(row); };
        connect(model.get(), &TMemTableModel::CurrentRecordChanged, this, [this] {
            SyncCurrentFromTable();
            CheckTypedRow();
        });
        connect(model.get(), &TMemTableModel::ControlsSwitched, this, [this](bool off) {
            ControlsSwitched(off);
            CheckTypedRow();
        });
        connect(model.get(), &TMemTableModel::UpdateRecordRequested, this, [this] { FlushEditor(); });
        connect(model.get(), &QAbstractItemModel::dataChanged, this, [this] { CheckTypedRow(); });
        connect(model.get(), &QAbstractItemModel::modelReset, this, [this] { CheckTypedRow(); });
    }
    m_dataSet = dataSet;
    m_proxy->setSourceModel(model.get());
    m_model = std::move(model);
    m_controlsOff = dataSet && dataSet->ControlsDisabled();
    setUpdatesEnabled(!m_controlsOff);
    ModelWasReset();
    SyncCurrentFromTable();
    CheckTypedRow();
}

// ---------------------------------------------------------------- columns

TBK_dxDBGrid::TColumn TBK_dxDBGrid::MakeColumn(const TField& field) const
{
    TColumn c;
    c.FieldName = field.FieldName();
    c.Caption = field.DisplayName();
    c.Visible = field.Visible;
    const int chars = field.Size > 0 ? std::min(field.Size, 32) : 10;
    c.Width = std::max(CaptionWidth(c.Caption), chars * fontMetrics().averageCharWidth() + 8);
    return c;
}

void TBK_dxDBGrid::CreateDefaultColumns(TMemTable* dataSet)
{
    m_columns.clear();
    if (dataSet)
        for (int f = 0; f < dataSet->FieldCount(); ++f) {
            m_columns.push_back(MakeColumn(dataSet->Field(f)));
            setItemDelegateForColumn(f, OnGetColumnClass ? OnGetColumnClass(dataSet->Field(f)) : nullptr);
            if (OnAfterColumnCreate)
                OnAfterColumnCreate(dataSet->Field(f), f);
        }
    ApplyColumns();
    LoadLayout();
}

void TBK_dxDBGrid::DestroyColumns()
{
    SaveLayout();
    m_columns.clear();
    ApplyColumns();
}

void TBK_dxDBGrid::EnsureColumns()
{
    if (!m_dataSet)
        return;
    for (int f = ColumnCount(); f < m_dataSet->FieldCount(); ++f)
        m_columns.push_back(MakeColumn(m_dataSet->Field(f)));
}

void TBK_dxDBGrid::ApplyColumns()
{
    EnsureColumns();
    const int shown = m_proxy->columnCount();
    for (int c = 0; c < shown && c < ColumnCount(); ++c) {
        const TColumn& col = m_columns[static_cast<std::size_t>(c)];
        setColumnHidden(c, !col.Visible);
        if (col.Visible)
            setColumnWidth(c, col.Width);
    }
    if (shown > 0)
        horizontalHeader()->headerDataChanged(Qt::Horizontal, 0, shown - 1);
}

int TBK_dxDBGrid::ColumnIndex(const QString& fieldName) const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (m_columns[static_cast<std::size_t>(c)].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString TBK_dxDBGrid::ColumnFieldName(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].FieldName : QString();
}

TField* TBK_dxDBGrid::ColumnField(int column) const
{
    return m_dataSet ? m_dataSet->FindField(ColumnFieldName(column)) : nullptr;
}

QString TBK_dxDBGrid::ColumnCaption(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].Caption : QString();
}

void TBK_dxDBGrid::SetColumnCaption(int column, const QString& caption)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].Caption = caption;
    if (column < m_proxy->columnCount())
        horizontalHeader()->headerDataChanged(Qt::Horizontal, column, column);
}

bool TBK_dxDBGrid::ColumnVisible(int column) const
{
    return column >= 0 && column < ColumnCount() && m_columns[static_cast<std::size_t>(column)].Visible;
}

void TBK_dxDBGrid::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TColumn& col = m_columns[static_cast<std::size_t>(column)];
    col.Visible = visible;
    setColumnHidden(column, !visible);
    if (visible)
        setColumnWidth(column, col.Width);
    else if (FocusedColumn() == column)
        SetFocusedColumn(ColumnToKeep());
}

int TBK_dxDBGrid::ColumnWidth(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].Width : 0;
}

void TBK_dxDBGrid::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].Width = width;
    if (m_columns[static_cast<std::size_t>(column)].Visible)
        setColumnWidth(column, width);
}

Qt::Alignment TBK_dxDBGrid::ColumnHeaderAlignment(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].HeaderAlignment
                                                 : Qt::AlignLeft | Qt::AlignVCenter;
}

void TBK_dxDBGrid::SetColumnHeaderAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].HeaderAlignment = alignment;
    if (column < m_proxy->columnCount())
        horizontalHeader()->headerDataChanged(Qt::Horizontal, column, column);
}

bool TBK_dxDBGrid::ColumnDisableEditor(int column) const
{
    return column >= 0 && column < ColumnCount() && m_columns[static_cast<std::size_t>(column)].DisableEditor;
}

bool TBK_dxDBGrid::CellDisableEditor(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    if (ColumnDisableEditor(index.column()))
        return true;
    return OnCanEditCell && index.model() == m_proxy &&
           !OnCanEditCell(m_proxy->mapToSource(index).row(), index.column());
}

void TBK_dxDBGrid::SetColumnDisableEditor(int column, bool disable)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].DisableEditor = disable;
}

bool TBK_dxDBGrid::ColumnTabStop(int column) const
{
    return column < 0 || column >= ColumnCount() || m_columns[static_cast<std::size_t>(column)].TabStop;
}

void TBK_dxDBGrid::SetColumnTabStop(int column, bool stop)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].TabStop = stop;
}

bool TBK_dxDBGrid::ColumnButton(int column) const
{
    return column >= 0 && column < ColumnCount() && m_columns[static_cast<std::size_t>(column)].Button;
}

void TBK_dxDBGrid::SetColumnButton(int column, bool shown)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].Button = shown;
}

TColumnSort TBK_dxDBGrid::ColumnSort(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].Sort
                                                 : TColumnSort::csNone;
}

int TBK_dxDBGrid::SortColumn() const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (m_columns[static_cast<std::size_t>(c)].Sort != TColumnSort::csNone)
            return c;
    return -1;
}

void TBK_dxDBGrid::SetColumnSort(int column, TColumnSort sort)
{
    if (column < 0 || column >= ColumnCount())
        return;
    for (TColumn& c : m_columns)
        c.Sort = TColumnSort::csNone;
    m_columns[static_cast<std::size_t>(column)].Sort = sort;
    ApplySort();
}

void TBK_dxDBGrid::ApplySort()
{
    const int column = SortColumn();
    if (column < 0) {
        horizontalHeader()->setSortIndicatorShown(false);
        m_proxy->sort(-1);
        return;
    }
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(
        column, ColumnSort(column) == TColumnSort::csUp ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Always ascending: the compare hook already answers for the direction.
    m_proxy->sort(column, Qt::AscendingOrder);
}

void TBK_dxDBGrid::HeaderClicked(int column)
{
    if (!AutoSort || column < 0 || column >= ColumnCount()) {
        ApplySort();
        return;
    }
    if (OnCanSort && !OnCanSort(column)) {
        ApplySort();
        return;
    }
    const TColumnSort now = ColumnSort(column);
    SetColumnSort(column, now == TColumnSort::csUp ? TColumnSort::csDown : TColumnSort::csUp);
    SyncCurrentFromTable();
}

int TBK_dxDBGrid::OwnCompare(int row1, int row2) const
{
    const int column = SortColumn();
    if (!m_dataSet || column < 0 || column >= m_dataSet->FieldCount())
        return 0;
    const TField& field = m_dataSet->Field(column);
    const QVariant& a = m_dataSet->RowValue(row1, column);
    const QVariant& b = m_dataSet->RowValue(row2, column);
    int c = 0;
    if (a.isNull() || b.isNull()) {
        c = (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    } else if (field.DataType() == TFieldType::ftString) {
        c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    } else {
        const double x = a.toDouble();
        const double y = b.toDouble();
        c = x < y ? -1 : (x > y ? 1 : 0);
    }
    return ColumnSort(column) == TColumnSort::csDown ? -c : c;
}

// ---------------------------------------------------------------- rows

int TBK_dxDBGrid::RowCount() const
{
    return m_proxy->rowCount();
}

int TBK_dxDBGrid::FocusedRowIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TBK_dxDBGrid::SetFocusedRowIndex(int displayRow)
{
    if (displayRow < 0 || displayRow >= RowCount())
        return;
    const TLeaving leaving = LeaveRowFor(m_proxy->index(displayRow, ColumnToKeep()));
    if (leaving.Leave != TLeave::Refused && leaving.Target.isValid())
        selectionModel()->setCurrentIndex(leaving.Target, QItemSelectionModel::NoUpdate);
}

int TBK_dxDBGrid::RecordOfRow(int displayRow) const
{
    if (displayRow < 0 || displayRow >= RowCount())
        return -1;
    return m_proxy->mapToSource(m_proxy->index(displayRow, 0)).row();
}

int TBK_dxDBGrid::DisplayRowOfRecord(int tableRow) const
{
    if (!m_model || tableRow < 0 || tableRow >= m_model->rowCount())
        return -1;
    return m_proxy->mapFromSource(m_model->index(tableRow, 0)).row();
}

QString TBK_dxDBGrid::DisplayText(int tableRow, int column) const
{
    return m_dataSet ? m_dataSet->RowDisplayText(tableRow, column) : QString();
}

int TBK_dxDBGrid::FocusedColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

// The column a move to another row keeps: the current one, or the one the
// user was in before the table lost its current cell, as long as it is
// shown; else the first shown column. A hidden column never holds the
// current cell: keys typed there would go into an editor nobody sees.
int TBK_dxDBGrid::ColumnToKeep() const
{
    for (const int column : {FocusedColumn(), m_lastColumn})
        if (column >= 0 && column < m_proxy->columnCount() && !isColumnHidden(column))
            return column;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int column = header->logicalIndex(visual); !isColumnHidden(column))
            return column;
    return 0;
}

void TBK_dxDBGrid::SetFocusedColumn(int column)
{
    if (column < 0 || column >= m_proxy->columnCount() || isColumnHidden(column))
        return;
    const int row = std::max(0, FocusedRowIndex());
    if (row >= RowCount())
        return;
    selectionModel()->setCurrentIndex(m_proxy->index(row, column), QItemSelectionModel::NoUpdate);
}

TField* TBK_dxDBGrid::FocusedField() const
{
    return ColumnField(FocusedColumn());
}

void TBK_dxDBGrid::ShowEditor()
{
    if (currentIndex().isValid())
        edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
}

bool TBK_dxDBGrid::AllowCurrentChange(const QModelIndex& proxyIndex)
{
    if (m_tableDriven || !m_dataSet || !m_model || m_model->InStructuralChange() || !proxyIndex.isValid() ||
        !m_dataSet->Active() || m_dataSet->ControlsDisabled())
        return true;
    const int row = m_proxy->mapToSource(proxyIndex).row();
    if (row == m_dataSet->CurrentRow())
        return true;
    // Every way into another row has posted the typed one before Qt moved.
    Q_ASSERT_X(m_dataSet->State() == TDataSetState::dsBrowse, "TBK_dxDBGrid",
               "a typed row posted while Qt moves the current cell");
    m_viewDriven = true;
    const bool moved = m_dataSet->SetCurrentRow(row);
    m_viewDriven = false;
    if (!moved)
        SyncCurrentFromTable();
    return moved && m_dataSet->CurrentRow() == row;
}

void TBK_dxDBGrid::SyncCurrentFromTable()
{
    if (m_viewDriven || m_controlsOff || !m_dataSet || !m_model)
        return;
    const int row = DisplayRowOfRecord(m_dataSet->CurrentRow());
    if (row < 0)
        return;
    const QModelIndex target = m_proxy->index(row, ColumnToKeep());
    if (target == currentIndex())
        return;
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    m_tableDriven = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_tableDriven = false;
    scrollTo(target);
}

// The row being typed is posted before Qt moves the current cell off it,
// never while Qt moves it: a post may sort, filter or refill the table, and
// Qt holds plain indexes into it until its move is done. Every way into
// another row (a click, a drag, a key, Tab out of a cell's editor, a frame
// choosing a row) comes here first; a refused post leaves the user where he is.
TBK_dxDBGrid::TLeaving TBK_dxDBGrid::LeaveRowFor(const QModelIndex& target)
{
    if (!target.isValid() || target.model() != m_proxy || !m_dataSet || !m_model || !m_dataSet->Active() ||
        m_dataSet->ControlsDisabled())
        return {TLeave::Stayed, target};
    const int row = m_proxy->mapToSource(target).row();
    if (row == m_dataSet->CurrentRow())
        return {TLeave::Stayed, target};
    // An open cell editor gives the table its text only when Qt takes the
    // focus from it, which a key's move does once the move has begun: its
    // text goes in now, as a click's focus change puts it in before the press.
    if (m_editor)
        commitData(m_editor);
    const TDataSetState state = m_dataSet->State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
        return {TLeave::Stayed, target};
    Q_ASSERT_X(m_currentChange == 0, "TBK_dxDBGrid", "a typed row posted while Qt moves the current cell");
    // The post may sort, filter or rebuild the view: the cell is found again by its record.
    const TBookmark record = m_dataSet->BookmarkOfRow(row);
    const int column = target.column();
    if (!m_dataSet->CheckBrowseMode())
        return {TLeave::Refused, QModelIndex()};
    const int now = DisplayRowOfRecord(m_dataSet->RowOfBookmark(record));
    return {TLeave::Posted, now < 0 ? QModelIndex() : m_proxy->index(now, column)};
}

void TBK_dxDBGrid::TableChangesShape() const
{
    Q_ASSERT_X(m_currentChange == 0, "TBK_dxDBGrid", "the table changed shape while Qt moves the current cell");
}

void TBK_dxDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_lastColumn = current.column();
    if (current.row() != previous.row() && OnChangeNode)
        OnChangeNode();
    if (current.column() != previous.column() && OnChangeColumn)
        OnChangeColumn();
}

void TBK_dxDBGrid::ModelWasReset()
{
    ApplyColumns();
    ApplySort();
}

void TBK_dxDBGrid::SourceDataChanged()
{
    // A posted row takes its place in the sorted order.
    if (SortColumn() >= 0 && m_dataSet && m_dataSet->State() == TDataSetState::dsBrowse && !m_controlsOff)
        m_proxy->invalidate();
}

void TBK_dxDBGrid::ControlsSwitched(bool disabled)
{
    m_controlsOff = disabled;
    if (disabled) {
        m_pendingBufferRow = -1;
        setUpdatesEnabled(false);
        return;
    }
    if (SortColumn() >= 0)
        m_proxy->invalidate();
    SyncCurrentFromTable();
    if (m_pendingBufferRow >= 0) {
        const int row = m_pendingBufferRow;
        m_pendingBufferRow = -1;
        ApplyBufferRow(row);
    }
    setUpdatesEnabled(true);
}

bool TBK_dxDBGrid::ReadBufferRow(int& row) const
{
    const int current = m_dataSet ? DisplayRowOfRecord(m_dataSet->CurrentRow()) : -1;
    if (current < 0)
        return false;
    const int top = std::max(0, rowAt(0));
    row = current - top;
    return true;
}

bool TBK_dxDBGrid::WriteBufferRow(int row)
{
    if (m_controlsOff)
        m_pendingBufferRow = row;
    else
        ApplyBufferRow(row);
    return true;
}

void TBK_dxDBGrid::ApplyBufferRow(int row)
{
    if (row < 0 || !m_dataSet)
        return;
    executeDelayedItemsLayout();
    updateGeometries();
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    const int onScreen = std::min(RowCount(), viewport()->height() / rowHeight);
    if (onScreen < 2)
        return;
    const int current = DisplayRowOfRecord(m_dataSet->CurrentRow());
    if (current < 0)
        return;
    verticalScrollBar()->setValue(current - row);
}

// ---------------------------------------------------------------- editing

bool TBK_dxDBGrid::IsCheckBoxCell(const QModelIndex& index)
{
    return index.isValid() && (index.flags() & Qt::ItemIsUserCheckable);
}

bool TBK_dxDBGrid::TakesText(const QModelIndex& index) const
{
    return index.isValid() && (index.flags() & Qt::ItemIsEditable) && !CellDisableEditor(index) &&
           !IsCheckBoxCell(index);
}

bool TBK_dxDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() && CellDisableEditor(index))
        return false;
    // A check box is toggled by a click or Space, which go to the delegate;
    // it never opens an editor of its text.
    if (IsCheckBoxCell(index))
        return QTableView::edit(index, NoEditTriggers, event);
    if (trigger == SelectedClicked) {
        // The view would wait for a possible double click on its own and
        // drop every key typed meanwhile. The grid waits itself: a key typed
        // before the wait is over opens the editor at once, with that key.
        if (QTableView::edit(index, NoEditTriggers, event))  // a check box, say
            return true;
        if (!editTriggers().testFlag(SelectedClicked) || m_afterDoubleClick || !index.isValid() ||
            !(index.flags() & Qt::ItemIsEditable))
            return false;
        m_delayedEditIndex = index;
        m_delayedEdit->start(QApplication::doubleClickInterval());
        return true;
    }
    if (trigger != NoEditTriggers)
        m_delayedEdit->stop();
    return QTableView::edit(index, trigger, event);
}

void TBK_dxDBGrid::DelayedEditTimeout()
{
    const QModelIndex index = m_delayedEditIndex;
    m_delayedEditIndex = QPersistentModelIndex();
    if (!index.isValid() || index != currentIndex() || m_editor || state() == EditingState || !hasFocus())
        return;
    edit(index, AllEditTriggers, nullptr);
}

void TBK_dxDBGrid::EditorOpened(QWidget* editor, const QModelIndex& index)
{
    m_editor = editor;
    m_editorIndex = index;
    CheckTypedRow();
}

void TBK_dxDBGrid::EditorClosed(QWidget* editor)
{
    if (m_editor == editor) {
        m_editor = nullptr;
        m_editorIndex = QPersistentModelIndex();
    }
    CheckTypedRow();
}

bool TBK_dxDBGrid::TypedRow() const
{
    if (!m_dataSet)
        return false;
    switch (m_dataSet->State()) {
    case TDataSetState::dsInsert:
        return Editing() || m_dataSet->Modified();
    case TDataSetState::dsEdit:
        break;
    default:
        return false;
    }
    // A row typed back to what it was holds nothing to post. The editor's
    // text counts once the user has typed into it: before that it shows the
    // row's value, or is about to, since Qt fills an editor only after it is
    // made and told of here; read empty, a row typed earlier would seem to
    // hold nothing.
    const auto* line = qobject_cast<const QLineEdit*>(m_editor);
    if (m_editor && (!line || !m_editorIndex.isValid()))
        return true;
    const int edited = line && line->isModified() ? m_proxy->mapToSource(m_editorIndex).column() : -1;
    for (int f = 0; f < m_dataSet->FieldCount(); ++f) {
        const TField& field = m_dataSet->Field(f);
        if (field.Calculated)
            continue;
        const QVariant& posted = m_dataSet->PostedValue(f);
        if (f == edited) {
            const std::optional<QVariant> typed = field.ParseText(line->text());
            if (!typed || !field.SameValue(*typed, posted))
                return true;
        } else if (!field.SameValue(m_dataSet->RowValue(m_dataSet->CurrentRow(), f), posted)) {
            return true;
        }
    }
    return false;
}

bool TBK_dxDBGrid::PostTypedRowOnTheWay()
{
    if (!m_dataSet || !m_dataSet->Active())
        return true;
    // A command can come while the cell's editor still holds the text.
    const TRefusalFocus refusalFocus;
    if (m_editor)
        commitData(m_editor);
    {
        TApplyOnTheWay onTheWay;
        if (m_dataSet->CheckBrowseMode())
            return true;
    }
    refusalFocus.ReturnTo(this);
    return false;
}

void TBK_dxDBGrid::CheckTypedRow()
{
    const bool typed = TypedRow();
    if (typed == m_typedRow)
        return;
    m_typedRow = typed;
    emit TypedRowChanged();
}

void TBK_dxDBGrid::EditorTextEdited()
{
    // Typing puts the row into editing, as the first change of a cell does.
    if (!m_dataSet || !m_dataSet->Active() || !currentIndex().isValid())
        return;
    const int row = m_proxy->mapToSource(currentIndex()).row();
    if (m_dataSet->SetCurrentRow(row))
        m_dataSet->Edit();
    CheckTypedRow();
}

void TBK_dxDBGrid::FlushEditor()
{
    if (!m_editor)
        return;
    QWidget* editor = m_editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editor = nullptr;
    CheckTypedRow();
}

void TBK_dxDBGrid::EditorEnter(Qt::KeyboardModifiers modifiers)
{
    int key = Qt::Key_Return;
    if (OnKeyDown)
        OnKeyDown(key, modifiers);
}

void TBK_dxDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab out of the last cell of a row goes on into the next row: the typed
    // row is posted first, and a refusal keeps the user in it. The cell Tab
    // lands on opens its editor only where it takes text.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        const TLeaving leaving =
            LeaveRowFor(moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier));
        if (leaving.Leave == TLeave::Refused)
            return;
        const QPersistentModelIndex target(leaving.Target);
        // A post closed the editor already.
        if (leaving.Leave == TLeave::Stayed)
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (target.isValid()) {
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            if (TakesText(target))
                edit(target);
        }
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void TBK_dxDBGrid::ColumnButtonClicked(int column)
{
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    if (OnColumnButtonClick)
        OnColumnButtonClick(column);
}

void TBK_dxDBGrid::keyPressEvent(QKeyEvent* event)
{
    // A key ends the wait of a click: a character opens the editor with itself.
    m_delayedEdit->stop();
    int key = event->key();
    if (OnKeyDown) {
        OnKeyDown(key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    if (OnKeyPress && !event->text().isEmpty()) {
        QChar c = event->text().at(0);
        OnKeyPress(c);
        if (c.isNull()) {
            event->accept();
            return;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() != QAbstractItemView::EditingState)
            ShowEditor();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (m_dataSet && (m_dataSet->State() == TDataSetState::dsEdit ||
                          m_dataSet->State() == TDataSetState::dsInsert))
            m_dataSet->Cancel();
        event->accept();
        return;
    case Qt::Key_Down:
        if (AllowAppend && m_dataSet && m_dataSet->Active() && event->modifiers() == Qt::NoModifier &&
            (RowCount() == 0 || FocusedRowIndex() == RowCount() - 1) &&
            m_dataSet->State() != TDataSetState::dsInsert) {
            m_dataSet->Append();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (AllowInsert && m_dataSet && m_dataSet->Active()) {
            m_dataSet->Insert();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (const std::optional<CursorAction> action = CursorActionOf(*event)) {
        const TLeaving leaving = LeaveRowFor(moveCursor(*action, event->modifiers()));
        switch (leaving.Leave) {
        case TLeave::Stayed:
            break;
        case TLeave::Refused:
            event->accept();
            return;
        case TLeave::Posted:
            // The key goes to the cell it pointed at, wherever the post put its row.
            if (leaving.Target.isValid())
                selectionModel()->setCurrentIndex(leaving.Target, QItemSelectionModel::NoUpdate);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QModelIndex TBK_dxDBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !next.isValid() || ColumnTabStop(next.column()))
        return next;
    return NextTabStop(next, cursorAction == MoveNext);
}

// The first cell after `from` (before it, going back) in the order Tab
// takes, row by row as the grid shows them, that stands in a shown column
// that is a tab stop; none past the table's end.
QModelIndex TBK_dxDBGrid::NextTabStop(const QModelIndex& from, bool forward) const
{
    const int columnCount = m_proxy->columnCount();
    const int rowCount = m_proxy->rowCount();
    bool anyStop = false;
    for (int c = 0; c < columnCount && !anyStop; ++c)
        anyStop = !isColumnHidden(c) && ColumnTabStop(c);
    if (!anyStop || !from.isValid())
        return QModelIndex();
    const QHeaderView* columns = horizontalHeader();
    const QHeaderView* rows = verticalHeader();
    int row = rows->visualIndex(from.row());
    int column = columns->visualIndex(from.column());
    for (;;) {
        column += forward ? 1 : -1;
        if (column >= columnCount) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = columnCount - 1;
            --row;
        }
        if (row < 0 || row >= rowCount)
            return QModelIndex();
        const int r = rows->logicalIndex(row);
        const int c = columns->logicalIndex(column);
        if (isRowHidden(r) || isColumnHidden(c) || !ColumnTabStop(c))
            continue;
        const QModelIndex index = m_proxy->index(r, c);
        if (index.flags() & Qt::ItemIsEnabled)
            return index;
    }
}

std::optional<QAbstractItemView::CursorAction> TBK_dxDBGrid::CursorActionOf(const QKeyEvent& event) const
{
    // The keys with which Qt moves the current cell.
    switch (event.key()) {
    case Qt::Key_Down:
        return MoveDown;
    case Qt::Key_Up:
        return MoveUp;
    case Qt::Key_Left:
        return MoveLeft;
    case Qt::Key_Right:
        return MoveRight;
    case Qt::Key_Home:
        return MoveHome;
    case Qt::Key_End:
        return MoveEnd;
    case Qt::Key_PageUp:
        return MovePageUp;
    case Qt::Key_PageDown:
        return MovePageDown;
    case Qt::Key_Tab:
        return tabKeyNavigation() ? std::optional(MoveNext) : std::nullopt;
    case Qt::Key_Backtab:
        return tabKeyNavigation() ? std::optional(MovePrevious) : std::nullopt;
    default:
        return std::nullopt;
    }
}

void TBK_dxDBGrid::keyboardSearch(const QString&)
{
    // Typing never jumps to a row by itself; frames that want it do it.
}

namespace {

// The same mouse event `offset` further on, on the screen as in the view.
QMouseEvent Moved(const QMouseEvent& event, QPoint offset)
{
    return QMouseEvent(event.type(), event.position() + offset, event.scenePosition() + offset,
                       event.globalPosition() + offset, event.button(), event.buttons(), event.modifiers(),
                       event.pointingDevice());
}

}  // namespace

// A press on another row posts the typed row before Qt sees the press; the
// press then lands on the cell the user pressed, wherever the post put its
// row, and on nothing when the post was refused or took the row away.
void TBK_dxDBGrid::PressOnCell(QMouseEvent* event, const std::function<void(QMouseEvent*)>& handler)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex pressed = indexAt(at);
    const QRect before = visualRect(pressed);
    const TLeaving leaving = LeaveRowFor(pressed);
    switch (leaving.Leave) {
    case TLeave::Stayed:
        m_pressAim = QPoint();
        break;
    case TLeave::Refused:
        m_pressAim.reset();
        break;
    case TLeave::Posted:
        if (!leaving.Target.isValid()) {
            m_pressAim.reset();
            break;
        }
        scrollTo(leaving.Target);
        m_pressAim = visualRect(leaving.Target).topLeft() - before.topLeft();
        break;
    }
    ToPressedCell(event, handler);
}

// The rest of a press's gesture goes where its press went.
void TBK_dxDBGrid::ToPressedCell(QMouseEvent* event, const std::function<void(QMouseEvent*)>& handler)
{
    if (!m_pressAim) {
        event->accept();
        return;
    }
    if (m_pressAim->isNull()) {
        handler(event);
        return;
    }
    QMouseEvent moved = Moved(*event, *m_pressAim);
    handler(&moved);
    event->setAccepted(moved.isAccepted());
}

void TBK_dxDBGrid::mousePressEvent(QMouseEvent* event)
{
    m_delayedEdit->stop();
    m_afterDoubleClick = false;
    PressOnCell(event, [this](QMouseEvent* e) { QTableView::mousePressEvent(e); });
    // A refusal told at this press (by its post, or by the field it took the
    // focus from), or told later by work the press left queued, voids the
    // second press of a double click.
    m_pressTold = GestureToldRefusal();
    m_refusalsAtPress = RefusalsTold();
}

void TBK_dxDBGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // Dragging with the button down moves the current row too.
    ToPressedCell(event, [this](QMouseEvent* e) {
        if (LeaveRowFor(indexAt(e->position().toPoint())).Leave == TLeave::Refused) {
            m_pressAim.reset();
            e->accept();
            return;
        }
        QTableView::mouseMoveEvent(e);
    });
}

void TBK_dxDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    ToPressedCell(event, [this](QMouseEvent* e) { QTableView::mouseReleaseEvent(e); });
}

void TBK_dxDBGrid::focusOutEvent(QFocusEvent* event)
{
    // The editor taking the focus is no reason to stop; anything else is.
    if (!m_editor)
        m_delayedEdit->stop();
    QTableView::focusOutEvent(event);
}

void TBK_dxDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_delayedEdit->stop();
    m_afterDoubleClick = true;  // its release is no click on a selected cell
    // The second press of a double click goes where the first one went, and
    // nowhere when that one led to no move or told the user of a refusal:
    // the box came between the two, and the second is no double click on
    // what the user sees now.
    if (!m_pressAim || m_pressTold || RefusalsTold() != m_refusalsAtPress) {
        event->accept();
        return;
    }
    const QPoint first = *m_pressAim;
    QMouseEvent second = Moved(*event, first);
    PressOnCell(&second, [this](QMouseEvent* e) { QTableView::mouseDoubleClickEvent(e); });
    if (!m_pressAim)
        return;
    *m_pressAim += first;
    if (OnDblClick)
        OnDblClick();
}

// ---------------------------------------------------------------- fitting

int TBK_dxDBGrid::CaptionWidth(const QString& caption, bool sorted) const
{
    // What the header needs to show the line whole: its text and the
    // section's own margins, as the style draws them.
    // A highlighted section draws its text bold: the bold text must fit too.
    QHeaderView* header = horizontalHeader();
    QFont font = header->font();
    font.setBold(true);
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString& line : SplitCaption(caption)) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.fontMetrics = fm;
        option.text = line;
        if (sorted)  // the style makes room for the arrow beside the text
            option.sortIndicator = QStyleOptionHeader::SortDown;
        const int styled = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        width = std::max({width, fm.horizontalAdvance(line) + 6, styled + 2});
    }
    return width;
}

void TBK_dxDBGrid::BestFitColumns(const QString& SkipFields)
{
    if (!m_dataSet || !m_dataSet->Active() || !m_model)
        return;
    EnsureColumns();
    QStringList skip;
    for (const QString& name : SkipFields.split(';', Qt::SkipEmptyParts))
        skip << name.trimmed();
    const QFontMetrics fm(font());
    for (int c = 0; c < ColumnCount(); ++c) {
        const TColumn& col = m_columns[static_cast<std::size_t>(c)];
        if (!col.Visible || skip.contains(col.FieldName, Qt::CaseInsensitive))
            continue;
        const TField* field = m_dataSet->FindField(col.FieldName);
        const bool sorted = col.Sort != TColumnSort::csNone;
        int width = 0;
        if (field)
            for (int row = 0; row < m_dataSet->RecordCount(); ++row)
                width = std::max(width, fm.horizontalAdvance(m_dataSet->RowDisplayText(row, field->Index())) + 5);
        if (sorted)
            width += 16;
        width = std::max(width, CaptionWidth(col.Caption, sorted));
        if (width > 0)
            SetColumnWidth(c, width);
    }
}

void TBK_dxDBGrid::SetHeaderButtonAlignsColumns(bool aligns)
{
    m_headerButtonAligns = aligns;
    setCornerButtonEnabled(aligns);
    if (m_corner)
        m_corner->update();
}

void TBK_dxDBGrid::SetHeaderButtonCaption(const QString& caption)
{
    m_headerButtonCaption = caption;
    if (m_corner)
        m_corner->update();
}

void TBK_dxDBGrid::HeaderButtonClick()
{
    viewport()->update();
    if (m_headerButtonAligns)
        BestFitColumns(QString());
}

bool TBK_dxDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner && event->type() == QEvent::Paint && m_headerButtonAligns) {
        static_cast<QObject*>(m_corner)->event(event);  // the button itself first
        QPainter p(m_corner);
        QFont f = font();
        f.setPointSize(6);
        p.setFont(f);
        p.setPen(palette().color(m_corner->isDown() ? QPalette::Window : QPalette::WindowText));
        p.drawText(m_corner->rect(), Qt::AlignCenter | Qt::TextSingleLine, m_headerButtonCaption);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- layout store

TBkDbGridConfig& TBK_dxDBGrid::BkConfig()
{
    return *m_config;
}

void TBK_dxDBGrid::SetBkConfig(const TBkDbGridConfig& config)
{
    m_config->Assign(config);
}

void TBK_dxDBGrid::LoadLayout()
{
    if (ColumnCount() > 0 && m_config && m_config->Auto)
        m_config->Load();
}

void TBK_dxDBGrid::SaveLayout()
{
    if (ColumnCount() > 0 && m_config && m_config->Auto)
        m_config->Save();
}

void TBK_dxDBGrid::LoadColumnFromIni(const TMemIniFile& ini, const std::string& section, int column)
{
    if (column < 0 || column >= ColumnCount())
        return;
    SetColumnVisible(column, ini.ReadBool(section, "Visible", ColumnVisible(column)));
    SetColumnWidth(column, ini.ReadInteger(section, "Width", ColumnWidth(column)));
    const int current = static_cast<int>(ColumnSort(column));
    const int sorted = ini.ReadInteger(section, "Sorted", current);
    if (sorted == current || sorted < 0 || sorted > 2)
        return;
    if (sorted != 0 && OnCanSort && !OnCanSort(column)) {
        m_columns[static_cast<std::size_t>(column)].Sort = TColumnSort::csNone;
        ApplySort();
        return;
    }
    SetColumnSort(column, static_cast<TColumnSort>(sorted));
}

void TBK_dxDBGrid::SaveColumnToIni(TMemIniFile& ini, const std::string& section, int column) const
{
    ini.WriteBool(section, "Visible", ColumnVisible(column));
    ini.WriteInteger(section, "Width", ColumnWidth(column));
    ini.WriteInteger(section, "Sorted", static_cast<int>(ColumnSort(column)));
    ini.WriteInteger(section, "SortedOrder", ColumnSort(column) == TColumnSort::csNone ? -1 : 0);
}

namespace {
constexpr TLangTextRecord kGridTexts[] = {{1, "N/A"}};
[[maybe_unused]] const bool kGridTextsRegistered = (RegisterLangTexts("BKDxDBGrid", kGridTexts), true);
}  // namespace

std::span<const TLangTextRecord> BKDxDBGridTexts()
{
    return kGridTexts;
}

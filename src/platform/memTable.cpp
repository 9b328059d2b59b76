// TMemTable: links, fields, opening and closing, the values of the rows, and
// the attached controls. Moving, editing and filtering have files of their own.
#include "platform/memTable.h"

#include "platform/memTableInternal.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Shared empty value that RowValue returns for an out-of-range row or field, so callers always get
// a reference that outlives the call.
const QVariant g_null;
}  // namespace

// ---------------------------------------------------------------- links

TMemTableLink::~TMemTableLink()
{
    // A link that is still attached unregisters itself, so the table's list never keeps a dangling
    // pointer. A link whose table was destroyed first had m_linkedTable cleared and skips this.
    if (m_linkedTable)
        m_linkedTable->RemoveLink(this);
}

// ---------------------------------------------------------------- TMemTable

TMemTable::TMemTable() = default;

TMemTable::~TMemTable()
{
    // Iterates a copy because a TableDestroyed handler may add or remove links. m_linkedTable is
    // cleared first, so a link destroyed inside that handler does not call back into this dying
    // table.
    const auto links = m_links;
    for (TMemTableLink* link : links) {
        link->m_linkedTable = nullptr;
        link->TableDestroyed();
    }
}

void TMemTable::AddLink(TMemTableLink* link)
{
    // Null and already-attached links are ignored, so attaching twice never doubles the
    // notifications. A link belongs to at most one table and is detached from its previous one
    // first.
    if (!link || std::find(m_links.begin(), m_links.end(), link) != m_links.end())
        return;
    if (link->m_linkedTable)
        link->m_linkedTable->RemoveLink(link);
    m_links.push_back(link);
    link->m_linkedTable = this;
}

void TMemTable::RemoveLink(TMemTableLink* link)
{
    // Removing a link that is not attached does nothing.
    const auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it == m_links.end())
        return;
    m_links.erase(it);
    link->m_linkedTable = nullptr;
}

TField& TMemTable::AddField(const QString& fieldName, TFieldType dataType, int size)
{
    // Each field's index is its position, and every row holds one value per field, so fields may
    // change only while no rows exist.
    if (Active())
        throw std::logic_error("поля задаются только у закрытой таблицы");
    m_fields.push_back(std::make_unique<TField>(*this, FieldCount(), fieldName, dataType, size));
    return *m_fields.back();
}

void TMemTable::ClearFields()
{
    if (Active())
        throw std::logic_error("поля удаляются только у закрытой таблицы");
    m_fields.clear();
}

// Linear scan; when two names differ only in case, the one added first is returned.
TField* TMemTable::FindField(const QString& fieldName) const
{
    for (const auto& f : m_fields)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField& TMemTable::FieldByName(const QString& fieldName) const
{
    TField* f = FindField(fieldName);
    if (!f)
        throw std::invalid_argument("нет поля " + fieldName.toStdString());
    return *f;
}

// Runs a change that replaces all rows. While controls are disabled, the links hear about it only
// through MarkQuietChange, and DataSetChanged waits for the last EnableControls. Otherwise the
// change is bracketed by the about-to-change and changed notices and followed by a current-row
// notice.
void TMemTable::NotifyReset(const std::function<void()>& change)
{
    if (m_disableCount > 0) {
        MarkQuietChange();
        change();
        return;
    }
    VRNK_TELL(DataSetAboutToChange());
    change();
    VRNK_TELL(DataSetChanged());
    NotifyCurrent();
}

void TMemTable::MarkQuietChange()
{
    // Only the first change made while disabled tells the links. m_quietChange stays set until
    // EnableControls turns it into a single DataSetChanged.
    if (m_quietChange)
        return;
    m_quietChange = true;
    const auto links = m_links;
    for (TMemTableLink* link : links)
        link->DataSetAboutToChange();
}

void TMemTable::NotifyCurrent()
{
    VRNK_TELL(CurrentChanged());
}

void TMemTable::DropRows(TDataSetState state)
{
    // Fields stay, while rows, the edit buffer and the edit state go. The cursor then sits before
    // any row: current -1, with Bof and Eof both true.
    NotifyReset([this, state] {
        m_store.clear();
        m_rows.clear();
        m_buffer.clear();
        m_editRecord = nullptr;
        m_modified = false;
        m_current = -1;
        m_bof = m_eof = true;
        m_state = state;
    });
}

void TMemTable::CreateDataSet()
{
    DropRows(TDataSetState::dsBrowse);
}

void TMemTable::Close()
{
    if (Active())
        DropRows(TDataSetState::dsInactive);
}

void TMemTable::CheckActive() const
{
    if (!Active())
        throw std::logic_error("таблица закрыта");
}

void TMemTable::SetState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    NotifyCurrent();
}

void TMemTable::EmptyDataSet()
{
    CheckActive();
    const int n = RecordCount();
    // A pending edit or insert is dropped without a post. An inserted row is already in m_rows and
    // goes with the rest.
    LeaveEditing();
    if (n > 0) {
        if (m_disableCount > 0)
            MarkQuietChange();
        // The removal is reported as one range, so 5 shown rows give RowsAboutToBeRemoved(0, 4).
        VRNK_TELL(RowsAboutToBeRemoved(0, n - 1));
        m_rows.clear();
        m_store.clear();
        m_current = -1;
        VRNK_TELL(RowsRemoved(0, n - 1));
    }
    // Cleared again outside the branch because, with a filter on, n can be 0 while m_store still
    // holds hidden rows, and those must go too.
    m_store.clear();
    m_current = -1;
    m_bof = m_eof = true;
    NotifyCurrent();
}

// ---------------------------------------------------------------- values

const std::vector<QVariant>* TMemTable::ActiveValues() const
{
    // dsCalcFields and dsFilter read the row under the handler, editing reads the buffer, and
    // browsing reads the current row. Having no current row, or a closed table, yields nullptr,
    // which TField::Value turns into an empty value.
    switch (m_state) {
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsFilter:
        return m_probe ? &m_probe->Values : nullptr;
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        return &m_buffer;
    case TDataSetState::dsBrowse:
        return m_current >= 0 ? &m_rows[static_cast<std::size_t>(m_current)]->Values : nullptr;
    case TDataSetState::dsInactive:
        break;
    }
    return nullptr;
}

std::vector<QVariant>* TMemTable::WritableValues()
{
    // Writes go only to the row being calculated or to the edit buffer. Browsing or filtering
    // raises std::logic_error, so a value cannot change without an edit.
    switch (m_state) {
    case TDataSetState::dsCalcFields:
        return &m_calcTarget->Values;
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        return &m_buffer;
    default:
        throw std::logic_error("таблица не в режиме правки");
    }
}

void TMemTable::FieldWritten(const TField& field)
{
    // Writes made during dsCalcFields neither mark the edit modified nor send a row change.
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    m_modified = true;
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsChanged(m_current, m_current, field.Index(), field.Index()));
}

const QVariant& TMemTable::RowValue(int row, int field) const
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return g_null;
    // The row being edited shows its unposted buffer, so grids display what is typed before Post.
    if (row == m_current && (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert))
        return m_buffer[static_cast<std::size_t>(field)];
    return m_rows[static_cast<std::size_t>(row)]->Values[static_cast<std::size_t>(field)];
}

QString TMemTable::RowDisplayText(int row, int field) const
{
    // Field uses at(), so this check returns empty text instead of letting an out-of-range index
    // throw.
    if (field < 0 || field >= FieldCount())
        return QString();
    return Field(field).FormatDisplay(RowValue(row, field));
}

QString TMemTable::RowText(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return QString();
    return Field(field).FormatText(RowValue(row, field));
}

// ---------------------------------------------------------------- controls

void TMemTable::DisableControls()
{
    // Only the outermost DisableControls tells the links; nested calls just add to the count.
    if (m_disableCount == 0) {
        const auto links = m_links;
        for (TMemTableLink* link : links)
            link->ControlsDisabledChanged(true);
    }
    ++m_disableCount;
}

void TMemTable::EnableControls()
{
    // An unmatched EnableControls is ignored, so the count never goes negative.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // Links that heard DataSetAboutToChange get exactly one DataSetChanged here, covering every
    // change made while disabled.
    if (m_quietChange) {
        m_quietChange = false;
        VRNK_TELL(DataSetChanged());
    }
    VRNK_TELL(ControlsDisabledChanged(false));
    NotifyCurrent();
}

int TMemTable::GetBufferRow() const
{
    if (!Active() || m_current < 0)
        return -1;
    // The first link that shows the current row answers. If none does, for example with no grid
    // attached, 0 is returned.
    for (const TMemTableLink* link : m_links) {
        int row = 0;
        if (link->GetBufferRow(row))
            return row;
    }
    return 0;
}

void TMemTable::SetBufferRow(int row)
{
    if (row < 0 || !Active())
        return;
    const auto links = m_links;
    // Stops at the first link that accepts the row.
    for (TMemTableLink* link : links)
        if (link->SetBufferRow(row))
            return;
}

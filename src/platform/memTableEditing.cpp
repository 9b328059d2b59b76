// TMemTable's editing: the edit buffer, inserting, posting, cancelling and
// deleting rows.
#include "platform/memTable.h"

#include "platform/memTableInternal.h"

#include <algorithm>

bool TMemTable::Edit()
{
    CheckActive();
    // Already editing or inserting: the existing buffer is kept, not reloaded.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return true;
    // An empty table has no row to edit, so a new row is appended instead, and BeforeEdit is not
    // called.
    if (IsEmpty())
        return Append();
    if (BeforeEdit)
        BeforeEdit(*this);
    m_editRecord = m_rows[static_cast<std::size_t>(m_current)];
    // The buffer is a copy of the row. The record keeps its posted values until Post copies the
    // buffer back, which is what PostedValue relies on.
    m_buffer = m_editRecord->Values;
    m_modified = false;
    SetState(TDataSetState::dsEdit);
    return true;
}

bool TMemTable::Insert()
{
    return BeginInsertRecord(false);
}

bool TMemTable::Append()
{
    return BeginInsertRecord(true);
}

std::size_t TMemTable::StoreIndexOf(const TRecord* record) const
{
    for (std::size_t i = 0; i < m_store.size(); ++i)
        if (m_store[i].get() == record)
            return i;
    // m_store.size() means the record is not stored; used as an insert position, it means the end.
    return m_store.size();
}

int TMemTable::RowIndexOf(const TRecord* record) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), record);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

bool TMemTable::BeginInsertRecord(bool append)
{
    CheckActive();
    // A pending edit is posted or dropped first, and a refused post aborts the insert.
    if (!CheckBrowseMode())
        return false;
    auto record = std::make_unique<TRecord>();
    record->Id = m_nextId++;
    record->Values.resize(m_fields.size());
    TRecord* raw = record.get();

    // Insert places the new row at the current row's position, both among the shown rows and in
    // the store. Append, or having no current row, places it last. For example, Insert at current
    // row 2 makes the new row 2 and moves the old one to 3.
    int row = RecordCount();
    std::size_t storeAt = m_store.size();
    if (!append && m_current >= 0) {
        row = m_current;
        storeAt = StoreIndexOf(m_rows[static_cast<std::size_t>(m_current)]);
    }
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsAboutToBeInserted(row, row));
    m_store.insert(m_store.begin() + static_cast<std::ptrdiff_t>(storeAt), std::move(record));
    m_rows.insert(m_rows.begin() + row, raw);
    m_current = row;
    VRNK_TELL(RowsInserted(row, row));

    m_bof = m_eof = false;
    m_editRecord = raw;
    m_buffer = raw->Values;
    m_modified = false;
    m_state = TDataSetState::dsInsert;
    NotifyCurrent();
    if (AfterInsert)
        AfterInsert(*this);
    return true;
}

void TMemTable::LeaveEditing()
{
    m_editRecord = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
}

void TMemTable::UpdateLinkedRecords()
{
    const auto links = m_links;
    for (TMemTableLink* link : links)
        link->UpdateRecord();
}

bool TMemTable::Post()
{
    const TDataSetState state = m_state;
    // m_inPost blocks a nested Post from within BeforePost. It is reset before an exception
    // propagates so that later posts still work.
    if ((state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) || m_inPost)
        return false;
    // Open in-place editors write their text first, so BeforePost sees it.
    UpdateLinkedRecords();
    m_inPost = true;
    bool accepted = true;
    try {
        if (BeforePost)
            accepted = BeforePost(*this);
    } catch (...) {
        m_inPost = false;
        throw;
    }
    m_inPost = false;
    // When the handler cancelled or deleted the row, the state or m_editRecord changed, and the
    // post reports false.
    if (m_state != state || !m_editRecord)  // the handler dropped the row
        return false;
    if (!accepted)
        return false;

    TRecord* record = m_editRecord;
    record->Values = m_buffer;
    Calculate(*record);
    LeaveEditing();

    const int row = m_current;
    // A posted row that no longer passes the filter leaves the shown rows but stays in the store.
    if (!PassesFilter(*record)) {
        RemoveShownRow(row, false);
    } else {
        if (m_disableCount > 0)
            MarkQuietChange();
        VRNK_TELL(RowsChanged(row, row, 0, FieldCount() - 1));
    }
    NotifyCurrent();
    if (AfterPost)
        AfterPost(*this);
    return true;
}

void TMemTable::Cancel()
{
    if (m_state == TDataSetState::dsInsert) {
        DropInsertedRow();
        return;
    }
    if (m_state != TDataSetState::dsEdit)
        return;
    LeaveEditing();
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsChanged(m_current, m_current, 0, FieldCount() - 1));
    NotifyCurrent();
}

void TMemTable::DropInsertedRow()
{
    const int row = m_current;
    LeaveEditing();
    RemoveShownRow(row, true);
    NotifyCurrent();
}

void TMemTable::RemoveShownRow(int row, bool dropRecord)
{
    TRecord* record = m_rows[static_cast<std::size_t>(row)];
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsAboutToBeRemoved(row, row));
    m_rows.erase(m_rows.begin() + row);
    if (dropRecord)
        m_store.erase(m_store.begin() + static_cast<std::ptrdiff_t>(StoreIndexOf(record)));
    // The current row becomes the one that took the removed row's place, or the new last row.
    // Removing row 4 of 5 leaves row 3 current, and removing the only row leaves -1.
    m_current = m_rows.empty() ? -1 : std::min(row, RecordCount() - 1);
    VRNK_TELL(RowsRemoved(row, row));
    m_bof = m_eof = m_rows.empty();
}

void TMemTable::Delete()
{
    CheckActive();
    if (m_state == TDataSetState::dsInsert) {
        // Deleting an unposted new row just cancels it.
        Cancel();
        return;
    }
    // An edit in progress is dropped, then the posted row is deleted.
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    if (m_current < 0)
        return;
    RemoveShownRow(m_current, true);
    NotifyCurrent();
}

const QVariant& TMemTable::PostedValue(int field) const
{
    static const QVariant none;
    if (field < 0 || field >= FieldCount())
        return none;
    // While editing, the record still holds the values from before the edit.
    if (m_editRecord)
        return m_editRecord->Values[static_cast<std::size_t>(field)];
    return RowValue(m_current, field);
}

bool TMemTable::CheckBrowseMode()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return true;
    UpdateLinkedRecords();
    // A row its BeforePost dropped (a new row left empty) leaves the table
    // in browse mode as well as a post does.
    if (m_modified)
        return Post() || m_state == TDataSetState::dsBrowse;
    // An unmodified edit is cancelled rather than posted, so BeforePost never runs for a row
    // nobody changed, and an untouched new row disappears.
    Cancel();
    return true;
}

// TMemTable's current row: moving, finding a value, bookmarks.
#include "platform/memTable.h"

#include "platform/memTableInternal.h"

#include <algorithm>

// ---------------------------------------------------------------- moving

void TMemTable::MoveTo(int row)
{
    // Every move clears both end flags. Callers that reach an end set their flag after MoveTo.
    // NotifyCurrent runs only when the row actually changes.
    m_bof = m_eof = false;
    if (row == m_current)
        return;
    m_current = row;
    NotifyCurrent();
}

bool TMemTable::First()
{
    if (!CheckBrowseMode())
        return false;
    // An empty table reports success and sets both flags.
    if (IsEmpty()) {
        m_bof = m_eof = true;
        return true;
    }
    MoveTo(0);
    // The flag is set after MoveTo, because MoveTo clears it.
    m_bof = true;
    return true;
}

bool TMemTable::Last()
{
    if (!CheckBrowseMode())
        return false;
    if (IsEmpty()) {
        m_bof = m_eof = true;
        return true;
    }
    MoveTo(RecordCount() - 1);
    m_eof = true;
    return true;
}

bool TMemTable::Next()
{
    if (!CheckBrowseMode())
        return false;
    // On the last row, or with no current row, the table stays put and only sets eof.
    if (m_current < 0 || m_current >= RecordCount() - 1) {
        m_eof = true;
        return true;
    }
    MoveTo(m_current + 1);
    return true;
}

bool TMemTable::Prior()
{
    if (!CheckBrowseMode())
        return false;
    if (m_current <= 0) {
        m_bof = true;
        return true;
    }
    MoveTo(m_current - 1);
    return true;
}

bool TMemTable::MoveBy(int distance)
{
    if (!CheckBrowseMode())
        return false;
    if (IsEmpty())
        return true;
    // Example: with 10 rows, current row 8 and distance 5, the target is 9 and hitEnd is true;
    // with current row 3 and distance -20, the target is 0 and hitStart is true.
    const int target = std::clamp(m_current + distance, 0, RecordCount() - 1);
    const bool hitEnd = m_current + distance > RecordCount() - 1;
    const bool hitStart = m_current + distance < 0;
    MoveTo(target);
    m_eof = hitEnd;
    m_bof = hitStart;
    return true;
}

bool TMemTable::SetCurrentRow(int row)
{
    if (!Active() || row < 0 || row >= RecordCount())
        return false;
    // Staying on the same row returns true without calling CheckBrowseMode, so an edit open on
    // that row is left as it is.
    if (row == m_current)
        return true;
    if (!CheckBrowseMode())
        return false;
    if (row >= RecordCount())
        return false;
    MoveTo(row);
    return true;
}

// ---------------------------------------------------------------- finding

bool TMemTable::Locate(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    CheckActive();
    const TField& field = FieldByName(fieldName);
    if (!CheckBrowseMode())
        return false;
    // String fields compare as text. For other types, a string argument is parsed by the field
    // (for example "12" for an integer field) and any other argument is used as it is. Text that
    // fails to parse returns false without moving.
    const bool text = field.DataType() == TFieldType::ftString;
    QVariant target;
    if (!IsEmptyValue(value)) {
        if (text) {
            target = value.toString();
        } else {
            const auto parsed = value.typeId() == QMetaType::QString ? field.ParseText(value.toString())
                                                                      : std::optional<QVariant>(value);
            if (!parsed)
                return false;
            target = *parsed;
        }
    }
    const Qt::CaseSensitivity cs = options.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Only shown rows are scanned, in order, and the first match becomes current.
    for (int row = 0; row < RecordCount(); ++row) {
        const QVariant& v = m_rows[static_cast<std::size_t>(row)]->Values[static_cast<std::size_t>(field.Index())];
        bool match;
        if (IsEmptyValue(target)) {
            // An empty target matches empty values, and for string fields also empty strings.
            match = IsEmptyValue(v) || (text && v.toString().isEmpty());
        } else if (IsEmptyValue(v)) {
            match = false;
        } else if (text) {
            const QString s = v.toString();
            const QString t = target.toString();
            // With PartialKey, a prefix is enough. Example: "Ab" finds "abc" when the match is
            // case-insensitive.
            match = options.PartialKey ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
        } else if (field.DataType() == TFieldType::ftFloat) {
            match = v.toDouble() == target.toDouble();
        } else if (field.DataType() == TFieldType::ftBoolean) {
            match = v.toBool() == target.toBool();
        } else {
            // Floats compare by exact equality and Booleans by truth; every other type compares as
            // long long.
            match = v.toLongLong() == target.toLongLong();
        }
        if (match) {
            MoveTo(row);
            return true;
        }
    }
    return false;
}

TBookmark TMemTable::GetBookmark() const
{
    if (!Active() || m_current < 0)
        return NoBookmark;
    // A bookmark is the record's Id, so it still finds the record after rows shift. A record
    // hidden by the filter has no row, so RowOfBookmark gives -1 for it.
    return m_rows[static_cast<std::size_t>(m_current)]->Id;
}

int TMemTable::RowOfBookmark(TBookmark bookmark) const
{
    if (bookmark == NoBookmark)
        return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->Id == bookmark)
            return static_cast<int>(i);
    return -1;
}

TBookmark TMemTable::BookmarkOfRow(int row) const
{
    if (row < 0 || row >= RecordCount())
        return NoBookmark;
    return m_rows[static_cast<std::size_t>(row)]->Id;
}

bool TMemTable::BookmarkValid(TBookmark bookmark) const
{
    return Active() && RowOfBookmark(bookmark) >= 0;
}

bool TMemTable::GotoBookmark(TBookmark bookmark)
{
    if (!CheckBrowseMode())
        return false;
    const int row = RowOfBookmark(bookmark);
    if (row < 0)
        return false;
    MoveTo(row);
    return true;
}

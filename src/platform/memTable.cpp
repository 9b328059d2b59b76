#include "platform/memTable.h"

#include "platform/numText.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

const QVariant g_null;

bool IsEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// "0.0##": digits after the point, always written / written when not zero.
void ParseFloatFormat(const QString& format, int& minDecimals, int& maxDecimals)
{
    minDecimals = 0;
    maxDecimals = 0;
    const int point = format.indexOf('.');
    if (point < 0)
        return;
    for (int i = point + 1; i < format.size(); ++i) {
        if (format[i] == '0') {
            ++minDecimals;
            ++maxDecimals;
        } else if (format[i] == '#') {
            ++maxDecimals;
        } else {
            break;
        }
    }
}

QString FormatFloat(double value, const QString& format)
{
    if (format.isEmpty())
        return QString::fromStdString(FloatToText(value));
    int minDecimals = 0;
    int maxDecimals = 0;
    ParseFloatFormat(format, minDecimals, maxDecimals);
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, maxDecimals);
    std::string text(buf, res.ptr);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        std::size_t keep = text.size();
        while (keep > point + 1 + static_cast<std::size_t>(minDecimals) && text[keep - 1] == '0')
            --keep;
        if (keep == point + 1)
            keep = point;
        text.resize(keep);
        if (keep > point)
            text[point] = ProcessDecimalSeparator();
    }
    return QString::fromStdString(text);
}

// Runs a handler with the table in a passing state, and puts the state back
// also when the handler raises.
class ProbeScope {
public:
    ProbeScope(TDataSetState& state, TDataSetState probeState) : m_state(state), m_saved(state)
    {
        m_state = probeState;
    }
    ~ProbeScope() { m_state = m_saved; }

private:
    TDataSetState& m_state;
    TDataSetState m_saved;
};

}  // namespace

// ---------------------------------------------------------------- TField

TField::TField(TMemTable& table, int index, QString fieldName, TFieldType dataType, int size)
    : Size(size), m_table(table), m_index(index), m_fieldName(std::move(fieldName)), m_dataType(dataType)
{
}

QVariant TField::Value() const
{
    const std::vector<QVariant>* values = m_table.ActiveValues();
    return values ? (*values)[static_cast<std::size_t>(m_index)] : QVariant();
}

bool TField::IsNull() const
{
    return IsEmptyValue(Value());
}

QString TField::AsString() const
{
    return FormatText(Value());
}

qint64 TField::AsInteger() const
{
    const QVariant v = Value();
    if (IsEmptyValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return v.toLongLong();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (IsEmptyValue(v))
        return false;
    if (v.typeId() == QMetaType::QString)
        return ParseText(v.toString()).value_or(QVariant(false)).toBool();
    return v.toBool();
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (IsEmptyValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString)
        return TextToFloat(v.toString().toStdString()).value_or(0);
    return v.toDouble();
}

QString TField::DisplayText() const
{
    return FormatDisplay(Value());
}

QString TField::FormatText(const QVariant& value) const
{
    if (IsEmptyValue(value))
        return QString();
    switch (m_dataType) {
    case TFieldType::ftString:
        return value.toString();
    case TFieldType::ftInteger:
        return QString::number(value.toLongLong());
    case TFieldType::ftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftFloat:
        return QString::fromStdString(FloatToText(value.toDouble()));
    }
    return QString();
}

QString TField::FormatDisplay(const QVariant& value) const
{
    if (m_dataType == TFieldType::ftFloat && !IsEmptyValue(value))
        return FormatFloat(value.toDouble(), DisplayFormat);
    return FormatText(value);
}

std::optional<QVariant> TField::ParseText(const QString& text) const
{
    if (m_dataType == TFieldType::ftString)
        return QVariant(text);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    switch (m_dataType) {
    case TFieldType::ftInteger: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(n);
    }
    case TFieldType::ftBoolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return QVariant(true);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return QVariant(false);
        return std::nullopt;
    case TFieldType::ftFloat: {
        const auto d = TextToFloat(t.toStdString());
        if (!d)
            return std::nullopt;
        return QVariant(*d);
    }
    case TFieldType::ftString:
        break;
    }
    return std::nullopt;
}

void TField::SetValue(const QVariant& value)
{
    QVariant stored;
    if (!IsEmptyValue(value)) {
        if (value.typeId() == QMetaType::QString) {
            const auto parsed = ParseText(value.toString());
            if (!parsed)
                throw std::invalid_argument("\"" + value.toString().toStdString() + "\" не подходит для поля " +
                                            m_fieldName.toStdString());
            stored = *parsed;
        } else {
            bool ok = true;
            switch (m_dataType) {
            case TFieldType::ftString:
                stored = value.toString();
                break;
            case TFieldType::ftInteger:
                stored = QVariant(value.toLongLong(&ok));
                break;
            case TFieldType::ftBoolean:
                stored = QVariant(value.toBool());
                break;
            case TFieldType::ftFloat:
                stored = QVariant(value.toDouble(&ok));
                break;
            }
            if (!ok)
                throw std::invalid_argument("значение не подходит для поля " + m_fieldName.toStdString());
        }
    }
    std::vector<QVariant>* values = m_table.WritableValues();
    if (m_table.State() == TDataSetState::dsCalcFields && !Calculated)
        throw std::logic_error("при расчёте строки записываются только вычисляемые поля");
    (*values)[static_cast<std::size_t>(m_index)] = stored;
    m_table.FieldWritten(*this);
}

bool TField::SetText(const QString& text)
{
    const auto parsed = ParseText(text);
    if (!parsed)
        return false;
    SetValue(*parsed);
    return true;
}

// ---------------------------------------------------------------- links

TMemTableLink::~TMemTableLink()
{
    if (m_linkedTable)
        m_linkedTable->RemoveLink(this);
}

// ---------------------------------------------------------------- TMemTable

TMemTable::TMemTable() = default;

TMemTable::~TMemTable()
{
    const auto links = m_links;
    for (TMemTableLink* link : links) {
        link->m_linkedTable = nullptr;
        link->TableDestroyed();
    }
}

void TMemTable::AddLink(TMemTableLink* link)
{
    if (!link || std::find(m_links.begin(), m_links.end(), link) != m_links.end())
        return;
    if (link->m_linkedTable)
        link->m_linkedTable->RemoveLink(link);
    m_links.push_back(link);
    link->m_linkedTable = this;
}

void TMemTable::RemoveLink(TMemTableLink* link)
{
    const auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it == m_links.end())
        return;
    m_links.erase(it);
    link->m_linkedTable = nullptr;
}

// Calls f on every link unless controls are disabled.
#define VRNK_TELL(call)                            \
    do {                                           \
        if (m_disableCount == 0) {                 \
            const auto links_ = m_links;           \
            for (TMemTableLink* link_ : links_)    \
                link_->call;                       \
        }                                          \
    } while (false)

TField& TMemTable::AddField(const QString& fieldName, TFieldType dataType, int size)
{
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
    m_editRecord = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
    if (n > 0) {
        if (m_disableCount > 0)
            MarkQuietChange();
        VRNK_TELL(RowsAboutToBeRemoved(0, n - 1));
        m_rows.clear();
        m_store.clear();
        m_current = -1;
        VRNK_TELL(RowsRemoved(0, n - 1));
    }
    m_store.clear();
    m_current = -1;
    m_bof = m_eof = true;
    NotifyCurrent();
}

// ---------------------------------------------------------------- values

const std::vector<QVariant>* TMemTable::ActiveValues() const
{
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
    if (row == m_current && (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert))
        return m_buffer[static_cast<std::size_t>(field)];
    return m_rows[static_cast<std::size_t>(row)]->Values[static_cast<std::size_t>(field)];
}

QString TMemTable::RowDisplayText(int row, int field) const
{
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

// ---------------------------------------------------------------- moving

void TMemTable::MoveTo(int row)
{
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
    if (IsEmpty()) {
        m_bof = m_eof = true;
        return true;
    }
    MoveTo(0);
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
    if (row == m_current)
        return true;
    if (!CheckBrowseMode())
        return false;
    if (row >= RecordCount())
        return false;
    MoveTo(row);
    return true;
}

// ---------------------------------------------------------------- editing

bool TMemTable::Edit()
{
    CheckActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return true;
    if (IsEmpty())
        return Append();
    if (BeforeEdit)
        BeforeEdit(*this);
    m_editRecord = m_rows[static_cast<std::size_t>(m_current)];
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
    if (!CheckBrowseMode())
        return false;
    auto record = std::make_unique<TRecord>();
    record->Id = m_nextId++;
    record->Values.resize(m_fields.size());
    TRecord* raw = record.get();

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

bool TMemTable::Post()
{
    const TDataSetState state = m_state;
    if ((state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) || m_inPost)
        return false;
    {
        const auto links = m_links;
        for (TMemTableLink* link : links)
            link->UpdateRecord();
    }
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
    if (m_state != state || !m_editRecord)  // the handler dropped the row
        return false;
    if (!accepted)
        return false;

    TRecord* record = m_editRecord;
    record->Values = m_buffer;
    Calculate(*record);
    m_editRecord = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;

    const int row = m_current;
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
    m_editRecord = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsChanged(m_current, m_current, 0, FieldCount() - 1));
    NotifyCurrent();
}

void TMemTable::DropInsertedRow()
{
    const int row = m_current;
    m_editRecord = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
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
    m_current = m_rows.empty() ? -1 : std::min(row, RecordCount() - 1);
    VRNK_TELL(RowsRemoved(row, row));
    m_bof = m_eof = m_rows.empty();
}

void TMemTable::Delete()
{
    CheckActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    if (m_current < 0)
        return;
    RemoveShownRow(m_current, true);
    NotifyCurrent();
}

bool TMemTable::CheckBrowseMode()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return true;
    {
        const auto links = m_links;
        for (TMemTableLink* link : links)
            link->UpdateRecord();
    }
    if (m_modified)
        return Post();
    Cancel();
    return true;
}

// ---------------------------------------------------------------- finding

bool TMemTable::Locate(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    CheckActive();
    const TField& field = FieldByName(fieldName);
    if (!CheckBrowseMode())
        return false;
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
    for (int row = 0; row < RecordCount(); ++row) {
        const QVariant& v = m_rows[static_cast<std::size_t>(row)]->Values[static_cast<std::size_t>(field.Index())];
        bool match;
        if (IsEmptyValue(target)) {
            match = IsEmptyValue(v) || (text && v.toString().isEmpty());
        } else if (IsEmptyValue(v)) {
            match = false;
        } else if (text) {
            const QString s = v.toString();
            const QString t = target.toString();
            match = options.PartialKey ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
        } else if (field.DataType() == TFieldType::ftFloat) {
            match = v.toDouble() == target.toDouble();
        } else if (field.DataType() == TFieldType::ftBoolean) {
            match = v.toBool() == target.toBool();
        } else {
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

// ---------------------------------------------------------------- filter, calculated fields

bool TMemTable::PassesFilter(TRecord& record)
{
    if (!m_filtered || !OnFilterRecord)
        return true;
    ProbeScope scope(m_state, TDataSetState::dsFilter);
    m_probe = &record;
    const bool shown = OnFilterRecord(*this);
    m_probe = nullptr;
    return shown;
}

void TMemTable::Calculate(TRecord& record)
{
    bool any = false;
    for (const auto& f : m_fields)
        if (f->Calculated) {
            record.Values[static_cast<std::size_t>(f->Index())] = QVariant();
            any = true;
        }
    if (!any || !OnCalcFields)
        return;
    ProbeScope scope(m_state, TDataSetState::dsCalcFields);
    m_probe = &record;
    m_calcTarget = &record;
    struct Reset {
        TMemTable* t;
        ~Reset()
        {
            t->m_probe = nullptr;
            t->m_calcTarget = nullptr;
        }
    } reset{this};
    OnCalcFields(*this);
}

void TMemTable::RebuildRows()
{
    const TRecord* current = m_current >= 0 ? m_rows[static_cast<std::size_t>(m_current)] : nullptr;
    m_rows.clear();
    for (const auto& r : m_store)
        if (r.get() == m_editRecord || PassesFilter(*r))
            m_rows.push_back(r.get());
    m_current = current ? RowIndexOf(current) : -1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
    m_bof = m_eof = m_rows.empty();
}

void TMemTable::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active() && !CheckBrowseMode())
        return;
    m_filtered = filtered;
    if (Active())
        NotifyReset([this] { RebuildRows(); });
}

void TMemTable::Refresh()
{
    if (!Active() || !CheckBrowseMode())
        return;
    int firstCalc = -1;
    int lastCalc = -1;
    for (const auto& f : m_fields)
        if (f->Calculated) {
            if (firstCalc < 0)
                firstCalc = f->Index();
            lastCalc = f->Index();
        }
    for (const auto& r : m_store)
        Calculate(*r);
    if (m_filtered) {
        NotifyReset([this] { RebuildRows(); });
        return;
    }
    if (firstCalc < 0 || IsEmpty())
        return;
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsChanged(0, RecordCount() - 1, firstCalc, lastCalc));
}

// ---------------------------------------------------------------- controls

void TMemTable::DisableControls()
{
    if (m_disableCount == 0) {
        const auto links = m_links;
        for (TMemTableLink* link : links)
            link->ControlsDisabledChanged(true);
    }
    ++m_disableCount;
}

void TMemTable::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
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
    for (TMemTableLink* link : links)
        if (link->SetBufferRow(row))
            return;
}

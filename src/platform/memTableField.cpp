// TField: a column's value in the active row and its text conversions.
#include "platform/memTable.h"

#include "platform/memTableInternal.h"
#include "platform/numText.h"

#include <charconv>
#include <stdexcept>

namespace {

// "0.0##": digits after the point, always written / written when not zero.
void ParseFloatFormat(const QString& format, int& minDecimals, int& maxDecimals)
{
    minDecimals = 0;
    maxDecimals = 0;
    // Only the characters right after the first '.' count, up to the first other character. No
    // point gives 0 and 0, so the number is shown whole. For example, "0.0##" gives a minimum of 1
    // and a maximum of 3.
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
    // Rounds to maxDecimals fixed digits, then trims trailing zeros down to minDecimals. With
    // "0.0##", 2.5 gives "2.500" then "2.5". With "0.##", 3 gives "3.00", then "3.", then "3".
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
        // std::to_chars always writes '.', so it is swapped for the process separator only when
        // decimals remain.
        if (keep > point)
            text[point] = ProcessDecimalSeparator();
    }
    return QString::fromStdString(text);
}

}  // namespace

TField::TField(TMemTable& table, int index, QString fieldName, TFieldType dataType, int size)
    : Size(size), m_table(table), m_index(index), m_fieldName(std::move(fieldName)), m_dataType(dataType)
{
}

QVariant TField::Value() const
{
    // Reads whatever ActiveValues selects for the table's state. With nothing selected (a closed
    // table or no current row), the value is empty.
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
    // Text values are trimmed and parsed: " 42 " gives 42, while "4.2" or "x" gives 0.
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
    // Text that ParseText rejects reads as false.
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
    // An empty value gives "" for every type, before the type switch.
    if (IsEmptyValue(value))
        return QString();
    switch (m_dataType) {
    case TFieldType::ftString:
        return value.toString();
    case TFieldType::ftInteger:
        return QString::number(value.toLongLong());
    case TFieldType::ftBoolean:
        // Fixed words that ParseText accepts back, so the text of a Boolean field reads back as
        // the same value.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftFloat:
        return QString::fromStdString(FloatToText(value.toDouble()));
    }
    return QString();
}

QString TField::FormatDisplay(const QVariant& value) const
{
    // Only non-empty floats use DisplayFormat; everything else shows as FormatText.
    if (m_dataType == TFieldType::ftFloat && !IsEmptyValue(value))
        return FormatFloat(value.toDouble(), DisplayFormat);
    return FormatText(value);
}

std::optional<QVariant> TField::ParseText(const QString& text) const
{
    // String fields take the text as it is, spaces included. Other types trim it, and blank text
    // means an empty value, not a parse failure.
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
        // Accepts True or False in any case, or 1 or 0.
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

bool TField::SameValue(const QVariant& a, const QVariant& b) const
{
    // Compares through FormatText, so values of different QVariant types that the field formats
    // alike count as the same. A null and a non-null value never match, even when their text
    // agrees.
    return a.isNull() == b.isNull() && FormatText(a) == FormatText(b);
}

void TField::SetValue(const QVariant& value)
{
    QVariant stored;
    if (!IsEmptyValue(value)) {
        // Strings are parsed as typed text, and a string field keeps them as they are. So "abc"
        // written into an integer field throws.
        if (value.typeId() == QMetaType::QString) {
            const auto parsed = ParseText(value.toString());
            if (!parsed)
                throw std::invalid_argument("\"" + value.toString().toStdString() + "\" не подходит для поля " +
                                            m_fieldName.toStdString());
            stored = *parsed;
        } else {
            // Non-string values are converted to the field's type. Only the integer and float
            // conversions report failure through ok; string and Boolean conversions are not
            // checked.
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
    // WritableValues is fetched before the calculated-field check, so a write while browsing
    // raises its own error first. During calculation, only Calculated fields may be written.
    std::vector<QVariant>* values = m_table.WritableValues();
    if (m_table.State() == TDataSetState::dsCalcFields && !Calculated)
        throw std::logic_error("при расчёте строки записываются только вычисляемые поля");
    (*values)[static_cast<std::size_t>(m_index)] = stored;
    // Marks the edit modified and reports the changed cell.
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

/*
 * Adapts a TMemTable to Qt's table model: rows are the table's shown records, columns its fields,
 * and each cell's roles come from the field's own formatting and parsing. The model adds itself as
 * a link on construction and removes itself on destruction. In between, the table calls the
 * TMemTableLink overrides, which turn into Qt's begin/end reset, insert and remove calls,
 * dataChanged, or the model's own signals. m_structural counts the open begin/end pairs so
 * InStructuralChange can answer, and m_resetting keeps reset pairs from nesting. A cell write goes
 * through the table: it moves to the row, starts an edit, then sets the field.
 */
#include "platform/memTableModel.h"

// Example: "A~B~~C~". The first "~" is removed and "B" follows, so "A" becomes a line and s is
// "B~~C~". The next "~" is removed, the second one is kept, and s is "B~C~". The last "~" is
// removed at the end of s, so the result is ["A", "B~C"].
QStringList SplitCaption(const QString& caption)
{
    QStringList lines;
    QString s = caption;
    int i = 0;
    while (i < s.size()) {
        if (s[i] != '~') {
            ++i;
            continue;
        }
        s.remove(i, 1);
        if (i < s.size() && s[i] != '~') {
            lines << s.left(i);
            s.remove(0, i);
            i = 0;
        } else if (i < s.size()) {
            ++i;  // the second "~" stays as a character
        }
    }
    // A line is added only when text has gathered since the last break, so an empty caption or a
    // lone "~" gives no lines.
    if (i > 0)
        lines << s;
    return lines;
}

TMemTableModel::TMemTableModel(TMemTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    if (m_table)
        m_table->AddLink(this);
}

TMemTableModel::~TMemTableModel()
{
    if (m_table)
        m_table->RemoveLink(this);
}

int TMemTableModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so no row has children; an inactive table or one that has been destroyed
    // shows no rows.
    if (parent.isValid() || !m_table || !m_table->Active())
        return 0;
    return m_table->RecordCount();
}

int TMemTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_table || !m_table->Active())
        return 0;
    return m_table->FieldCount();
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_table || !index.isValid() || index.row() >= m_table->RecordCount() ||
        index.column() >= m_table->FieldCount())
        return QVariant();
    const TField& field = m_table->Field(index.column());
    const bool boolean = field.DataType() == TFieldType::ftBoolean;
    switch (role) {
    case Qt::DisplayRole:
        // Boolean cells give no display text, so the view shows only the check box set from the
        // CheckStateRole.
        if (boolean)
            return QVariant();
        return field.FormatDisplay(m_table->RowValue(index.row(), index.column()));
    case Qt::EditRole:
        return field.FormatText(m_table->RowValue(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!boolean)
            return QVariant();
        return m_table->RowValue(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Integer and float fields are right-aligned; every other type is left-aligned.
        if (field.DataType() == TFieldType::ftInteger || field.DataType() == TFieldType::ftFloat)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool TMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_table || !index.isValid() || !m_table->Active() || index.row() >= m_table->RecordCount())
        return false;
    TField& field = m_table->Field(index.column());
    // Calculated and read-only fields refuse writes, matching flags(), which withholds
    // ItemIsEditable from them.
    if (field.Calculated || field.ReadOnly)
        return false;
    std::optional<QVariant> newValue;
    if (role == Qt::CheckStateRole && field.DataType() == TFieldType::ftBoolean)
        newValue = QVariant(value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        newValue = field.ParseText(value.toString());
    // ParseText gives nullopt for text that is no value of the field. Roles other than edit, or
    // check state on a Boolean field, leave newValue empty, so the write is refused.
    if (!newValue)
        return false;
    // The table moves first, so the comparison, Edit and SetValue below all act on this row.
    if (!m_table->SetCurrentRow(index.row()))
        return false;
    // When the value is equal, the write succeeds without calling Edit, so the row does not enter
    // editing.
    if (field.SameValue(m_table->RowValue(index.row(), index.column()), *newValue))
        return true;
    if (!m_table->Edit())
        return false;
    field.SetValue(*newValue);
    return true;
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const
{
    if (!m_table || !index.isValid() || index.column() >= m_table->FieldCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TField& field = m_table->Field(index.column());
    if (!field.Calculated && !field.ReadOnly) {
        f |= Qt::ItemIsEditable;
        if (field.DataType() == TFieldType::ftBoolean)
            f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers show empty text, not row numbers.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role != Qt::DisplayRole || !m_table || section < 0 || section >= m_table->FieldCount())
        return QVariant();
    // Caption lines are joined with "\n" so a view can draw a header of several lines.
    return SplitCaption(m_table->Field(section).DisplayName()).join('\n');
}

void TMemTableModel::DataSetAboutToChange()
{
    // A second AboutToChange while a reset is open is ignored, and DataSetChanged without an open
    // reset returns early, so beginResetModel and endResetModel stay paired.
    if (m_resetting)
        return;
    m_resetting = true;
    ++m_structural;
    beginResetModel();
}

void TMemTableModel::DataSetChanged()
{
    if (!m_resetting)
        return;
    endResetModel();
    --m_structural;
    m_resetting = false;
}

void TMemTableModel::RowsAboutToBeInserted(int first, int last)
{
    // The counter rises before the begin call and falls after the end call, so InStructuralChange
    // is true while views react to either.
    ++m_structural;
    beginInsertRows(QModelIndex(), first, last);
}

void TMemTableModel::RowsInserted(int, int)
{
    endInsertRows();
    --m_structural;
}

void TMemTableModel::RowsAboutToBeRemoved(int first, int last)
{
    ++m_structural;
    beginRemoveRows(QModelIndex(), first, last);
}

void TMemTableModel::RowsRemoved(int, int)
{
    endRemoveRows();
    --m_structural;
}

void TMemTableModel::RowsChanged(int first, int last, int firstField, int lastField)
{
    // Nothing is sent when the start row or start field is negative, or when the field span is
    // reversed.
    if (first < 0 || firstField < 0 || lastField < firstField)
        return;
    emit dataChanged(index(first, firstField), index(last, lastField));
}

void TMemTableModel::CurrentChanged()
{
    emit CurrentRecordChanged();
}

void TMemTableModel::ControlsDisabledChanged(bool disabled)
{
    emit ControlsSwitched(disabled);
}

void TMemTableModel::UpdateRecord()
{
    emit UpdateRecordRequested();
}

bool TMemTableModel::GetBufferRow(int& row) const
{
    // When no grid has set a getter, the answer is false.
    return BufferRowGetter && BufferRowGetter(row);
}

bool TMemTableModel::SetBufferRow(int row)
{
    return BufferRowSetter && BufferRowSetter(row);
}

void TMemTableModel::TableDestroyed()
{
    // The reset surrounds dropping the pointer; from then on the counts are 0 and data() returns
    // empty values.
    beginResetModel();
    m_table = nullptr;
    endResetModel();
}

// The Qt item model of an in-memory table: one row per shown row, one column
// per field. data() reads the stored value (the edit buffer for the row being
// edited); every change of the table arrives as its own precise signal.
#pragma once

#include "platform/memTable.h"

#include <QAbstractTableModel>

#include <functional>

class TMemTableModel : public QAbstractTableModel, public TMemTableLink {
    Q_OBJECT
public:
    explicit TMemTableModel(TMemTable* table, QObject* parent = nullptr);
    ~TMemTableModel() override;

    TMemTable* Table() const { return m_table; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the field's display text (none for Boolean fields, which show a
    // check box); edit: the value as text; check state for Boolean fields.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Writing a cell moves the table to its row (committing a pending edit
    // there), puts the row into editing and writes the field. A text that is
    // no value of the field, or equal to the value, changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The field's display name, "~" starting a new line ("~~" a literal "~").
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // True while rows are being inserted or removed, or the data reset: a
    // view's current row moves then without moving the table.
    bool InStructuralChange() const { return m_structural > 0; }

    // Set by a grid: it answers and sets the current row's screen position.
    std::function<bool(int&)> BufferRowGetter;
    std::function<bool(int)> BufferRowSetter;

signals:
    // The table's current row or state changed (not told while controls are off).
    void CurrentRecordChanged();
    void ControlsSwitched(bool disabled);
    // Before a post: views write their open editor into the row.
    void UpdateRecordRequested();

private:
    void DataSetAboutToChange() override;
    void DataSetChanged() override;
    void RowsAboutToBeInserted(int first, int last) override;
    void RowsInserted(int first, int last) override;
    void RowsAboutToBeRemoved(int first, int last) override;
    void RowsRemoved(int first, int last) override;
    void RowsChanged(int first, int last, int firstField, int lastField) override;
    void CurrentChanged() override;
    void ControlsDisabledChanged(bool disabled) override;
    void UpdateRecord() override;
    bool GetBufferRow(int& row) const override;
    bool SetBufferRow(int row) override;
    void TableDestroyed() override;

    TMemTable* m_table;
    int m_structural = 0;
    bool m_resetting = false;
};

// Caption lines of a header: "~" ends a line, "~~" is a literal "~", a
// trailing "~" is dropped, a leading one gives an empty first line.
QStringList SplitCaption(const QString& caption);

// The in-memory table behind every grid of the editor: fields made at run
// time, rows in table order, one current row with edit/insert/post/cancel,
// calculated fields and a record filter. Grids follow it through links.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TMemTable;

enum class TFieldType { ftString, ftInteger, ftBoolean, ftFloat };

enum class TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsCalcFields,  // inside OnCalcFields: fields read and write the row being computed
    dsFilter,      // inside OnFilterRecord: fields read the row being tested
};

// A row's identity for as long as the row lives; 0 names no row.
using TBookmark = std::uint64_t;
constexpr TBookmark NoBookmark = 0;

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false;  // a text field matches when it begins with the value
};

// One column of the table. Its value accessors read and write the table's
// active row: the edit buffer while editing, else the current row.
class TField {
public:
    TField(TMemTable& table, int index, QString fieldName, TFieldType dataType, int size);

    const QString& FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_dataType; }
    int Index() const { return m_index; }
    TMemTable& DataSet() const { return m_table; }
    // The label when there is one, else the field name.
    QString DisplayName() const { return DisplayLabel.isEmpty() ? m_fieldName : DisplayLabel; }

    // Characters the field is meant for: it guides column widths, and texts
    // longer than it are kept whole.
    int Size = 0;
    QString DisplayLabel;
    bool Visible = true;
    // Set before the table is created; OnCalcFields fills it once per row change.
    bool Calculated = false;
    bool ReadOnly = false;
    int Tag = 0;
    // Float fields: "0.0##" and the like (digits "0" always written, "#" when
    // not zero); the process decimal separator is used. Empty: shortest form.
    QString DisplayFormat;

    QVariant Value() const;
    bool IsNull() const;
    // The value as text: numbers in the process decimal separator, Booleans
    // as "True"/"False", "" for an empty value.
    QString AsString() const;
    qint64 AsInteger() const;  // 0 when empty or not a whole number
    bool AsBoolean() const;    // false when empty
    double AsFloat() const;    // 0 when empty or not a number
    // The text shown for the value (the float display format applied).
    QString DisplayText() const;

    // Converts to the field's type; a value that does not convert raises
    // std::invalid_argument. An invalid QVariant empties the field.
    void SetValue(const QVariant& value);
    void SetAsString(const QString& text) { SetValue(text); }
    // Reads typed text as the field's type ("" empties it); false, and nothing
    // changed, when the text is not a value of that type.
    bool SetText(const QString& text);
    void Clear() { SetValue(QVariant()); }

    // Value and text conversions of this field, for any stored value.
    QString FormatDisplay(const QVariant& value) const;
    QString FormatText(const QVariant& value) const;
    // The value of `text` in this field's type; nullopt when it is none.
    std::optional<QVariant> ParseText(const QString& text) const;
    // Two values this field shows alike, as text and as empty or not.
    bool SameValue(const QVariant& a, const QVariant& b) const;

private:
    TMemTable& m_table;
    int m_index;
    QString m_fieldName;
    TFieldType m_dataType;
};

// Something that shows a table (the item model of a grid). The table tells
// its links every change precisely; while controls are disabled it tells them
// only that the data is about to change, and once enabled that it changed.
class TMemTableLink {
public:
    virtual ~TMemTableLink();

    virtual void DataSetAboutToChange() {}
    virtual void DataSetChanged() {}
    virtual void RowsAboutToBeInserted(int first, int last) {}
    virtual void RowsInserted(int first, int last) {}
    virtual void RowsAboutToBeRemoved(int first, int last) {}
    virtual void RowsRemoved(int first, int last) {}
    virtual void RowsChanged(int first, int last, int firstField, int lastField) {}
    // The current row or the table's state changed.
    virtual void CurrentChanged() {}
    virtual void ControlsDisabledChanged(bool disabled) {}
    // Before a post: write any open in-place editor into the edit buffer.
    virtual void UpdateRecord() {}
    // The current row's position within the rows the link shows on screen;
    // false when the link shows none.
    virtual bool GetBufferRow(int& row) const { return false; }
    virtual bool SetBufferRow(int row) { return false; }
    virtual void TableDestroyed() {}

private:
    friend class TMemTable;
    TMemTable* m_linkedTable = nullptr;
};

class TMemTable {
public:
    TMemTable();
    ~TMemTable();
    TMemTable(const TMemTable&) = delete;
    TMemTable& operator=(const TMemTable&) = delete;

    // A name for the table (used in a grid layout's identity).
    QString Name;

    // --- fields (defined while the table is closed) ---
    TField& AddField(const QString& fieldName, TFieldType dataType, int size = 0);
    // Removes every field; the table must be closed.
    void ClearFields();
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& Field(int index) const { return *m_fields.at(static_cast<std::size_t>(index)); }
    // Names match ignoring case; nullptr when there is none.
    TField* FindField(const QString& fieldName) const;
    // As FindField; raises std::invalid_argument when there is none.
    TField& FieldByName(const QString& fieldName) const;

    // --- open and close ---
    // Opens the table empty with its fields.
    void CreateDataSet();
    // Closes the table; its rows are dropped.
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    TDataSetState State() const { return m_state; }
    // Removes every row; a pending edit is dropped.
    void EmptyDataSet();

    // --- rows and the current row ---
    // Rows shown (those that pass the filter while it is on).
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // Index of the current row among the shown rows; -1 when there is none.
    int CurrentRow() const { return m_current; }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    // The moves commit a pending edit first (CheckBrowseMode) and return false,
    // without moving, when that post is refused.
    bool First();
    bool Last();
    bool Next();
    bool Prior();
    bool MoveBy(int distance);
    bool SetCurrentRow(int row);

    // Row values without moving: the edit buffer for the row being edited.
    const QVariant& RowValue(int row, int field) const;
    QString RowDisplayText(int row, int field) const;
    QString RowText(int row, int field) const;

    // --- editing ---
    // Puts the current row into editing (an empty table appends instead).
    bool Edit();
    // A new row before the current one / after the last one, in editing.
    bool Insert();
    bool Append();
    // Writes the edit buffer into the row. False when there is nothing to post
    // or BeforePost refused; a refused row stays in editing.
    bool Post();
    // Drops the pending edit; a new row disappears.
    void Cancel();
    // Deletes the current row (a new, unposted row is simply dropped).
    void Delete();
    // A changed pending edit is posted, an unchanged one dropped; false when the
    // post was refused.
    bool CheckBrowseMode();
    // A field was written since the edit began.
    bool Modified() const { return m_modified; }
    // The current row's value as it was posted: for the row being edited,
    // the value before the edit.
    const QVariant& PostedValue(int field) const;

    // --- finding ---
    bool Locate(const QString& fieldName, const QVariant& value, TLocateOptions options = {});
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    bool GotoBookmark(TBookmark bookmark);
    // Shown row of a bookmark, -1 when it is not shown.
    int RowOfBookmark(TBookmark bookmark) const;
    TBookmark BookmarkOfRow(int row) const;

    // --- filter and calculated fields ---
    bool Filtered() const { return m_filtered; }
    // Switching it on applies OnFilterRecord to every row.
    void SetFiltered(bool filtered);
    // Computes the calculated fields of every row again.
    void Refresh();

    // --- attached controls ---
    // Counted: pairs nest; while any is open the links are told nothing but
    // that the data may change, and once all are closed what changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // Position of the current row among the rows an attached grid shows: 0
    // without a grid, -1 when the table is closed or has no current row.
    int GetBufferRow() const;
    void SetBufferRow(int row);

    void AddLink(TMemTableLink* link);
    void RemoveLink(TMemTableLink* link);

    // --- events ---
    using TNotifyEvent = std::function<void(TMemTable&)>;
    TNotifyEvent BeforeEdit;
    TNotifyEvent AfterInsert;
    // False refuses the post; the handler may also Cancel the row.
    std::function<bool(TMemTable&)> BeforePost;
    TNotifyEvent AfterPost;
    // Fills the calculated fields of the row being computed.
    TNotifyEvent OnCalcFields;
    // True shows the row being tested.
    std::function<bool(TMemTable&)> OnFilterRecord;

private:
    friend class TField;
    struct TRecord {
        TBookmark Id;
        std::vector<QVariant> Values;
    };

    // The values the fields read and write now; nullptr when there are none.
    const std::vector<QVariant>* ActiveValues() const;
    std::vector<QVariant>* WritableValues();
    void FieldWritten(const TField& field);
    void CheckActive() const;
    void SetState(TDataSetState state);
    void MoveTo(int row);
    bool PassesFilter(TRecord& record);
    void Calculate(TRecord& record);
    void RebuildRows();
    int RowIndexOf(const TRecord* record) const;
    std::size_t StoreIndexOf(const TRecord* record) const;
    bool BeginInsertRecord(bool append);
    // Drops the edit buffer and goes back to browsing, telling no one.
    void LeaveEditing();
    // Each link writes its open in-place editor into the edit buffer.
    void UpdateLinkedRecords();
    void DropInsertedRow();
    void RemoveShownRow(int row, bool dropRecord);

    void NotifyReset(const std::function<void()>& change);
    // Empties the table (rows, buffer, edit state) and leaves it in `state`.
    void DropRows(TDataSetState state);
    void NotifyCurrent();
    void MarkQuietChange();

    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<TRecord>> m_store;  // table order
    std::vector<TRecord*> m_rows;                   // shown rows, table order
    std::vector<TMemTableLink*> m_links;

    TDataSetState m_state = TDataSetState::dsInactive;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_filtered = false;
    bool m_modified = false;
    std::vector<QVariant> m_buffer;         // edit buffer
    TRecord* m_editRecord = nullptr;        // row being edited or inserted
    const TRecord* m_probe = nullptr;       // row under OnCalcFields / OnFilterRecord
    TRecord* m_calcTarget = nullptr;
    TBookmark m_nextId = 1;
    int m_disableCount = 0;
    bool m_quietChange = false;  // links were told DataSetAboutToChange
    bool m_inPost = false;
};

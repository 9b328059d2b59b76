/*
 * Builds a comparison table of the container's checked items against its selected parameters,
 * computes a usefulness column from a user formula, and lets the user edit parameter cells and
 * export the table to CSV or import it back. BuildTable makes the in-memory table cdsData: a
 * hidden key, a caption, one string field per selected parameter and a calculated usefulness
 * field; each row's key is its 1-based position in m_rowItems. CalcFields evaluates the parser per
 * row through TEquationProvider, which reads that row's item. BeforePost checks edited cells and
 * writes them to the item. ItemChanged and FollowOwedMarks add or remove rows as check marks
 * change, deferring while a typed row is pending.
 */
#include "editor/frm_GridTool.h"

#include "editor/editorText.h"

#include "editor/typedText.h"
#include "editor/sectionText.h"
#include "editor/sortText.h"
#include "editor/frm_GridToolFileDialog.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_balance.h"
#include "model/proc_comparisonImport.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "platform/numText.h"
#include "support/AppPath.h"
#include "support/Cursrmn.h"
#include "support/DataSetCursorGuard.h"
#include "support/FileNames.h"
#include "support/FormatLineCSV.h"
#include "support/Suport.h"
#include "support/dbsupport.h"
#include "support/saveErrors.h"
#include "support/typ_AttribStorage.h"
#include "support/ui/bandedRows.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/bkdbGridConfig.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Field indices of the key and caption fields, which BuildTable always adds first, and the Tag
// values marking a parameter field and a field in which some row showed a derived value.
constexpr int fPKey = 0;
constexpr int fItemName = 1;
constexpr int TagParam = 1;
constexpr int TagDerived = 2;

// The ".csv" file the comparison table is exported to or imported from;
// nullopt when the user cancelled.
std::optional<QString> ChooseCsvFile(QWidget* parent, bool save, const QString& title, const QString& gameFolder)
{
    TFileDialogOptions options;
    options.Save = save;
    options.Title = title;
    options.Filters = {QStringLiteral("CSV Files (*.csv)")};
    options.DefaultSuffix = QStringLiteral("csv");
    return ChooseOneFromGameFolder(parent, options, gameFolder);
}

// The list separator that goes with the user's decimal separator.
char UserListSeparator()
{
    // With ',' as the decimal separator a comma cannot also separate fields, so ';' is used; any
    // other decimal separator gives ','.
    return UserDecimalSeparator == ',' ? ';' : ',';
}

}  // namespace

// ---------------------------------------------------------------- provider

bool TEquationProvider::GetValue(const std::string& Name, double& Value)
{
    // Without a bound item (outside CalcFields) no name resolves and the formula fails.
    if (!Item)
        return false;
    // A derived parameter yields its computed value; a negative one, which GetCellText shows as an
    // empty cell, makes the lookup fail.
    if (auto index = DerivedParamIndex(Item, Name)) {
        Value = Item->DerivedValue(*index);
        return Value >= 0;
    }
    // A parameter the section lacks counts as 0; a text that is no number raises.
    Value = ValueToFloat(Item->GetValue(Name), 0, DifficultyLevelOf(*Item));
    return true;
}

// ---------------------------------------------------------------- helpers

std::string TGridToolFrame::HistoryKey(std::vector<std::string> Names)
{
    // Names are ordered locale-aware and ignoring case, so the same selection in any order gives
    // the same key; the stable sort keeps names that compare equal in their given order.
    std::stable_sort(Names.begin(), Names.end(), [](const std::string& a, const std::string& b) {
        return QString::localeAwareCompare(Text(Cp1251LowerCase(a)), Text(Cp1251LowerCase(b))) < 0;
    });
    std::string key;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::string& name = Names[i];
        if (i > 0)
            key += '_';
        // A name holding a space, control character, quote or underscore is quoted with its quotes
        // doubled, so the '_' joining names stays unambiguous. Example: {"b", "a_x"} sorts to
        // "a_x", "b" and gives "a_x" in quotes followed by _b.
        const bool quoted = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 32 || c == '"' || c == '_'; });
        if (!quoted) {
            key += name;
            continue;
        }
        key += '"';
        for (char c : name) {
            if (c == '"')
                key += '"';
            key += c;
        }
        key += '"';
    }
    return key;
}

std::string TGridToolFrame::HistoryFileName()
{
    // Formula histories are kept in the application's ini file.
    return AppName().IniFileName();
}

// ---------------------------------------------------------------- construction

TGridToolFrame::TGridToolFrame(QWidget* parent) : TChildFrame(parent)
{
    setObjectName(QStringLiteral("GridToolFrame"));
    Label1 = new QLabel(U("Формула полезности:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setWordWrap(true);
    edtFormula = new QComboBox(this);
    edtFormula->setObjectName(QStringLiteral("edtFormula"));
    edtFormula->setEditable(true);
    edtFormula->setInsertPolicy(QComboBox::NoInsert);
    edtFormula->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keys reach the combo box (the focus goes there), which hands them to its
    // line edit directly; Enter is caught at both.
    edtFormula->installEventFilter(this);
    edtFormula->lineEdit()->installEventFilter(this);
    auto makeButton = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(U(text));
        b->setToolTip(U(hint));
        return b;
    };
    btnRefresh = makeButton("btnRefresh", "=", "Пересчитать полезность");
    btnExport = makeButton("btnExport", "Экспорт", "Экспорт");
    btnImport = makeButton("btnImport", "Импорт", "Импорт");

    gridData = new TBK_dxDBGrid(this);
    gridData->setObjectName(QStringLiteral("gridData"));
    gridData->BkConfig().Auto = false;
    gridData->SetHeaderButtonAlignsColumns(true);
    gridData->SetHeaderButtonCaption(QStringLiteral("<>"));
    gridData->AutoSort = true;

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(edtFormula, 1);
    top->addWidget(btnRefresh);
    top->addWidget(btnExport);
    top->addWidget(btnImport);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(gridData, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    mnuAddFormula = PopupMenu->addAction(U("Добавить в Формулу"));
    PopupMenu->addSeparator();
    mnuDeleteParam = PopupMenu->addAction(U("Удалить параметр"));
    mnuDeleteParams = PopupMenu->addAction(U("Удалить параметры"));
    gridData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's enabled items are set for the focused column just before it pops up.
    connect(gridData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdatePopupMenu();
        PopupMenu->popup(gridData->viewport()->mapToGlobal(at));
    });

    // Every command runs behind the error guard: an unexpected error is shown, never passed on.
    auto command = [this](void (TGridToolFrame::*handler)()) {
        return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    connect(mnuAddFormula, &QAction::triggered, this, command(&TGridToolFrame::mnuAddFormulaClick));
    // A command that builds the table anew first posts the row being typed;
    // a refusal keeps the user in it and the command does nothing.
    auto refilling = [this](void (TGridToolFrame::*handler)()) {
        return [this, handler] {
            Guarded([&] {
                if (gridData->PostTypedRowOnTheWay())
                    (this->*handler)();
            });
        };
    };
    connect(mnuDeleteParam, &QAction::triggered, this, refilling(&TGridToolFrame::mnuDeleteParamClick));
    connect(mnuDeleteParams, &QAction::triggered, this, refilling(&TGridToolFrame::mnuDeleteParamsClick));
    connect(btnRefresh, &QToolButton::clicked, this, command(&TGridToolFrame::Recalculate));
    connect(btnExport, &QToolButton::clicked, this, command(&TGridToolFrame::btnExportClick));
    connect(btnImport, &QToolButton::clicked, this, refilling(&TGridToolFrame::btnImportClick));
    connect(edtFormula, &QComboBox::activated, this, command(&TGridToolFrame::Recalculate));

    // The parser owns the provider; Provider keeps a plain pointer to it so CalcFields can bind
    // each row's item before evaluating.
    auto provider = std::make_unique<TEquationProvider>();
    Provider = provider.get();
    Parser.SetProvider(std::move(provider));
    Parser.InfOnMathError = true;

    // Every field's text is kept as the edit starts, so BeforePost can tell which cells the user
    // actually changed.
    cdsData.BeforeEdit = [this](TMemTable& ds) {
        m_editStart.clear();
        for (int f = 0; f < ds.FieldCount(); ++f)
            m_editStart.push_back(ds.Field(f).AsString());
    };
    cdsData.BeforePost = [this](TMemTable& ds) { return BeforePost(ds); };
    cdsData.AfterPost = [this](TMemTable&) { AfterPost(); };
    cdsData.OnCalcFields = [this](TMemTable& ds) { CalcFields(ds); };

    gridData->OnChangeColumn = [this] {
        ApplyColumnEditors();
        UpdatePopupMenu();
    };
    // Enter in the grid ends the edit by bringing the table back to browse mode, posting the typed
    // row.
    gridData->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            cdsData.CheckBrowseMode();
    };
    gridData->OnCompare = [this](int a, int b) { return Compare(a, b); };
    // Once a typed row is posted or dropped, check-mark changes that were deferred meanwhile are
    // applied.
    connect(gridData, &TBK_dxDBGrid::TypedRowChanged, this, [this] {
        PendingMayHaveChanged();
        FollowOwedMarks();
    });
    gridData->OnCustomDrawCell = [this](TCustomDrawCell& cell) {
        BandRow(cell, palette());
    };
    UpdatePopupMenu();
}

TGridToolFrame::~TGridToolFrame()
{
    BeginDestroy();
    // The grid goes before the table it shows.
    gridData->SetDataSet(nullptr);
}

bool TGridToolFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the formula recalculates; the combo box would otherwise take it.
    if ((watched == edtFormula || watched == edtFormula->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded([this] { Recalculate(); });
            return true;
        }
    }
    return TChildFrame::eventFilter(watched, event);
}

void TGridToolFrame::ShowError(const QString& text)
{
    MessageDlg(text, mtError, mbOKOnly);
}

// ---------------------------------------------------------------- loading

void TGridToolFrame::LoadData(TModelObject* Data)
{
    // Data is ignored: everything is rebuilt from the container. The grid is detached before the
    // table is closed and rebuilt, then its columns are made anew from the new fields.
    TChildFrame::LoadData(Data);
    THourGlass hourGlass;
    // Deferred mark changes are dropped, since the rebuild gives a row to exactly the items
    // checked now.
    m_marksOwed = false;
    LoadFormulaHistory();
    gridData->SetDataSet(nullptr);
    cdsData.Close();
    BuildTable();
    gridData->DestroyColumns();
    gridData->CreateDefaultColumns(&cdsData);
    gridData->SetDataSet(&cdsData);
    SetupColumns();
    if (gridData->RowCount() > 0)
        gridData->SetFocusedRowIndex(0);
    UpdatePopupMenu();
}

bool TGridToolFrame::EditPending() const
{
    return gridData->TypedRow();
}

bool TGridToolFrame::SaveData(TModelObject* Data)
{
    if (!TChildFrame::SaveData(Data))
        return false;
    // An inactive table has nothing to post; otherwise the save goes on only if the typed row
    // posts.
    return !cdsData.Active() || cdsData.CheckBrowseMode();
}

void TGridToolFrame::BuildTable()
{
    cdsData.ClearFields();
    m_fieldNames.clear();
    m_rowItems.clear();
    // The first two fields sit at fPKey and fItemName. m_fieldNames runs index for index with the
    // fields and is empty for fields that are no parameter, so AddItemRow and BeforePost can map a
    // field to its parameter name.
    cdsData.AddField(QStringLiteral("PKEY"), TFieldType::ftInteger).Visible = false;
    cdsData.AddField(QStringLiteral("ItemName"), TFieldType::ftString, 200).DisplayLabel = U("Объект");
    m_fieldNames.resize(2);
    if (m_container)
        for (const std::string& name : m_container->SelectedParams) {
            const QString fieldName = Text(name);
            // Field names are matched ignoring case: a second spelling gets no column.
            if (cdsData.FindField(fieldName))
                continue;
            TField& field = cdsData.AddField(fieldName, TFieldType::ftString, 50);
            const std::string description = m_container->ParamSets.GetDescription(name, 0);
            // Example: parameter cost with description Price gets the caption "Price~(cost)"; a
            // parameter with no description, or one equal to its name, gets just its name.
            field.DisplayLabel = !description.empty() && description != name
                                     ? QStringLiteral("%1~(%2)").arg(Text(description), fieldName)
                                     : fieldName;
            field.Tag = TagParam;
            m_fieldNames.push_back(name);
        }
    // The usefulness field's index is kept for CalcFields; the resize that follows gives it an
    // empty name.
    m_usefullField = cdsData.FieldCount();
    TField& usefull = cdsData.AddField(QStringLiteral("Usefull"), TFieldType::ftFloat);
    usefull.DisplayLabel = U("Полезность");
    usefull.Calculated = true;
    usefull.DisplayFormat = QStringLiteral("0.0##");
    m_fieldNames.resize(static_cast<std::size_t>(cdsData.FieldCount()));
    cdsData.CreateDataSet();
    // Only checked items get a row.
    if (m_container)
        for (int i = 0; i < m_container->ItemCount(); ++i)
            if (TVRNKItemBase* item = m_container->GetItem(i); item && item->Checked)
                AddItemRow(item);
}

void TGridToolFrame::SetupColumns()
{
    for (int c = 0; c < gridData->ColumnCount(); ++c) {
        gridData->SetColumnHeaderAlignment(c, Qt::AlignCenter);
        gridData->SetColumnWidth(c, 100);
    }
    gridData->SetColumnWidth(fItemName, 150);
    ApplyColumnEditors();
    // The header gets room for two lines of text plus 6 pixels.
    gridData->horizontalHeader()->setMinimumHeight(gridData->horizontalHeader()->fontMetrics().height() * 2 + 6);
}

// Only plain parameter columns are edited: the row caption, the usefulness and
// columns showing a derived value never are.
void TGridToolFrame::ApplyColumnEditors()
{
    for (int c = 0; c < gridData->ColumnCount() && c < cdsData.FieldCount(); ++c)
        gridData->SetColumnDisableEditor(c, cdsData.Field(c).Tag != TagParam);
}

void TGridToolFrame::AddItemRow(TVRNKItemBase* Item)
{
    // A row the user typed is posted as typed before the fill starts, never
    // by the fill's own Append, which would take it without writing it.
    if (!cdsData.CheckBrowseMode())
        return;
    // m_filling makes BeforePost skip its checks and AfterPost skip the modified signal for rows
    // the frame writes itself.
    const QScopedValueRollback filling(m_filling, true);
    if (!cdsData.Append())
        return;
    // The row's key is the item's 1-based position in m_rowItems. Within one build entries are
    // only nulled, never erased, so keys stay valid.
    m_rowItems.push_back(Item);
    cdsData.Field(fPKey).SetValue(static_cast<int>(m_rowItems.size()));
    cdsData.Field(fItemName).SetValue(RowCaption(Item));
    for (int f = 0; f < cdsData.FieldCount(); ++f) {
        const std::string& name = m_fieldNames[static_cast<std::size_t>(f)];
        // The key, caption and usefulness fields have empty names and are skipped.
        if (name.empty())
            continue;
        bool derived = false;
        cdsData.Field(f).SetValue(GetCellText(Item, name, derived));
        // The Tag belongs to the field, so once one row shows a derived value the whole column
        // stops being editable.
        if (derived)
            cdsData.Field(f).Tag = TagDerived;
    }
    cdsData.Post();
}

QString TGridToolFrame::RowCaption(TVRNKItemBase* Item) const
{
    // Trade items are captioned by their file title; all others by their section caption looked up
    // in the dictionary.
    if (Item->GetKind() == kindTrade)
        return FileTitle(Item->FileName);
    return Text(SectionCaption(*Item, m_dictionary));
}

QString TGridToolFrame::GetCellText(TVRNKItemBase* Item, const std::string& Name, bool& Derived) const
{
    if (auto index = DerivedParamIndex(Item, Name)) {
        Derived = true;
        const double v = Item->DerivedValue(*index);
        // A negative derived value shows as an empty cell; others show with two decimals, e.g.
        // 3.456 gives "3.46".
        return v < 0 ? QString() : QString::number(v, 'f', 2);
    }
    Derived = false;
    return Text(Item->GetValue(Name));
}

TVRNKItemBase* TGridToolFrame::RowItem(int key) const
{
    // Keys outside 1..size give no item; so does the nulled slot of a removed row.
    if (key < 1 || key > static_cast<int>(m_rowItems.size()))
        return nullptr;
    return m_rowItems[static_cast<std::size_t>(key - 1)];
}

int TGridToolFrame::RowOfItem(const TVRNKItemBase* Item) const
{
    // Linear scan over the rows; -1 when the item has none.
    for (int r = 0; r < cdsData.RecordCount(); ++r)
        if (RowItem(cdsData.RowValue(r, fPKey).toInt()) == Item)
            return r;
    return -1;
}

void TGridToolFrame::ItemChanged(TVRNKItemBase* Item)
{
    if (!Item || !cdsData.Active())
        return;
    // While changes are owed and the refused row is still being typed, focus goes back to it and
    // this change waits too.
    if (m_marksOwed && gridData->TypedRow()) {
        gridData->setFocus();  // the refused row is still there, and told
        return;
    }
    // If changes are already owed, or the typed row will not post, this one is owed as well;
    // FollowOwedMarks later resyncs every item instead of replaying each change.
    if (m_marksOwed || !gridData->PostTypedRowOnTheWay()) {
        m_marksOwed = true;
        return;
    }
    FollowMark(Item);
}

void TGridToolFrame::FollowOwedMarks()
{
    // Acts only once no typed row remains and the table is browsing.
    if (!m_marksOwed || gridData->TypedRow() || cdsData.State() != TDataSetState::dsBrowse)
        return;
    // Not inside the post or the cancel that ended the row.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_marksOwed || !cdsData.Active() || cdsData.State() != TDataSetState::dsBrowse || !m_container)
                return;
            m_marksOwed = false;
            // The user has gone on meanwhile: the row he went to stays current.
            TDataSetCursorGuard keep(&cdsData);
            // Rows of unchecked items are removed first, walking backward so a deletion does not
            // shift rows still to be visited; then checked items lacking a row get one. FollowMark
            // does nothing for items already in step.
            for (int r = cdsData.RecordCount() - 1; r >= 0; --r)
                if (TVRNKItemBase* item = RowItem(cdsData.RowValue(r, fPKey).toInt()); item && !item->Checked)
                    FollowMark(item);
            for (int i = 0; i < m_container->ItemCount(); ++i)
                if (TVRNKItemBase* item = m_container->GetItem(i); item && item->Checked)
                    FollowMark(item);
        },
        Qt::QueuedConnection);
}

void TGridToolFrame::FollowMark(TVRNKItemBase* Item)
{
    const int row = RowOfItem(Item);
    if (Item->Checked && row < 0) {
        AddItemRow(Item);
        ApplyColumnEditors();
        UpdatePopupMenu();
    } else if (!Item->Checked && row >= 0) {
        // If the row cannot be made current, nothing is deleted.
        if (!cdsData.SetCurrentRow(row))
            return;
        cdsData.Delete();
        // The item's slot is nulled rather than erased, so other rows' keys stay valid;
        // RowKeyIndex returns the size when the item is absent, which the check skips.
        const int index = RowKeyIndex(Item);
        if (index < static_cast<int>(m_rowItems.size()))
            m_rowItems[static_cast<std::size_t>(index)] = nullptr;
        UpdatePopupMenu();
    }
}

int TGridToolFrame::RowKeyIndex(const TVRNKItemBase* Item) const
{
    return static_cast<int>(std::find(m_rowItems.begin(), m_rowItems.end(), Item) - m_rowItems.begin());
}

// ---------------------------------------------------------------- usefulness

void TGridToolFrame::CalcFields(TMemTable& ds)
{
    TField& usefull = ds.Field(m_usefullField);
    // Reset for each row, so after a Refresh it tells whether the last row calculated succeeded.
    LastCalcOK = false;
    try {
        // Binds the row's item so names in the formula resolve to that item's values.
        Provider->Item = RowItem(static_cast<int>(ds.Field(fPKey).AsInteger()));
        double value = 0;
        std::string errorText;
        int errorPos = 0;
        if (Parser.Calculate(value, errorText, errorPos)) {
            usefull.SetValue(value);
            LastCalcOK = true;
        } else {
            usefull.Clear();
        }
    } catch (...) {
        // A parameter that is no number fails the row quietly, like a formula error.
        usefull.Clear();
    }
    // Unbound afterwards, so GetValue fails outside a row calculation.
    Provider->Item = nullptr;
}

void TGridToolFrame::Recalculate()
{
    LastCalcOK = false;
    // The usefulness of a typed row is that of its values once they are in.
    if (!gridData->PostTypedRowOnTheWay())
        return;
    // The current formula text becomes the equation; Refresh then recomputes the calculated field
    // for every row.
    Parser.SetEquation(Bytes(edtFormula->currentText()));
    if (cdsData.Active())
        cdsData.Refresh();
    // The formula is remembered only when the last row calculated succeeded.
    if (LastCalcOK)
        AddFormulaToHistory();
}

void TGridToolFrame::SetHistoryItems(const QStringList& items)
{
    // The list changes under the text the user typed, which stays as it is.
    const QString text = edtFormula->currentText();
    edtFormula->clear();
    edtFormula->addItems(items);
    // With no item selected, the combo box keeps the restored typed text instead of showing an
    // entry.
    edtFormula->setCurrentIndex(-1);
    edtFormula->setEditText(text);
}

QStringList TGridToolFrame::HistoryItems() const
{
    QStringList items;
    for (int i = 0; i < edtFormula->count(); ++i)
        items << edtFormula->itemText(i);
    return items;
}

void TGridToolFrame::LoadFormulaHistory()
{
    QStringList items;
    // History is kept per set of selected parameters, under HistoryKey; with none selected the
    // list is empty.
    if (m_container && !m_container->SelectedParams.empty()) {
        std::vector<std::string> values;
        TAttribStorage(HistoryFileName()).ReadValues(HistoryKey(m_container->SelectedParams), values);
        for (const std::string& v : values)
            items << Text(v);
    }
    SetHistoryItems(items);
}

void TGridToolFrame::AddFormulaToHistory()
{
    QString formula = edtFormula->currentText();
    // Spaces are removed, so "a + b" and "a+b" count as one formula; an existing entry is matched
    // ignoring case.
    formula.remove(QLatin1Char(' '));
    QStringList items = HistoryItems();
    if (!m_container || m_container->SelectedParams.empty() || items.contains(formula, Qt::CaseInsensitive))
        return;
    // If the storage refuses the value, the shown list stays as it is.
    if (!TAttribStorage(HistoryFileName()).AddValue(HistoryKey(m_container->SelectedParams), Bytes(formula)))
        return;
    items.prepend(formula);
    // The newest formula goes first and the list is cut to the storage's limit.
    while (items.size() > TAttribStorage::MaxValues)
        items.removeLast();
    SetHistoryItems(items);
}

// ---------------------------------------------------------------- editing

bool TGridToolFrame::BeforePost(TMemTable& ds)
{
    // Rows the frame writes itself are not checked.
    if (m_filling)
        return true;
    TVRNKItemBase* section = RowItem(static_cast<int>(ds.Field(fPKey).AsInteger()));
    struct Change {
        std::string Name;
        std::string Value;
    };
    std::vector<Change> changes;
    // The texts of all fields, joined by line breaks, go with a refusal report.
    QStringList typed;
    for (int f = 0; f < ds.FieldCount(); ++f)
        typed << ds.Field(f).AsString();
    for (int f = 0; f < ds.FieldCount(); ++f) {
        TField& field = ds.Field(f);
        if (field.Tag != TagParam)
            continue;
        const std::string& name = m_fieldNames[static_cast<std::size_t>(f)];
        // Cell text is trimmed and the trimmed text is what the field keeps.
        const QString text = TrimBlanks(field.AsString());
        if (text != field.AsString())
            field.SetValue(text);
        // A row whose key maps to no item keeps no parameter values.
        if (!section) {
            field.Clear();
            continue;
        }
        // Cells the user left alone are not written: the section may have
        // changed elsewhere since the row was filled.
        const bool changed = f >= static_cast<int>(m_editStart.size()) || text != m_editStart[static_cast<std::size_t>(f)];
        if (!changed)
            continue;
        // A parameter the section lacks becomes a key of its own, checked as
        // the parameter grid checks a key the user adds.
        std::string key = name;
        if (!section->HasValue(name)) {
            TTypedText newKey = TypedNewKey(*section, Text(name));
            if (newKey.Problem)
                return m_rowEdit.Tell(TApplyResult::Refusal(*newKey.Problem), typed.join(QLatin1Char('\n'))).Ok();
            key = std::move(newKey.Bytes);
        }
        TTypedText checked = TypedValue(field.FieldName(), text);
        if (checked.Problem)
            return m_rowEdit.Tell(TApplyResult::Refusal(*checked.Problem), typed.join(QLatin1Char('\n'))).Ok();
        changes.push_back({std::move(key), std::move(checked.Bytes)});
    }
    // Changes are written only after every changed cell passed its checks, so a refusal leaves the
    // section untouched.
    for (const Change& c : changes)
        section->SetValue(c.Name, c.Value);
    m_rowEdit.Tell(TApplyResult::Done(), QString());
    return true;
}

void TGridToolFrame::AfterPost()
{
    if (m_filling)
        return;
    // The edit snapshot is dropped and listeners are told the data was modified.
    m_editStart.clear();
    emit OnModified(this);
}

int TGridToolFrame::Compare(int row1, int row2) const
{
    const int column = gridData->SortColumn();
    if (column < 0 || column >= cdsData.FieldCount())
        return 0;
    QString s1 = cdsData.RowDisplayText(row1, column);
    QString s2 = cdsData.RowDisplayText(row2, column);
    // For a descending column the operands are swapped, which reverses the order.
    if (gridData->ColumnSort(column) == TColumnSort::csDown)
        std::swap(s1, s2);
    // Display texts are compared as numbers or text, at the container's difficulty level, or 0
    // without a container.
    return CompareNumberOrText(s1, s2, m_container ? m_container->DifficultyLevel() : 0);
}

// ---------------------------------------------------------------- menu

void TGridToolFrame::UpdatePopupMenu()
{
    const TField* field = cdsData.Active() ? gridData->FocusedField() : nullptr;
    // A Tag above zero marks a parameter column, plain or derived; both can be added to the
    // formula or removed.
    const bool param = field && field->Tag > 0;
    mnuAddFormula->setEnabled(param);
    mnuDeleteParam->setEnabled(param);
    mnuDeleteParams->setEnabled(m_container && !m_container->SelectedParams.empty());
}

void TGridToolFrame::mnuAddFormulaClick()
{
    const TField* field = cdsData.Active() ? gridData->FocusedField() : nullptr;
    if (!field || field->Tag <= 0)
        return;
    // Appends the field name at the end of the formula text; e.g. "a+" and column cost give
    // "a+cost".
    edtFormula->setEditText(edtFormula->currentText() + field->FieldName());
}

void TGridToolFrame::mnuDeleteParamClick()
{
    const TField* field = cdsData.Active() ? gridData->FocusedField() : nullptr;
    if (!field || field->Tag <= 0 || !m_container)
        return;
    // Every selected entry with the parameter's stored spelling is removed, and LoadData rebuilds
    // the table without it.
    const std::string name = m_fieldNames[static_cast<std::size_t>(field->Index())];
    auto& params = m_container->SelectedParams;
    params.erase(std::remove(params.begin(), params.end(), name), params.end());
    LoadData(nullptr);
}

void TGridToolFrame::mnuDeleteParamsClick()
{
    if (!m_container)
        return;
    m_container->ClearSelectedParams();
    LoadData(nullptr);
}

// ---------------------------------------------------------------- export

void TGridToolFrame::btnExportClick()
{
    const std::optional<QString> chosen = ChooseCsvFile(this, true, U("Экспортировать из таблицы сравнения"), GameFolderOf(m_container));
    if (!chosen || chosen->isEmpty())
        return;
    // The chosen name is turned into the file system's 8-bit encoding for std::string file access.
    const std::string fileName = QFile::encodeName(*chosen).toStdString();
    bool written = false;
    try {
        written = ExportTo(fileName);
    } catch (const std::exception& e) {
        ShowError(U("Не удалось экспортировать таблицу в файл \"%1\":\n%2").arg(*chosen, MessageToUnicode(e.what())));
        return;
    }
    // The file is opened for viewing only when it was written; an error in doing so is shown.
    if (written)
        OpenInWordpad(fileName, [](const std::string& message) { ShowApplicationError(QString::fromUtf8(message)); });
}

bool TGridToolFrame::ExportTo(const std::string& fileName)
{
    // A typed row that does not post stops the export.
    if (!cdsData.Active() || !cdsData.CheckBrowseMode())
        return false;
    // The guard shows the hourglass and restores the table's cursor and buffer once the text is
    // built.
    auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&cdsData);
    std::optional<std::string> table;
    {
        // The numbers go out in the user's own notation, and the separators with them.
        DecimalSeparatorScope separator(UserDecimalSeparator);
        table = DataSetText(&cdsData, false, true, {});
    }
    if (!table)
        return false;
    // One write of the whole text, with no ".bak": a disk that fills up
    // leaves the old file whole.
    SaveWholeFile(fileName, std::string("Formula:") + UserListSeparator() + Bytes(edtFormula->currentText()) + "\r\n" + *table,
                  false);
    return true;
}

// ---------------------------------------------------------------- import

void TGridToolFrame::btnImportClick()
{
    const std::optional<QString> chosen = ChooseCsvFile(this, false, U("Импортировать в таблицу сравнения"), GameFolderOf(m_container));
    if (!chosen || chosen->isEmpty())
        return;
    ImportFrom(QFile::encodeName(*chosen).toStdString());
}

bool TGridToolFrame::ImportFrom(const std::string& fileName)
{
    if (!m_container)
        return false;
    THourGlass hourGlass;

    // The whole file is read and checked before anything changes.
    std::string content;
    {
        // A file that cannot be read is reported and nothing changes.
        std::ifstream in(fileName, std::ios::binary);
        if (in)
            content.assign(std::istreambuf_iterator<char>(in), {});
        if (!in || in.bad()) {
            ShowError(U("Не удалось прочитать файл \"%1\".").arg(QFile::decodeName(QByteArray::fromStdString(fileName))));
            return false;
        }
    }

    char separator;
    {
        // The list separator is taken under the user's decimal separator, as ExportTo writes it.
        DecimalSeparatorScope scope(UserDecimalSeparator);
        separator = TFormatLineCSV::ListSeparator();
    }
    const TComparisonImport import = ReadComparisonImport(*m_container, content, separator);
    // Every value the import would change is checked first; one bad value stops the whole import
    // and names its item.
    for (const TImportedValue& changed : ChangedValues(import))
        if (auto problem = LtxValueProblem(Text(*changed.Name), Text(*changed.Value))) {
            ShowError(U("Файл \"%1\" не импортирован: объект \"%2\".\n%3")
                          .arg(QFile::decodeName(QByteArray::fromStdString(fileName)), Text(changed.Item->Name()),
                               *problem));
            return false;
        }

    // After all checks pass, the values are applied, the formula is taken from the file (empty if
    // it has none), and the table is rebuilt and recalculated.
    ApplyComparisonImport(*m_container, import);
    edtFormula->setEditText(import.Formula ? Text(*import.Formula) : QString());
    LoadData(nullptr);
    Recalculate();
    // Listeners are told through OnCheckedChanged once the import is applied.
    emit OnCheckedChanged(this);
    return true;
}

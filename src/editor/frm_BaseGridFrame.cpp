/*
 * Shows the keys of one object's section, and those it inherits from its ancestors, as rows of an
 * in-memory table bound to a grid, and writes rows the user types back into the object. LoadData
 * fills the table through Refill, which walks the section and then its parents and adds each key
 * once; these appends run with m_internalPost set, so the table's hooks leave them alone. A typed
 * row is trimmed, checked and written into the object in BeforePost, then reported through
 * OnModified in AfterPost. ApplyRow lets SaveData and the Enter key push a typed row and learn
 * whether it was posted, dropped or refused. Three check boxes filter the rows or switch the name
 * column to a described form, and FormStorage keeps their state.
 */
#include "editor/frm_BaseGridFrame.h"

#include "editor/editorText.h"

#include "editor/typedText.h"

#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/cp1251.h"
#include "support/DataSetCursorGuard.h"
#include "support/ui/WrapLayout.h"
#include "support/ui/bandedRows.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/bkdbGridConfig.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

// Start of the storage section name; StoreSection appends the frame's object name, so frames with
// different names keep separate check-box states.
const char* const FrameStorageSectionPrefix = "RAzedezoDivoViriDoviZE";

namespace {

// True only for a value that holds a boolean true, so an unset or non-boolean cell reads as false.
bool AsFlag(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

}  // namespace

// ---------------------------------------------------------------- construction

TBaseGridFrame::TBaseGridFrame(QWidget* parent) : TChildFrame(parent), FormStorage(this)
{
    gridData = new TBK_dxDBGrid(this);
    gridData->setObjectName(QStringLiteral("gridData"));
    cbxImportant = new QCheckBox(U("Показать только важные параметры"), this);
    cbxImportant->setObjectName(QStringLiteral("cbxImportant"));
    cbxParentHide = new QCheckBox(U("Скрыть парамтеры родителя"), this);
    cbxParentHide->setObjectName(QStringLiteral("cbxParentHide"));
    cbxShowTitle = new QCheckBox(U("Показать описания параметров"), this);
    cbxShowTitle->setObjectName(QStringLiteral("cbxShowTitle"));

    // On a narrow page the boxes go to a second line rather than lose their captions.
    auto* boxes = new TWrapLayout;
    boxes->addWidget(cbxImportant);
    boxes->addWidget(cbxParentHide);
    boxes->addWidget(cbxShowTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gridData, 1);
    layout->addLayout(boxes);

    popGrid = new QMenu(this);
    popGrid->setObjectName(QStringLiteral("popGrid"));
    mnuAdd = popGrid->addAction(U("Добавать"));
    mnuDelete = popGrid->addAction(U("Наследовать/Удалить"));
    mnuUndo = popGrid->addAction(U("Откатить"));
    popGrid->addSeparator();
    mnuOpenSect = popGrid->addAction(U("Открыть секцию"));
    mnuMoveTo = popGrid->addAction(U("Перейти"));
    popGrid->addSeparator();
    mnuSelect = popGrid->addAction(U("Выбрать"));
    connect(mnuAdd, &QAction::triggered, this, [this] { mnuAddClick(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { mnuDeleteClick(); });
    connect(mnuUndo, &QAction::triggered, this, [this] { mnuUndoClick(); });
    connect(mnuOpenSect, &QAction::triggered, this, [this] { mnuOpenSectClick(); });
    connect(mnuMoveTo, &QAction::triggered, this, [this] { mnuMoveToClick(); });
    connect(mnuSelect, &QAction::triggered, this, [this] { mnuSelectClick(); });
    gridData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor is hidden and the menu states refreshed before the popup, so the enabled items
    // match the focused row and column at that moment.
    connect(gridData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        gridData->HideEditor();
        UpdateMenuStates();
        popGrid->popup(gridData->viewport()->mapToGlobal(at));
    });

    // Single-shot timer: each name keystroke restarts it, so the incremental search in tmKeyTimer
    // runs once after typing pauses for 500 ms.
    tmKey = new QTimer(this);
    tmKey->setObjectName(QStringLiteral("tmKey"));
    tmKey->setInterval(500);
    tmKey->setSingleShot(true);
    connect(tmKey, &QTimer::timeout, this, [this] { tmKeyTimer(); });

    // These box states are restored in LoadData and saved in SaveData.
    FormStorage.StoredProps = {QStringLiteral("cbxImportant.Checked"), QStringLiteral("cbxParentHide.Checked"),
                               QStringLiteral("cbxShowTitle.Checked")};

    // The fields must exist before the table is created, and the grid's default columns come from
    // the table before SetupColumns adjusts them by field index.
    CreateFields();
    cdsData.CreateDataSet();
    gridData->BkConfig().Auto = false;
    gridData->AutoSort = true;
    gridData->AllowInsert = true;
    gridData->AllowAppend = true;
    gridData->CreateDefaultColumns(&cdsData);
    gridData->SetDataSet(&cdsData);
    SetupColumns();

    // The name before editing is kept, so RowKey and BeforePost still know the old key when a user
    // row is renamed.
    cdsData.BeforeEdit = [this](TMemTable& ds) { m_oldName = ds.Field(fParamName).AsString(); };
    cdsData.AfterInsert = [this](TMemTable&) { AfterInsert(); };
    cdsData.BeforePost = [this](TMemTable& ds) { return BeforePost(ds); };
    cdsData.AfterPost = [this](TMemTable&) { AfterPost(); };
    // With descriptions on and one found for the key, the full name becomes "description (name)":
    // key speed described as Movement speed gives "Movement speed (speed)"; otherwise it is just
    // the name.
    cdsData.OnCalcFields = [this](TMemTable& ds) {
        const QString name = ds.Field(fParamName).AsString();
        QString full = name;
        if (cbxShowTitle->isChecked() && m_container) {
            const std::string description = m_container->ParamSets.GetDescription(Bytes(name), Kind);
            if (!description.empty())
                full = QStringLiteral("%1 (%2)").arg(Text(description), name);
        }
        ds.Field(fParamFullName).SetValue(full);
    };
    // User rows always pass; with the important box checked, keys not selected for this Kind are
    // hidden, and with the parent box checked, inherited rows are hidden.
    cdsData.OnFilterRecord = [this](TMemTable& ds) {
        if (ds.Field(fIsUser).AsBoolean())
            return true;
        if (cbxImportant->isChecked() && m_container &&
            !m_container->ParamSets.IsSelected(Bytes(ds.Field(fParamName).AsString()), Kind))
            return false;
        return !(cbxParentHide->isChecked() && ds.Field(fParented).AsBoolean());
    };

    connect(gridData, &TBK_dxDBGrid::TypedRowChanged, this, [this] { PendingMayHaveChanged(); });
    gridData->OnChangeNode = [this] { ChangeNode(); };
    gridData->OnChangeColumn = [this] { UpdateMenuStates(); };
    gridData->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) { KeyDown(key); };
    gridData->OnKeyPress = [this](QChar& key) { KeyPress(key); };
    gridData->OnDblClick = [this] { mnuSelectClick(); };
    // Custom sort order for AutoSort; see Compare.
    gridData->OnCompare = [this](int a, int b) { return Compare(a, b); };
    gridData->OnColumnButtonClick = [this](int column) {
        if (column == fParamValue)
            mnuUndoClick();
    };
    // Name cells are bold when the value is modified and underlined when the row is inherited; Row
    // < 0 is skipped, as it has no table row to read.
    gridData->OnCustomDrawCell = [this](TCustomDrawCell& cell) {
        BandRow(cell, palette());
        if ((cell.Column == fParamName || cell.Column == fParamFullName) && cell.Row >= 0) {
            cell.Font.setBold(AsFlag(cdsData.RowValue(cell.Row, fModified)));
            cell.Font.setUnderline(AsFlag(cdsData.RowValue(cell.Row, fParented)));
        }
    };

    // The boxes reshape the rows: a typed row goes in on the way first, and
    // a refused one keeps the rows, and the box, as they were.
    auto reshape = [this](QCheckBox* box, void (TBaseGridFrame::*change)()) {
        connect(box, &QCheckBox::toggled, this, [this, box, change] {
            if (gridData->PostTypedRowOnTheWay()) {
                (this->*change)();
                return;
            }
            // Blocked so that putting the box back does not fire this handler again.
            const QSignalBlocker blocker(box);
            box->setChecked(!box->isChecked());
        });
    };
    reshape(cbxImportant, &TBaseGridFrame::ApplyFilter);
    reshape(cbxParentHide, &TBaseGridFrame::ApplyFilter);
    reshape(cbxShowTitle, &TBaseGridFrame::ShowTitleClick);
    UpdateMenuStates();
}

TBaseGridFrame::~TBaseGridFrame()
{
    BeginDestroy();
    // The grid goes before the table it shows.
    gridData->SetDataSet(nullptr);
}

// ParamFullName is computed in OnCalcFields, ParamName holds the key itself, and the hidden
// booleans drive filtering, cell drawing and the menu states.
void TBaseGridFrame::CreateFields()
{
    cdsData.AddField(QStringLiteral("PKey"), TFieldType::ftInteger).Visible = false;
    TField& line = cdsData.AddField(QStringLiteral("LineNo"), TFieldType::ftInteger);
    line.DisplayLabel = U("No~Строки");
    line.ReadOnly = true;
    TField& full = cdsData.AddField(QStringLiteral("ParamFullName"), TFieldType::ftString, 100);
    full.DisplayLabel = U("Параметр");
    full.Calculated = true;
    cdsData.AddField(QStringLiteral("ParamValue"), TFieldType::ftString, 200).DisplayLabel = U("Значение");
    TField& orig = cdsData.AddField(QStringLiteral("OrigValue"), TFieldType::ftString, 200);
    orig.DisplayLabel = U("Первоначальное Значение~(Родительское Значение)");
    orig.ReadOnly = true;
    cdsData.AddField(QStringLiteral("Comment"), TFieldType::ftString, 200).DisplayLabel = U("Комментарий");
    cdsData.AddField(QStringLiteral("Modified"), TFieldType::ftBoolean).Visible = false;
    cdsData.AddField(QStringLiteral("Parented"), TFieldType::ftBoolean).Visible = false;
    cdsData.AddField(QStringLiteral("ParamName"), TFieldType::ftString, 50).DisplayLabel = U("Параметр");
    cdsData.AddField(QStringLiteral("IsUser"), TFieldType::ftBoolean).Visible = false;
}

void TBaseGridFrame::SetupColumns()
{
    // The full-name column stays hidden until descriptions are shown, names are editable only on
    // user rows, and the value column's button reverts the value via mnuUndoClick.
    gridData->SetColumnHeaderAlignment(fLineNo, Qt::AlignCenter);
    gridData->SetColumnVisible(fParamFullName, false);
    gridData->SetColumnDisableEditor(fParamName, true);
    gridData->SetColumnButton(fParamValue, true);
    // The name column stands after the line number, whichever field it shows.
    QHeaderView* header = gridData->horizontalHeader();
    header->moveSection(header->visualIndex(fParamName), header->visualIndex(fParamFullName));
    gridData->SetColumnSort(fLineNo, TColumnSort::csUp);
    // Room for at least two lines of header text.
    gridData->setMinimumHeight(gridData->horizontalHeader()->fontMetrics().height() * 2);
}

// ---------------------------------------------------------------- loading

void TBaseGridFrame::LoadData(TModelObject* Data)
{
    // A null Data keeps the current item and reloads it; Kind comes from the item only while it is
    // still 0.
    if (Data) {
        m_item = dynamic_cast<TVRNKItemBase*>(Data);
        if (Kind == 0 && m_item)
            Kind = m_item->GetKind();
    }
    Refill();
    StoreSection();
    FormStorage.RestoreFormPlacement();
    UpdateMenuStates();
}

bool TBaseGridFrame::SaveData(TModelObject* Data)
{
    if (Data)
        m_item = dynamic_cast<TVRNKItemBase*>(Data);
    // A refused row returns false before the section and placement are stored.
    if (!ApplyRow().Ok())
        return false;
    StoreSection();
    FormStorage.SaveFormPlacement();
    return true;
}

bool TBaseGridFrame::EditPending() const
{
    return gridData->TypedRow();
}

void TBaseGridFrame::StoreSection()
{
    FormStorage.IniSection = std::string(FrameStorageSectionPrefix) + objectName().toStdString();
}

// Rebuilds every row from m_item; PKey restarts at 1, and m_internalPost is cleared even when
// filling throws, so later user edits are not mistaken for internal ones.
void TBaseGridFrame::Refill()
{
    bool wasEmpty;
    {
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&cdsData, QStringLiteral("ParamName"));
        wasEmpty = cdsData.IsEmpty();
        cdsData.EmptyDataSet();
        m_internalPost = true;
        m_rowCounter = 0;
        std::vector<std::string> shown;
        try {
            if (m_item)
                AddSectionRows(m_item, shown);
        } catch (...) {
            m_internalPost = false;
            throw;
        }
        m_internalPost = false;
    }
    // Only a fill into an empty table focuses the first row, so a reload keeps the user's
    // position.
    if (wasEmpty && gridData->RowCount() > 0)
        gridData->SetFocusedRowIndex(0);
    gridData->BestFitColumns();
}

void TBaseGridFrame::AddSectionRows(TVRNKItemBase* Section, std::vector<std::string>& shown)
{
    // The section's own keys, then each ancestor's in the order values are
    // inherited; a key is shown once, from the first section that owns it.
    auto addOwn = [&](TVRNKItemBase& section) {
        for (int i = 0; i < section.ValueCount(); ++i) {
            const std::string& name = section.GetValueName(i);
            // shown stays sorted, so one lower_bound gives both the lookup and the insert point:
            // with shown {a, c}, key b points at c, is added, and goes in before c.
            auto at = std::lower_bound(shown.begin(), shown.end(), name);
            if (at != shown.end() && *at == name)
                continue;
            cdsData.Append();
            cdsData.Field(fPKey).SetValue(++m_rowCounter);
            FillRow(&section, name);
            cdsData.Field(fIsUser).SetValue(section.IsUserValueAt(i));
            cdsData.Post();
            shown.insert(at, name);
        }
    };
    addOwn(*Section);
    // Each ancestor the walk visits adds only keys not yet shown; Enter keeps the walk going.
    Section->WalkParents([&](TVRNKItemBase& parent) {
        addOwn(parent);
        return TVRNKItemBase::TWalk::Enter;
    });
}

void TBaseGridFrame::FillRow(TVRNKItemBase* Section, const std::string& Name)
{
    cdsData.Field(fParamName).SetValue(Text(Name));
    cdsData.Field(fParamValue).SetValue(Text(Section->GetValue(Name)));
    // The inherited value is added in parentheses: original 10 and inherited 5 give "10  (5)".
    QString orig = Text(Section->GetOriginalValue(Name));
    const std::string inherited = Section->GetInheritedValue(Name);
    if (!inherited.empty())
        orig = QStringLiteral("%1  (%2)").arg(orig, Text(inherited));
    cdsData.Field(fOrigValue).SetValue(orig);
    cdsData.Field(fComment).SetValue(Text(Section->GetComment(Name)));
    cdsData.Field(fModified).SetValue(Section->IsValueModified(Name));
    // Judged against the edited object, not Section: a row from an ancestor counts as inherited
    // unless the object has its own value for that key.
    const bool parented = !(m_item && m_item->HasOwnValue(Name));
    cdsData.Field(fParented).SetValue(parented);
    cdsData.Field(fLineNo).Clear();
    // A line number appears only for the object's own values with a positive line; other rows
    // leave it empty.
    if (!parented && Section->GetValueLine(Name) > 0)
        cdsData.Field(fLineNo).SetValue(Section->GetValueLine(Name));
}

// ---------------------------------------------------------------- filters

void TBaseGridFrame::ApplyFilter()
{
    // Filtering is turned off first, so turning it back on tests the rows against the boxes as
    // they are now; with both boxes clear it stays off and every row shows.
    cdsData.SetFiltered(false);
    if (cbxImportant->isChecked() || cbxParentHide->isChecked())
        cdsData.SetFiltered(true);
    gridData->BestFitColumns();
    UpdateMenuStates();
}

void TBaseGridFrame::ShowTitleClick()
{
    const bool titles = cbxShowTitle->isChecked();
    // Refresh recomputes the calculated full names for the new box state before the name columns
    // swap visibility.
    cdsData.Refresh();
    gridData->SetColumnVisible(fParamFullName, titles);
    gridData->SetColumnVisible(fParamName, !titles);
    // Focus on the column just hidden moves to the visible name column.
    if (gridData->FocusedColumn() == (titles ? fParamName : fParamFullName))
        gridData->SetFocusedColumn(NameColumn());
    gridData->BestFitColumns();
}

int TBaseGridFrame::NameColumn() const
{
    return cbxShowTitle->isChecked() ? fParamFullName : fParamName;
}

bool TBaseGridFrame::FocusedOnName() const
{
    const int column = gridData->FocusedColumn();
    return column == fParamName || column == fParamFullName;
}

// ---------------------------------------------------------------- rows

QString TBaseGridFrame::GetCurrentParamName() const
{
    if (!cdsData.Active() || cdsData.CurrentRow() < 0)
        return QString();
    // The key itself, whichever name column is shown.
    return cdsData.Field(fParamName).AsString();
}

void TBaseGridFrame::LocateParam(const QString& Name)
{
    if (Name.isEmpty())
        return;
    TLocateOptions options;
    options.CaseInsensitive = true;
    // A case-insensitive match on the whole key.
    cdsData.Locate(QStringLiteral("ParamName"), Name, options);
}

bool TBaseGridFrame::RowIsUser() const
{
    return cdsData.CurrentRow() >= 0 && cdsData.Field(fIsUser).AsBoolean();
}

// Insert gives no key yet, edit gives the name held before editing (the typed one may differ), and
// browse gives the current row's name.
std::string TBaseGridFrame::RowKey() const
{
    switch (cdsData.State()) {
    case TDataSetState::dsInsert:
        return std::string();
    case TDataSetState::dsEdit:
        return Bytes(m_oldName);
    default:
        return cdsData.CurrentRow() >= 0 ? Bytes(cdsData.Field(fParamName).AsString()) : std::string();
    }
}

void TBaseGridFrame::AfterInsert()
{
    // Rows added by Refill skip this; a user's new row is marked as the user's, gets the next
    // PKey, can have its name typed, and starts with no old name, so it renames nothing.
    if (m_internalPost)
        return;
    cdsData.Field(fIsUser).SetValue(true);
    cdsData.Field(fPKey).SetValue(++m_rowCounter);
    gridData->SetColumnDisableEditor(fParamName, false);
    m_oldName.clear();
}

// Returning false leaves the row unposted; a refusal is told through m_rowEdit together with the
// typed name, value and comment joined by newlines.
bool TBaseGridFrame::BeforePost(TMemTable& ds)
{
    if (m_internalPost)
        return true;
    const QString name = TrimBlanks(ds.Field(fParamName).AsString());
    const QString value = TrimBlanks(ds.Field(fParamValue).AsString());
    const QString comment = TrimBlanks(ds.Field(fComment).AsString());
    ds.Field(fParamName).SetValue(name);
    ds.Field(fParamValue).SetValue(value);
    ds.Field(fComment).SetValue(comment);

    // Only a new row left wholly empty goes without a word.
    if (ds.State() == TDataSetState::dsInsert && name.isEmpty() && value.isEmpty() && comment.isEmpty()) {
        ds.Cancel();
        return false;
    }
    const QString typed = QStringList{name, value, comment}.join(QLatin1Char('\n'));
    if (name.isEmpty())
        return RefuseRow(U("Параметр не может быть пустым."), typed);
    const bool isUser = ds.Field(fIsUser).AsBoolean();
    const std::string oldKey = Bytes(m_oldName);
    // A user row's name is a new key of the section (or the one it renames).
    const TTypedText keyText = !isUser ? TypedCp1251(name)
                             : m_item ? TypedNewKey(*m_item, name, oldKey)
                                      : TypedKey(name, TLtxGrammar::Config);
    const TTypedText texts[] = {keyText, TypedValue(name, value), TypedComment(name, comment)};
    for (const TTypedText& text : texts)
        if (text.Problem)
            return RefuseRow(*text.Problem, typed);
    // Without an object the row stays in the table only.
    if (!m_item)
        return true;

    const std::string& key = texts[0].Bytes;
    // A renamed user row leaves nothing under its old name.
    if (isUser && !oldKey.empty() && oldKey != key)
        m_item->DeleteValue(oldKey);
    m_item->SetComment(key, texts[2].Bytes);
    m_item->SetValue(key, texts[1].Bytes);
    // The row is filled again from the object, so it shows what was stored.
    FillRow(m_item, key);
    return true;
}

bool TBaseGridFrame::RefuseRow(const QString& reason, const QString& typed)
{
    // Kept for ApplyRow, which reports the same reason.
    m_rowRefusal = reason;
    m_rowEdit.Tell(TApplyResult::Refusal(reason), typed);
    return false;
}

// Not editing gives Nothing; otherwise CheckBrowseMode posts the row, and m_rowPosted, set in
// AfterPost, tells a real post from one that ended without it.
TApplyResult TBaseGridFrame::ApplyRow()
{
    const TDataSetState state = cdsData.State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
        return TApplyResult::Nothing();
    m_rowPosted = false;
    if (cdsData.CheckBrowseMode())
        return m_rowPosted ? TApplyResult::Done() : TApplyResult::Nothing();
    // A new row left empty is dropped, not refused.
    return cdsData.State() == TDataSetState::dsBrowse ? TApplyResult::Nothing() : TApplyResult::Refusal(m_rowRefusal);
}

void TBaseGridFrame::AfterPost()
{
    // Only user posts set m_rowPosted and report a change.
    if (m_internalPost)
        return;
    m_rowPosted = true;
    m_rowEdit.Tell(TApplyResult::Done(), QString());
    Modified();
    UpdateMenuStates();
}

void TBaseGridFrame::Modified()
{
    emit OnModified(this);
}

void TBaseGridFrame::ChangeNode()
{
    // Only a user row's name can be typed over.
    gridData->SetColumnDisableEditor(fParamName, !RowIsUser());
    UpdateMenuStates();
}

// ---------------------------------------------------------------- commands

void TBaseGridFrame::mnuAddClick()
{
    // When Append fails, nothing else happens.
    if (!cdsData.Append())
        return;
    gridData->setFocus();
    gridData->SetFocusedColumn(NameColumn());
    gridData->ShowEditor();
    UpdateMenuStates();
}

// A row being inserted is cancelled and an empty key returned, so callers stop; without an object
// there is no key either.
std::string TBaseGridFrame::CommandRowKey()
{
    gridData->HideEditor();
    if (cdsData.State() == TDataSetState::dsInsert) {
        // A row never posted has nothing in the section to change.
        cdsData.Cancel();
        UpdateMenuStates();
        return std::string();
    }
    return m_item ? RowKey() : std::string();
}

// Puts the row in edit with its name set to the key, ready for the caller's changes and post.
void TBaseGridFrame::EditRowAs(const std::string& key)
{
    if (cdsData.State() == TDataSetState::dsBrowse)
        cdsData.Edit();
    cdsData.Field(fParamName).SetValue(Text(key));
}

void TBaseGridFrame::mnuUndoClick()
{
    const std::string key = CommandRowKey();
    if (key.empty())
        return;
    EditRowAs(key);
    // The post that follows runs BeforePost as a user post, which writes the reverted value back
    // into the object and reports the change through AfterPost.
    m_item->RevertValue(key);
    cdsData.Field(fParamValue).SetValue(Text(m_item->GetValue(key)));
    cdsData.Post();
}

void TBaseGridFrame::mnuDeleteClick()
{
    const std::string key = CommandRowKey();
    if (key.empty())
        return;
    m_item->DeleteValue(key);
    // When the key still has a value after deleting, it comes from an ancestor, so the row is
    // filled again to show that value instead of being removed.
    if (!m_item->HasValue(key)) {
        cdsData.Delete();
    } else {
        // This post is internal, so AfterPost does not report it; Modified is called below for
        // both branches.
        m_internalPost = true;
        EditRowAs(key);
        FillRow(m_item, key);
        cdsData.Post();
        m_internalPost = false;
        LocateParam(Text(key));
    }
    Modified();
    UpdateMenuStates();
}

void TBaseGridFrame::mnuOpenSectClick()
{
    if (!OnOpenSection || cdsData.CurrentRow() < 0)
        return;
    const QString value = cdsData.Field(fParamValue).AsString();
    // The handler answers whether it found the section; if not, a warning names the value.
    if (!OnOpenSection(this, value))
        MessageDlg(U("Секция \"%1\" не найдена.").arg(value), mtWarning, mbOKOnly);
}

void TBaseGridFrame::mnuMoveToClick()
{
    if (!OnMoveTo || cdsData.CurrentRow() < 0)
        return;
    // The value is the target when the value column has focus, otherwise the row's name.
    const QString text = cdsData.Field(gridData->FocusedColumn() == fParamValue ? fParamValue : fParamName).AsString();
    if (!OnMoveTo(this, text))
        MessageDlg(U("Секция \"%1\" не найдена в дереве.").arg(text), mtWarning, mbOKOnly);
}

void TBaseGridFrame::mnuSelectClick()
{
    if (!m_container || cdsData.CurrentRow() < 0)
        return;
    const QString name = cdsData.Field(fParamName).AsString();
    if (!name.isEmpty())
        m_container->SelectParam(Bytes(name));
}

void TBaseGridFrame::UpdateMenuStates()
{
    const bool row = cdsData.Active() && cdsData.CurrentRow() >= 0;
    const bool hasName = row && !cdsData.Field(fParamName).AsString().isEmpty();
    const bool parented = row && cdsData.Field(fParented).AsBoolean();
    mnuUndo->setEnabled(hasName);
    mnuSelect->setEnabled(hasName);
    // Inherited rows cannot be deleted, as the object has nothing of its own to delete, but a row
    // being inserted can, and deleting just cancels it.
    mnuDelete->setEnabled((hasName && !parented) || cdsData.State() == TDataSetState::dsInsert);
    mnuOpenSect->setEnabled(row && !cdsData.Field(fParamValue).AsString().isEmpty());
    const int column = gridData->FocusedColumn();
    mnuMoveTo->setEnabled(column == fParamValue || column == fParamName || column == fParamFullName);
    mnuAdd->setEnabled(true);
}

// ---------------------------------------------------------------- keys and sorting

void TBaseGridFrame::KeyDown(int& key)
{
    // The result is not needed here, as a refusal is already told through m_rowEdit.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        (void)ApplyRow();
}

void TBaseGridFrame::KeyPress(QChar& key)
{
    // Typing outside the name columns clears the search text.
    if (!FocusedOnName()) {
        m_searchBuffer.clear();
        return;
    }
    switch (key.unicode()) {
    // Backspace, tab, line feed, carriage return and escape add nothing to the search and leave it
    // as it is.
    case 8:
    case 9:
    case 10:
    case 13:
    case 27:
        return;
    default:
        m_searchBuffer += key;
        tmKey->start();
    }
}

void TBaseGridFrame::tmKeyTimer()
{
    tmKey->stop();
    // Searching only in browse mode keeps a row being typed from being moved off; typing sp
    // quickly finds the first key beginning with sp, in any case.
    if (cdsData.State() == TDataSetState::dsBrowse && !m_searchBuffer.isEmpty()) {
        TLocateOptions options;
        options.CaseInsensitive = true;
        options.PartialKey = true;
        cdsData.Locate(QStringLiteral("ParamName"), m_searchBuffer, options);
    }
    m_searchBuffer.clear();
}

int TBaseGridFrame::Compare(int row1, int row2) const
{
    // Line numbers compare as numbers; a row with none counts as 999999, so row 3 against an empty
    // line gives -1 and the numbered row comes first.
    const int column = gridData->SortColumn();
    if (column == fLineNo) {
        auto line = [this](int row) {
            bool ok = false;
            const int n = cdsData.RowText(row, fLineNo).toInt(&ok);
            return ok ? n : 999999;
        };
        const int a = line(row1);
        const int b = line(row2);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // No sort column leaves every pair equal.
    if (column < 0)
        return 0;
    // Other columns compare their shown text case-insensitively, negated for a descending sort.
    const int c = cdsData.RowDisplayText(row1, column).compare(cdsData.RowDisplayText(row2, column), Qt::CaseInsensitive);
    return gridData->ColumnSort(column) == TColumnSort::csDown ? -c : c;
}

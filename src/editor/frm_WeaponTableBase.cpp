/*
 * Shared machinery of the weapon tables. It builds an in-memory dataset with one row per balance
 * shot and one column per checked target section, has the subclass compute each target cell, and
 * writes edits back to the sections. LoadData rebuilds everything. Reload first saves, which posts
 * a typed row and commits the panel, and rebuilds only if that save succeeds. Edits arrive in two
 * ways: value cells, which BeforePost checks and writes, and a floating panel, which
 * ApplyCellEditor writes whole or not at all before recalculating every row. A rebuild that a
 * pending edit blocks is recorded in m_rebuildOwed and is run once no edit is pending.
 */
#include "editor/frm_WeaponTableBase.h"

#include "editor/editorText.h"

#include "editor/frm_BaseGridFrame.h"
#include "editor/typedText.h"
#include "editor/sectionText.h"
#include "editor/sortText.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/numText.h"
#include "support/Cursrmn.h"
#include "support/DataSetCursorGuard.h"
#include "support/ui/bandedRows.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/bkdbGridConfig.h"
#include "support/ui/dlg_message.h"

#include <QGridLayout>
#include <QFrame>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The value columns, in the order of the edit's start texts.
const struct {
    // Field is the dataset column name. The entry's index in this array is also its index into
    // m_editStart.
    const char* Field;
    TShotValue Value;
} ValueFields[3] = {{"hit_power", TShotValue::HitPower}, {"k_hit", TShotValue::KHit}, {"k_ap", TShotValue::KAp}};

// The names a target column never takes, so that a section of such a name
// cannot stand in for a fixed field.
const char* const FixedFieldNames[] = {"PKEY",    "ItemName", "fld_wpitem", "fld_ammoitem",
                                       "hit_power", "k_hit",  "k_ap",       "fld_NoOutfit"};

}  // namespace

// ---------------------------------------------------------------- helpers

QString TWeaponTableBase::StripPercent(const QString& text)
{
    // Cuts the text at its first '%', so "45.5%" becomes "45.5". A text without '%' comes back
    // unchanged. Number parsing and sorting use it.
    const int at = text.indexOf(QLatin1Char('%'));
    return at < 0 ? text : text.left(at);
}

namespace {

// Why a value has nowhere to go in its target; nullopt when it was written.
std::optional<QString> WriteRefusal(const QString& what, const TBalanceTarget& target, TValueWrite write)
{
    const QString section = Text(target.SectionName);
    const QString key = Text(target.Key);
    switch (write) {
    case TValueWrite::Written:
        return std::nullopt;
    case TValueWrite::NoSection:
        return U("Значение \"%1\" не записано: нет секции \"%2\".").arg(what, section);
    case TValueWrite::NoKey:
        // BoneArmor and BoneHitScale targets get their own messages; a plain Value target falls to
        // the generic message at the end.
        break;
    }
    switch (target.Kind) {
    case TBalanceTarget::TKind::BoneArmor:
        return U("Броня не записана: ни у секции \"%1\", ни у её прямых родителей нет параметра части тела "
                 "\"%2\", а новый параметр здесь не создаётся.")
            .arg(section, key);
    case TBalanceTarget::TKind::BoneHitScale:
        return U("Уязвимость не записана: у секции \"%1\" нет ни параметра части тела \"%2\", ни \"default\", "
                 "а новый параметр здесь не создаётся.")
            .arg(section, key);
    case TBalanceTarget::TKind::Value:
        break;
    }
    return U("Значение \"%1\" не записано: у секции \"%2\" нет параметра \"%3\".").arg(what, section, key);
}

}  // namespace

QString TWeaponTableBase::TPanelField::Name() const
{
    // When ValueName is empty, the field's label caption names the value in messages. LoadData
    // sets the first field's label to the body-part mask, so that field's messages name the chosen
    // part.
    return ValueName.isEmpty() ? Label->text() : ValueName;
}

TTypedText TWeaponTableBase::CheckTypedValue(const QString& what, const TBalanceTarget& target, const QString& text)
{
    // The text's conversion is checked first. Only a text that converts cleanly is then checked
    // against its target, so a malformed number is reported before a missing section or key.
    TTypedText typed = TypedValue(what, text);
    if (!typed.Problem)
        typed.Problem = WriteRefusal(what, target, CanWriteBalance(target, typed.Bytes));
    return typed;
}

// ---------------------------------------------------------------- construction

TWeaponTableBase::TWeaponTableBase(QWidget* parent, const QString& componentName, const TBodyPartMask* masks,
                                   int maskCount)
    : TChildFrame(parent), FormStorage(this), m_masks(masks), m_maskCount(maskCount)
{
    // StoreSection also uses this name as the suffix of the settings section, so each table keeps
    // its own placement and coefficient.
    setObjectName(componentName);

    Label1 = new QLabel(U("Поражаемая часть тела:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbxBodyPart = new QComboBox(this);
    cbxBodyPart->setObjectName(QStringLiteral("cbxBodyPart"));
    // The combo gets one item per mask, in array order, so the combo index is the index into
    // m_masks that BodyPartMask reads.
    for (int i = 0; i < maskCount; ++i)
        cbxBodyPart->addItem(Text(masks[i].Caption));
    cbxBodyPart->setCurrentIndex(0);
    Label1->setBuddy(cbxBodyPart);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    gridData = new TBK_dxDBGrid(this);
    gridData->setObjectName(QStringLiteral("gridData"));
    gridData->BkConfig().Auto = false;
    gridData->AutoSort = true;
    gridData->AllowInsert = false;
    gridData->AllowAppend = false;

    cbxShowTitle = new QCheckBox(U("Показать описания оружия и патронов"), this);
    cbxShowTitle->setObjectName(QStringLiteral("cbxShowTitle"));
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(16, 16);
    Shape1->setAutoFillBackground(true);
    QPalette red = Shape1->palette();
    red.setColor(QPalette::Window, Qt::red);
    Shape1->setPalette(red);
    Label2 = new QLabel(U("Убит одним выстрелом"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(U("Коэфф. урона оружия:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The box starts at 1.0. Its text is a stored property, so RestoreFormPlacement can replace
    // this with the saved value.
    edtKH = new QLineEdit(QStringLiteral("1.0"), this);
    edtKH->setObjectName(QStringLiteral("edtKH"));
    edtKH->setMaximumWidth(80);
    Label3->setBuddy(edtKH);
    Label4 = new QLabel(QStringLiteral("* hit_power * k_hit"), this);
    Label4->setObjectName(QStringLiteral("Label4"));

    // The caption above the list, so that the list keeps its widest body part
    // whole down to the window's smallest size.
    auto* part = new QVBoxLayout;
    part->setSpacing(0);
    part->addWidget(Label1);
    part->addWidget(cbxBodyPart);
    auto* top = new QHBoxLayout;
    top->addLayout(part);
    top->addWidget(Panel1);
    top->addStretch();
    // Two rows, so that the page keeps every caption whole down to the
    // window's smallest size.
    auto* bottom = new QVBoxLayout;
    auto* legend = new QHBoxLayout;
    legend->addWidget(cbxShowTitle);
    legend->addSpacing(16);
    legend->addWidget(Shape1);
    legend->addWidget(Label2);
    legend->addStretch();
    auto* coefficient = new QHBoxLayout;
    coefficient->addWidget(Label3);
    coefficient->addWidget(edtKH);
    coefficient->addWidget(Label4);
    coefficient->addStretch();
    bottom->addLayout(legend);
    bottom->addLayout(coefficient);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(gridData, 1);
    layout->addLayout(bottom);

    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    mnuEdit = popMenu->addAction(U("Редактировать"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    nmuGoto = popMenu->addAction(U("Перейти"));
    nmuGoto->setObjectName(QStringLiteral("nmuGoto"));
    connect(mnuEdit, &QAction::triggered, this, [this] { mnuEditClick(); });
    connect(nmuGoto, &QAction::triggered, this, [this] { nmuGotoClick(); });
    gridData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateMenu();
        popMenu->popup(gridData->viewport()->mapToGlobal(at));
    });

    FormStorage.StoredProps = {QStringLiteral("edtKH.Text")};

    // BeforeEdit records the three value texts as they were before editing, so BeforePost writes
    // only the values the user changed. A column that does not exist, such as k_ap when HasKAp is
    // false, is recorded as an empty text.
    cdsData.BeforeEdit = [this](TMemTable& ds) {
        for (int i = 0; i < 3; ++i) {
            TField* f = ds.FindField(QString::fromLatin1(ValueFields[i].Field));
            m_editStart[i] = f ? f->AsString() : QString();
        }
    };
    cdsData.BeforePost = [this](TMemTable& ds) { return BeforePost(ds); };
    cdsData.AfterPost = [this](TMemTable&) { AfterPost(); };

    // The grid's hooks route sorting, edit permission, drawing, column changes, keys and double
    // clicks to this frame's handlers.
    gridData->OnCompare = [this](int a, int b) { return gridDataCompare(a, b); };
    gridData->OnCanEditCell = [this](int row, int column) { return CanEditCell(row, column); };
    gridData->OnCustomDrawCell = [this](TCustomDrawCell& cell) { gridDataCustomDrawCell(cell); };
    gridData->OnChangeColumn = [this] { ChangeColumn(); };
    gridData->OnChangeNode = [this] { UpdateMenu(); };
    gridData->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) { KeyDown(key); };
    gridData->OnDblClick = [this] { ShowCellEditor(); };
    // Once the grid no longer holds a typed row, any rebuild owed while it did is started.
    connect(gridData, &TBK_dxDBGrid::TypedRowChanged, this, [this] {
        PendingMayHaveChanged();
        if (!gridData->TypedRow())
            RebuildIfOwed();
    });
    // The panel floats over the grid and is tied to m_panelCell. Every change that can move that
    // cell on screen repositions the panel.
    auto follow = [this] { FollowPanelCell(); };
    connect(gridData->model(), &QAbstractItemModel::layoutChanged, this, follow);
    connect(gridData->model(), &QAbstractItemModel::modelReset, this, follow);
    connect(gridData->model(), &QAbstractItemModel::rowsInserted, this, follow);
    connect(gridData->model(), &QAbstractItemModel::rowsRemoved, this, follow);
    connect(gridData->horizontalHeader(), &QHeaderView::sectionResized, this, follow);
    connect(gridData->horizontalHeader(), &QHeaderView::sectionMoved, this, follow);
    connect(gridData->verticalHeader(), &QHeaderView::sectionResized, this, follow);
    connect(gridData->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(gridData->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    // The viewport's event filter also catches resizes and moves, which the signals above do not
    // report.
    gridData->viewport()->installEventFilter(this);

    connect(cbxShowTitle, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(cbxBodyPart, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    // Leaving the coefficient rebuilds the table only when it was changed.
    connect(edtKH, &QLineEdit::editingFinished, this, [this] {
        // Comparing with the text of the last build keeps a focus change with no real edit from
        // rebuilding the table.
        if (edtKH->text() != m_builtKH)
            Reload();
    });
    UpdateMenu();
}

TWeaponTableBase::~TWeaponTableBase()
{
    // A focused coefficient box no longer reports its edit finished once this has run.
    BeginDestroy();
    // The grid goes before the table it shows.
    gridData->SetDataSet(nullptr);
}

std::uint8_t TWeaponTableBase::DifficultyLevel() const
{
    return m_container ? m_container->DifficultyLevel() : 0;
}

bool TWeaponTableBase::ConfigsLayout() const
{
    return m_container && m_container->ConfigsLayout();
}

void TWeaponTableBase::StoreSection()
{
    // The settings section is the frame prefix followed by the object name.
    FormStorage.IniSection = std::string(FrameStorageSectionPrefix) + objectName().toStdString();
}

std::string TWeaponTableBase::BodyPartMask() const
{
    const int i = cbxBodyPart->currentIndex();
    // An index outside the masks, such as -1 from an empty combo, gives an empty mask.
    return i >= 0 && i < m_maskCount ? m_masks[i].Mask : "";
}

QString TWeaponTableBase::GetBoneHitScale(const TVRNKItemBase* DamageSection) const
{
    return Text(DamageScaleText(DamageSection, BodyPartMask()));
}

// ---------------------------------------------------------------- loading

void TWeaponTableBase::LoadData(TModelObject* Data)
{
    TChildFrame::LoadData(Data);
    // With no container after the base load there is nothing to build, and the current table is
    // left as it is.
    if (!m_container)
        return;
    THourGlass hourGlass;
    // A full rebuild settles any rebuild that was owed.
    m_rebuildOwed = false;
    // The panel belongs to a cell of the table being replaced.
    if (QWidget* panel = EditPanel())
        panel->hide();
    PendingMayHaveChanged();
    StoreSection();
    FormStorage.RestoreFormPlacement();
    // The state recorded here is what ShowBuiltState restores when a later Reload is refused.
    m_builtPart = cbxBodyPart->currentIndex();
    m_builtShowTitle = cbxShowTitle->isChecked();
    m_builtKH = edtKH->text();
    if (!m_panelFields.empty())
        m_panelFields.front().Label->setText(QString::fromLatin1(BodyPartMask().c_str()));
    // Cached factors belong to the old columns and body part. They are dropped before BuildFields
    // recalculates every row.
    ClearCache();
    // The grid lets go of the dataset before it is closed and its fields are replaced. It gets the
    // dataset back once the new columns are set up.
    gridData->SetDataSet(nullptr);
    cdsData.Close();
    BuildFields();
    gridData->DestroyColumns();
    gridData->CreateDefaultColumns(&cdsData);
    SetupColumns();
    gridData->SetDataSet(&cdsData);
    if (gridData->RowCount() > 0)
        gridData->SetFocusedRowIndex(0);
    // Sets the focused column's editor state and the menu for the new layout.
    ChangeColumn();
}

bool TWeaponTableBase::SaveData(TModelObject* Data)
{
    bool ok = TChildFrame::SaveData(Data);
    // The base save runs first, but a panel text that cannot be committed fails the whole save,
    // whatever the base returned.
    if (!CommitPanel())
        return false;
    if (cdsData.Active()) {
        // The cell editor is closed so that its text is in the row before CheckBrowseMode posts
        // it. A refused post fails the save.
        gridData->HideEditor();
        if (!cdsData.CheckBrowseMode())
            return false;
    }
    StoreSection();
    FormStorage.SaveFormPlacement();
    return ok;
}

void TWeaponTableBase::ItemChanged(TVRNKItemBase* Section)
{
    // Only sections that supply rows or target columns can change this table.
    if (!Section || !(IsBalanceRowSection(*Section) || IsTargetSection(*Section)))
        return;
    // The tree keeps the new mark; the table follows it once it can. A text
    // still in the panel is applied as the focus leaves it for the tree: the
    // rebuild waits for it rather than refuse it once more, and the focus
    // stays where the user put it, or the panel would take the grid for the
    // cell the user went to and tell its refusal again.
    if (PanelPending()) {
        m_rebuildOwed = true;
        return;
    }
    // A typed row is posted on the way; refused, it keeps the user and the old rows.
    const TRefusalFocus refusalFocus;
    if (!Reload()) {
        m_rebuildOwed = true;
        if (gridData->TypedRow())
            refusalFocus.ReturnTo(gridData);
    }
}

void TWeaponTableBase::RebuildIfOwed()
{
    if (m_rebuildOwed)
        QMetaObject::invokeMethod(this, [this] { if (m_rebuildOwed) (void)Reload(); }, Qt::QueuedConnection);
}

bool TWeaponTableBase::Reload()
{
    bool saved;
    {
        // Every rebuild follows a mark, a box or a coefficient: what is typed
        // is applied on the way there.
        TApplyOnTheWay onTheWay;
        saved = SaveData(nullptr);
    }
    if (!saved) {
        // The columns, captions and the panel's sections stay those of the old build.
        ShowBuiltState();
        return false;
    }
    // Rebuilds with the body part, titles box and coefficient the controls now hold.
    LoadData(nullptr);
    return true;
}

void TWeaponTableBase::ShowBuiltState()
{
    // The blocker stops the restored body part from emitting currentIndexChanged, which would call
    // Reload again. setChecked emits no clicked signal and setText emits no editingFinished, so
    // the other two controls need no blocker.
    const QSignalBlocker blocker(cbxBodyPart);
    cbxBodyPart->setCurrentIndex(m_builtPart);
    cbxShowTitle->setChecked(m_builtShowTitle);
    edtKH->setText(m_builtKH);
}

void TWeaponTableBase::BuildFields()
{
    // Generated column names restart at fld_of@1 on each build.
    LongNameCount = 0;
    TargetSections.clear();
    cdsData.ClearFields();
    // PKEY numbers the rows, fld_wpitem holds the shot's index into m_shots, and fld_ammoitem
    // holds a grenade's code.
    cdsData.AddField(QStringLiteral("PKEY"), TFieldType::ftInteger).Visible = false;
    cdsData.AddField(QStringLiteral("ItemName"), TFieldType::ftString, 200).DisplayLabel = U("Оружие/Патрон");
    cdsData.AddField(QStringLiteral("fld_wpitem"), TFieldType::ftInteger).Visible = false;
    cdsData.AddField(QStringLiteral("fld_ammoitem"), TFieldType::ftInteger).Visible = false;
    // Value columns are tagged tagValue, which SetupColumns, ChangeColumn, UpdateMenu and
    // CanEditCell use to allow editing. Target columns are tagged tagTarget.
    auto value = [this](const char* name, const char* label) {
        TField& f = cdsData.AddField(QString::fromLatin1(name), TFieldType::ftString, 50);
        f.DisplayLabel = U(label).arg(QString::fromLatin1(name));
        f.Tag = tagValue;
    };
    value("hit_power", "Урон оружия~(%1)");
    value("k_hit", "Урон патрона~(%1)");
    if (HasKAp())
        value("k_ap", "Бронебойность~патрона (%1)");
    for (int i = 0; i < m_container->ItemCount(); ++i) {
        TVRNKItemBase* section = m_container->GetItem(i);
        // Only checked sections that the subclass accepts as targets become columns, in container
        // order.
        if (!section->Checked || !IsTargetSection(*section))
            continue;
        const QString name = MakeFieldName(*section);
        TField& f = cdsData.AddField(name, TFieldType::ftString, 50);
        // Every " (" in the caption becomes "~(", the same joint the value column labels use.
        f.DisplayLabel = GetItemTitle(section, true).replace(QStringLiteral(" ("), QStringLiteral("~("),
                                                             Qt::CaseInsensitive);
        f.Tag = tagTarget;
        // Maps the column name, generated or not, back to its section for FieldSection.
        TargetSections[name] = section;
    }
    AddTrailingFields();
    // The dataset is created with all its columns before any row is filled, because each row
    // computes into the target columns.
    cdsData.CreateDataSet();
    FillRows();
}

QString TWeaponTableBase::MakeFieldName(const TVRNKItemBase& Section)
{
    const QString name = Text(Section.Name());
    // A section name is used as is unless it has 32 or more characters, is already a column, or
    // equals a fixed field ignoring case. Otherwise the next free fld_of@N is used. Example: a
    // section named "K_HIT" matches "k_hit", so on a build with no earlier generated name it
    // becomes fld_of@1.
    bool taken = name.size() >= 32 || cdsData.FindField(name) != nullptr;
    for (const char* fixed : FixedFieldNames)
        taken = taken || name.compare(QString::fromLatin1(fixed), Qt::CaseInsensitive) == 0;
    if (!taken)
        return name;
    QString generated;
    do
        generated = QStringLiteral("fld_of@%1").arg(++LongNameCount);
    while (cdsData.FindField(generated));
    return generated;
}

TVRNKItemBase* TWeaponTableBase::FieldSection(const QString& FieldName) const
{
    auto it = TargetSections.find(FieldName);
    // Returns null for fixed columns and for names this build did not create.
    return it == TargetSections.end() ? nullptr : it->second;
}

QString TWeaponTableBase::FieldNameToSection(const QString& FieldName) const
{
    const TVRNKItemBase* section = FieldSection(FieldName);
    // Falls back to the column name, so a fixed column's name passes through unchanged.
    return section ? Text(section->Name()) : FieldName;
}

QString TWeaponTableBase::GetItemTitle(const TVRNKItemBase* Section, bool WithId) const
{
    // With an id, the caption is SectionCaption's. Without one, it is the dictionary title, or the
    // section name when the title is empty.
    if (WithId)
        return Text(SectionCaption(*Section, m_dictionary));
    const std::string title = SectionTitle(*Section, m_dictionary);
    return Text(title.empty() ? Section->Name() : title);
}

void TWeaponTableBase::AppendRowName(TVRNKItemBase* first, const QString& second)
{
    // The titles box chooses between the weapon's dictionary title and its section name. The
    // second part of the row name comes from the caller.
    const QString head = cbxShowTitle->isChecked() ? GetItemTitle(first, false) : Text(first->Name());
    cdsData.Append();
    // Neither BuildFields nor FillRows resets RowCounter, so PKEY values keep rising across
    // rebuilds.
    cdsData.FieldByName(QStringLiteral("PKEY")).SetValue(++RowCounter);
    cdsData.FieldByName(QStringLiteral("ItemName")).SetValue(head + QStringLiteral(" / ") + second);
}

void TWeaponTableBase::FillRowValues(const TBalanceShot& shot)
{
    // Only value columns that exist are filled; k_ap is absent when HasKAp is false.
    for (const auto& v : ValueFields)
        if (TField* f = cdsData.FindField(QString::fromLatin1(v.Field)))
            f->SetValue(Text(ShotValueText(shot, v.Value)));
}

void TWeaponTableBase::FillRows()
{
    // Filling stays true for the whole fill, so BeforePost and AfterPost write nothing back for
    // the generated rows. The rollback restores the old value on any exit.
    const QScopedValueRollback filling(Filling, true);
    // m_shots is replaced here. Because fld_wpitem indexes into it, rows and shots stay matched
    // only within one build.
    m_shots = BalanceShots(*m_container);
    for (size_t i = 0; i < m_shots.size(); ++i) {
        const TBalanceShot& shot = m_shots[i];
        if (shot.IsGrenade())
            AppendRowName(shot.Weapon, QString::fromLatin1(shot.GrenadeKey));
        else
            AppendRowName(shot.Weapon,
                          cbxShowTitle->isChecked() ? GetItemTitle(shot.Ammo, false) : Text(shot.Ammo->Name()));
        // The row refers to its shot by index; fld_ammoitem holds a grenade's
        // key code, which nothing reads back.
        cdsData.FieldByName(QStringLiteral("fld_wpitem")).SetValue(static_cast<qint64>(i));
        cdsData.FieldByName(QStringLiteral("fld_ammoitem")).SetValue(shot.GrenadeCode);
        FillRowValues(shot);
        // CalcRow runs after fld_wpitem is set, because the subclass finds the row's shot through
        // RowShot.
        CalcRow();
        cdsData.Post();
    }
}

void TWeaponTableBase::SetupColumns()
{
    for (int c = 0; c < gridData->ColumnCount(); ++c) {
        gridData->SetColumnHeaderAlignment(c, Qt::AlignCenter);
        // A header wider than the usual width gets what it needs to be read whole.
        gridData->SetColumnWidth(c, std::max(100, gridData->CaptionWidth(gridData->ColumnCaption(c))));
        TField* f = gridData->ColumnField(c);
        // Only value columns take typed text.
        gridData->SetColumnDisableEditor(c, !f || f->Tag != tagValue);
    }
    const int name = gridData->ColumnIndex(QStringLiteral("ItemName"));
    if (name >= 0) {
        // ItemName then gets a fixed 150 pixels and no editor, whatever the loop gave it.
        gridData->SetColumnWidth(name, 150);
        gridData->SetColumnDisableEditor(name, true);
    }
}

// ---------------------------------------------------------------- computing

void TWeaponTableBase::CalcRow()
{
    // Only target columns are computed, each by the subclass from the current record.
    for (int i = 0; i < cdsData.FieldCount(); ++i)
        if (cdsData.Field(i).Tag == tagTarget)
            CalcColumn(cdsData.Field(i));
}

void TWeaponTableBase::CachePut(const QString& Key, float Value)
{
    // Keys are lower-cased, so "Name_IM" and "name_im" are the same entry. emplace keeps the first
    // value put under a key until the cache is cleared.
    m_cache.emplace(Key.toLower().toStdString(), Value);
}

bool TWeaponTableBase::CacheGet(const QString& Key, float& Value) const
{
    auto it = m_cache.find(Key.toLower().toStdString());
    if (it == m_cache.end())
        return false;
    Value = it->second;
    return true;
}

float TWeaponTableBase::KhFactor() const
{
    // Reads the box's current text on every call, not the text recorded at the last build.
    return DamageCoefficient(Bytes(edtKH->text()));
}

const TBalanceShot* TWeaponTableBase::RowShot() const
{
    const TField& f = cdsData.FieldByName(QStringLiteral("fld_wpitem"));
    // Gives the current record's shot. It is null when the field is empty or the index lies
    // outside m_shots.
    return f.IsNull() ? nullptr : ShotAt(f.AsInteger());
}

const TBalanceShot* TWeaponTableBase::ShotAt(qint64 i) const
{
    return i >= 0 && i < static_cast<qint64>(m_shots.size()) ? &m_shots[static_cast<size_t>(i)] : nullptr;
}

// A value cell takes text only where the row's shot has that value: a
// grenade has no cartridge, so its k_hit and k_ap cells open no editor.
bool TWeaponTableBase::CanEditCell(int tableRow, int column) const
{
    const TField* f = gridData->ColumnField(column);
    // Anything other than a value cell in a valid row is left to the grid's other rules by
    // returning true.
    if (!f || f->Tag != tagValue || tableRow < 0 || tableRow >= cdsData.RecordCount())
        return true;
    // Reads the shot index from the asked-for table row rather than the current record, because
    // the grid can ask about any row.
    const QVariant& i = cdsData.RowValue(tableRow, cdsData.FieldByName(QStringLiteral("fld_wpitem")).Index());
    const TBalanceShot* shot = i.isNull() ? nullptr : ShotAt(i.toLongLong());
    if (!shot)
        return true;
    for (const auto& v : ValueFields)
        if (f->FieldName() == QLatin1String(v.Field))
            return ShotValueRef(*shot, v.Value).Section != nullptr;
    return true;
}

void TWeaponTableBase::RecalcAllRows()
{
    // The focused column is read before the walk over every record.
    const int column = gridData->FocusedColumn();
    {
        const QScopedValueRollback filling(Filling, true);
        // The guard puts the cursor and record buffer back when the walk ends and shows an
        // hourglass meanwhile.
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&cdsData);
        cdsData.First();
        while (!cdsData.Eof()) {
            // Each record is edited and posted with Filling set, so BeforePost recalculates
            // nothing twice and writes nothing.
            cdsData.Edit();
            CalcRow();
            cdsData.Post();
            cdsData.Next();
        }
    }
    // The panel and the menu work on the focused column: it stays.
    if (column >= 0)
        gridData->SetFocusedColumn(column);
}

// ---------------------------------------------------------------- drawing and sorting

void TWeaponTableBase::gridDataCustomDrawCell(TCustomDrawCell& cell)
{
    // Selected cells keep the grid's own colours. Other cells are banded, and target cells of 100
    // or more are drawn red.
    if (cell.Selected || cell.Row < 0)
        return;
    BandRow(cell, palette());
    const TField* field = gridData->ColumnField(cell.Column);
    if (!field || field->Tag != tagTarget)
        return;
    const QString text = cdsData.RowText(cell.Row, field->Index());
    if (text.isEmpty())
        return;
    // Example: "120%" strips to "120" and parses as 120, so the cell is drawn in the red marked by
    // Shape1's legend. An unparsable text stays in the normal colour.
    const auto n = TextToFloat(Bytes(StripPercent(text)));
    if (n && *n >= 100)
        cell.FontColor = Qt::red;
}

void TWeaponTableBase::FollowPanelCell()
{
    // Only a cell still on screen moves the panel. A cell scrolled out of view leaves the panel
    // where it was.
    const QRect cell = gridData->visualRect(m_panelCell);
    if (cell.isValid() && cell.intersects(gridData->viewport()->rect()))
        PlacePanel(cell);
}

void TWeaponTableBase::PlacePanel(const QRect& cellRect)
{
    QWidget* panel = EditPanel();
    if (!panel)
        return;
    const QPoint at = gridData->viewport()->mapTo(this, cellRect.topLeft());
    // The panel sits 8 pixels right of the cell's left edge, pulled back so it ends at the frame's
    // right edge, and never left of 0. Example: a cell at x 500 in a 600-wide frame with a
    // 200-wide panel gives 508, which overflows, so left becomes 400.
    int left = at.x() + 8;
    if (left + panel->width() > width())
        left = width() - panel->width();
    // The panel's top sits one default row height plus 2 pixels below the cell's top, so the cell
    // itself stays visible.
    const int top = at.y() + gridData->verticalHeader()->defaultSectionSize() + 2;
    panel->move(std::max(0, left), top);
}

int TWeaponTableBase::gridDataCompare(int row1, int row2) const
{
    const int column = gridData->SortColumn();
    // With no sort column, every pair compares as equal.
    if (column < 0)
        return 0;
    QString t1 = gridData->DisplayText(row1, column);
    QString t2 = gridData->DisplayText(row2, column);
    // For any order other than ascending the texts are swapped, so one comparison serves both
    // directions.
    if (gridData->ColumnSort(column) != TColumnSort::csUp)
        std::swap(t1, t2);
    return CompareNumberOrText(t1, t2, DifficultyLevel(), &StripPercent);
}

// ---------------------------------------------------------------- editing

void TWeaponTableBase::ChangeColumn()
{
    const int column = gridData->FocusedColumn();
    if (column >= 0) {
        const TField* f = gridData->ColumnField(column);
        // The focused column gets an editor only if it is a value column.
        gridData->SetColumnDisableEditor(column, !f || f->Tag != tagValue);
    }
    UpdateMenu();
}

void TWeaponTableBase::UpdateMenu()
{
    const int column = gridData->FocusedColumn();
    const TField* f = column >= 0 ? gridData->ColumnField(column) : nullptr;
    // Edit is offered only on target columns. Goto is offered on every column except value
    // columns: ItemName leads to the weapon, and a target column leads to its section.
    mnuEdit->setEnabled(f && f->Tag == tagTarget);
    nmuGoto->setEnabled(f && f->Tag != tagValue);
}

void TWeaponTableBase::KeyDown(int& key)
{
    // Enter opens the panel, as a double click does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ShowCellEditor();
}

QString TWeaponTableBase::FocusedTargetField() const
{
    const int column = gridData->FocusedColumn();
    const TField* f = column >= 0 ? gridData->ColumnField(column) : nullptr;
    // Gives an empty name unless the focused column is a target column.
    return f && f->Tag == tagTarget ? f->FieldName() : QString();
}

void TWeaponTableBase::ShowCellEditor()
{
    if (!cdsData.Active())
        return;
    // A panel still holding a changed text on another cell applies it first.
    if (!CommitPanel())
        return;
    // The grid's editor is closed and any typed row is posted before the panel opens. A refused
    // post stops here, leaving the row as typed.
    gridData->HideEditor();
    if (!cdsData.CheckBrowseMode())
        return;
    const QString field = FocusedTargetField();
    if (field.isEmpty() || !cdsData.CheckBrowseMode())
        return;
    const std::vector<TBalanceTarget> targets = OpenCellEditor(field);
    // A subclass returns one target per panel field, in field order, or none when the cell cannot
    // be edited. Any other count opens nothing.
    if (targets.size() != m_panelFields.size())
        return;
    for (std::size_t i = 0; i < m_panelFields.size(); ++i) {
        // Shown records each text as it was when opened. PanelPending compares against it, so
        // later only changed fields are written.
        m_panelFields[i].Shown = m_panelFields[i].Edit->text();
        m_panelFields[i].Target = targets[i];
    }
    QWidget* panel = EditPanel();
    // The panel stays tied to this cell until the next ShowCellEditor, even if it is hidden in the
    // meantime.
    m_panelCell = gridData->currentIndex();
    PlacePanel(gridData->visualRect(m_panelCell));
    panel->show();
    panel->raise();
    // The first field takes the focus, so typing starts there.
    if (!m_panelFields.empty())
        m_panelFields.front().Edit->setFocus();
    PendingMayHaveChanged();
}

void TWeaponTableBase::HideCellEditor()
{
    // Nothing is written here. The texts stay in their fields but stop counting as pending,
    // because PanelPending needs the panel not hidden.
    EditPanel()->hide();
    PendingMayHaveChanged();
    gridData->setFocus();
    // Hiding the panel may settle the last pending edit, so an owed rebuild can run now.
    RebuildIfOwed();
}

bool TWeaponTableBase::PanelPending() const
{
    const QWidget* panel = EditPanel();
    // A panel on a page not shown is still open: isHidden, not isVisible.
    return panel && !panel->isHidden() &&
           std::any_of(m_panelFields.begin(), m_panelFields.end(),
                       [](const TPanelField& f) { return f.Edit->text() != f.Shown; });
}

bool TWeaponTableBase::EditPending() const
{
    return PanelPending() || gridData->TypedRow();
}

QString TWeaponTableBase::PanelTyped() const
{
    // Joins every field's text with newlines, the same shape BeforePost gives its typed texts, and
    // passes it to Tell with each result.
    QStringList texts;
    for (const TPanelField& f : m_panelFields)
        texts << f.Edit->text();
    return texts.join(QLatin1Char('\n'));
}

TApplyResult TWeaponTableBase::ApplyCellEditor()
{
    if (!PanelPending())
        return m_panelEdit.Tell(TApplyResult::Nothing(), PanelTyped());
    const TRefusalFocus refusalFocus;
    // Every changed field is checked before any is written: the panel is
    // written whole or not at all.
    std::vector<std::optional<std::string>> values(m_panelFields.size());
    for (std::size_t i = 0; i < m_panelFields.size(); ++i) {
        const TPanelField& f = m_panelFields[i];
        const QString text = f.Edit->text();
        if (text == f.Shown)
            continue;
        TTypedText typed = CheckTypedValue(f.Name(), f.Target, text);
        if (typed.Problem) {
            refusalFocus.ReturnTo(f.Edit);
            return m_panelEdit.Tell(TApplyResult::Refusal(*typed.Problem), PanelTyped());
        }
        values[i] = std::move(typed.Bytes);
    }
    // The cache is dropped before writing, so RecalcAllRows reads every column's factors again
    // from the sections as written.
    ClearCache();
    bool written = false;
    std::optional<QString> refusal;
    QLineEdit* refused = nullptr;
    for (std::size_t i = 0; i < m_panelFields.size(); ++i) {
        TPanelField& f = m_panelFields[i];
        if (!values[i])
            continue;
        // Only a field written counts as applied.
        const TValueWrite write = WriteBalance(f.Target, *values[i]);
        if (write == TValueWrite::Written) {
            f.Shown = f.Edit->text();
            written = true;
        } else if (!refusal) {
            refusal = WriteRefusal(f.Name(), f.Target, write);
            refused = f.Edit;
        }
    }
    // Rows are recalculated even after a refusal, because an earlier field may already have been
    // written.
    RecalcAllRows();
    if (written)
        Modified();
    if (refusal) {
        refusalFocus.ReturnTo(refused);
        return m_panelEdit.Tell(TApplyResult::Refusal(*refusal), PanelTyped());
    }
    PendingMayHaveChanged();
    RebuildIfOwed();
    return m_panelEdit.Tell(TApplyResult::Done(), PanelTyped());
}

bool TWeaponTableBase::eventFilter(QObject* watched, QEvent* event)
{
    // A resize or move of the viewport repositions the panel over its cell.
    if (watched == gridData->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FollowPanelCell();
    const bool panelEdit = std::any_of(m_panelFields.begin(), m_panelFields.end(),
                                       [watched](const TPanelField& f) { return f.Edit == watched; });
    if (panelEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter applies the panel. The key is consumed so the line edit does not handle it as
            // well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                (void)ApplyCellEditor();
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Escape closes the panel without writing anything.
                HideCellEditor();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The new control is known once the focus change is done; focus
            // that leaves again before then is looked at once.
            if (FocusLeavesControl(*static_cast<QFocusEvent*>(event)) && !m_focusLeftDue) {
                m_focusLeftDue = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_focusLeftDue = false;
                        PanelFocusLeft();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    // All events, handled or not, still pass on to the base filter.
    return TChildFrame::eventFilter(watched, event);
}

void TWeaponTableBase::PanelFocusLeft()
{
    QWidget* panel = EditPanel();
    // Nothing is needed when the panel is already hidden, when the focus is still inside the
    // panel, or when it went to another window.
    if (!panel->isVisible())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || panel->isAncestorOf(focused) || focused->window() != window())
        return;
    // Another cell of the table is where the text would go instead: a
    // refusal is told again there, as the grid tells it for its own rows.
    // Anywhere else the focus went on its way.
    std::optional<TApplyOnTheWay> onTheWay;
    if (focused != gridData && !gridData->isAncestorOf(focused))
        onTheWay.emplace();
    // A refused commit keeps the panel open with its texts.
    if (!CommitPanel())
        return;
    HideCellEditor();
}

bool TWeaponTableBase::BeforePost(TMemTable& ds)
{
    // Posts made while the table is filled or recalculated are not user edits, so nothing is
    // written.
    if (Filling)
        return true;
    const TBalanceShot* shot = RowShot();
    if (!shot)
        return true;
    struct Write {
        TBalanceTarget target;
        QString text;
    };
    std::vector<Write> writes;
    for (int i = 0; i < 3; ++i) {
        TField* f = ds.FindField(QString::fromLatin1(ValueFields[i].Field));
        if (!f)
            continue;
        // A value the shot has none of (a grenade's k_hit) takes no text: nothing to write.
        const TShotValueRef ref = ShotValueRef(*shot, ValueFields[i].Value);
        // Texts are trimmed before comparing and writing. A value the shot lacks is forced back to
        // empty.
        const QString text = ref.Section ? TrimBlanks(f->AsString()) : QString();
        f->SetValue(text);
        // Only texts that differ from what BeforeEdit recorded become writes, so editing k_hit
        // alone does not rewrite hit_power.
        if (ref.Section && text != m_editStart[i])
            writes.push_back({{TBalanceTarget::TKind::Value, ref.Section, ref.Key, ref.Section->Name()}, text});
    }
    QStringList texts;
    for (const Write& w : writes)
        texts << w.text;
    const QString typed = texts.join(QLatin1Char('\n'));
    std::vector<std::string> bytes(writes.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        // Every text is checked before any is written. The first problem refuses the post with
        // nothing written, and the result's Ok is what the post returns.
        TTypedText checked = CheckTypedValue(Text(writes[i].target.Key), writes[i].target, writes[i].text);
        if (checked.Problem)
            return m_rowEdit.Tell(TApplyResult::Refusal(*checked.Problem), typed).Ok();
        bytes[i] = std::move(checked.Bytes);
    }
    bool written = false;
    std::optional<QString> refusal;
    for (size_t i = 0; i < writes.size(); ++i) {
        // Every write is tried. The first failure becomes the refusal, and later failures are not
        // reported.
        const TValueWrite write = WriteBalance(writes[i].target, bytes[i]);
        written = written || write == TValueWrite::Written;
        if (!refusal)
            refusal = WriteRefusal(Text(writes[i].target.Key), writes[i].target, write);
    }
    if (written)
        Modified();
    if (refusal)
        return m_rowEdit.Tell(TApplyResult::Refusal(*refusal), typed).Ok();
    m_rowEdit.Tell(TApplyResult::Done(), typed);
    // The row's values are read back from the sections, so the cells show what was stored, and
    // then the row's targets are recomputed.
    FillRowValues(*shot);
    CalcRow();
    return true;
}

void TWeaponTableBase::AfterPost()
{
    if (Filling)
        return;
    const TBalanceShot* edited = RowShot();
    if (!edited)
        return;
    // The index of the edited shot, used to skip its own row during the walk.
    const qint64 editedIndex = edited - m_shots.data();
    const int column = gridData->FocusedColumn();
    {
        const QScopedValueRollback filling(Filling, true);
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&cdsData);
        cdsData.First();
        while (!cdsData.Eof()) {
            const TBalanceShot* shot = RowShot();
            // The other rows showing a value the edit wrote show it as the sections hold it.
            if (shot && shot - m_shots.data() != editedIndex && SharesShotValues(*shot, *edited)) {
                cdsData.Edit();
                FillRowValues(*shot);
                CalcRow();
                cdsData.Post();
            }
            cdsData.Next();
        }
    }
    // The walk over the records does not move the focused column, so the panel and menu keep
    // working on the same column.
    if (column >= 0)
        gridData->SetFocusedColumn(column);
}

void TWeaponTableBase::Modified()
{
    emit OnModified(this);
}

void TWeaponTableBase::nmuGotoClick()
{
    // Goto needs a handler and a current record.
    if (!OnGoto || !cdsData.Active() || cdsData.CurrentRow() < 0)
        return;
    const int column = gridData->FocusedColumn();
    const QString field = column >= 0 ? gridData->ColumnFieldName(column) : QString();
    QString name;
    // ItemName leads to the row's weapon section. Any other column leads to the section behind it,
    // or to its own name when it is a fixed column.
    if (field.compare(QStringLiteral("ItemName"), Qt::CaseInsensitive) == 0) {
        const TBalanceShot* shot = RowShot();
        if (!shot)
            return;
        name = Text(shot->Weapon->Name());
    } else {
        name = FieldNameToSection(field);
    }
    // When the handler cannot find the section, a warning names it.
    if (!OnGoto(this, name))
        MessageDlg(U("Секция \"%1\" не найдена в дереве.").arg(name), mtWarning, mbOKOnly);
}

QFrame* TWeaponTableBase::NewEditPanel(const QString& name)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    auto* grid = new QGridLayout(panel);
    // AddPanelField fills this grid, putting each label in row 0 and its edit in row 1 of the
    // given column.
    grid->setContentsMargins(4, 4, 4, 4);
    return panel;
}

QLineEdit* TWeaponTableBase::AddPanelField(QFrame* panel, int column, QLabel*& label, const QString& caption,
                                           const QString& labelName, const QString& editName,
                                           const QString& valueName)
{
    label = new QLabel(caption, panel);
    label->setObjectName(labelName);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(editName);
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    grid->addWidget(label, 0, column);
    grid->addWidget(edit, 1, column);
    // The order of AddPanelField calls sets the field order that ShowCellEditor matches against
    // OpenCellEditor's targets.
    m_panelFields.push_back({edit, label, valueName, QString(), TBalanceTarget()});
    // The filter gives the field its Enter, Escape and focus-out handling.
    edit->installEventFilter(this);
    // Each change of text may change whether an edit is pending.
    connect(edit, &QLineEdit::textChanged, this, [this] { PendingMayHaveChanged(); });
    return edit;
}

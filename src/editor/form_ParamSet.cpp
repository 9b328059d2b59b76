/*
 * Shows object kinds in a tree and, for the focused kind, lists each parameter name that the
 * container's sections of that kind define in an in-memory table (cdsParams) shown in a grid. Each
 * row also carries a description and an "important" mark, both read from and written to the
 * dialog's own TParamSetStorage. The store is loaded on the first non-spontaneous show.
 * BuildKindTree then focuses the first kind, and the tree's currentChanged signal refills the grid
 * through FillParams. BeforePost checks and trims a typed description, and AfterPost writes the
 * row into the store; both do nothing while Filling is set. Leaving a kind or pressing OK commits
 * the pending row first, and OK then saves the store to its file.
 */
#include "editor/form_ParamSet.h"

#include "editor/editorText.h"

#include "editor/typedText.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "support/Cursrmn.h"
#include "support/DataSetCursorGuard.h"
#include "support/ui/BKSplitter.h"
#include "support/ui/FocusSelectionModel.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/bkdbGridConfig.h"
#include "support/ui/dlg_message.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>
#include <stdexcept>
#include <string>

namespace {

// Item data role holding a tree node's kind number. The group node stores 0 as well, so KindNode
// searches only its children.
constexpr int KindRole = Qt::UserRole;

// Upper-cases ASCII a–z by subtracting 32 (for example 'a' 97 becomes 'A' 65) and leaves every
// other character as it is. Compare therefore sorts Latin letters without regard to case, while
// other letters keep their case.
QString UpperLatin(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- construction

TParamSetForm::TParamSetForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParamSetForm"));
    setWindowTitle(U("Настройка Параметров"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    setFont(f);

    BKSplitter1 = new TBKSplitter(Qt::Horizontal, this);
    BKSplitter1->setObjectName(QStringLiteral("BKSplitter1"));
    BKSplitter1->setHandleWidth(8);
    BKSplitter1->setChildrenCollapsible(false);

    pnlTree = new QWidget(BKSplitter1);
    pnlTree->setObjectName(QStringLiteral("pnlTree"));
    ParamTree = new QTreeWidget(pnlTree);
    ParamTree->setObjectName(QStringLiteral("ParamTree"));
    ParamTree->setHeaderHidden(true);
    ParamTree->setColumnCount(1);
    auto* treeLayout = new QVBoxLayout(pnlTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(ParamTree);

    Panel2 = new QWidget(BKSplitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    gridParams = new TBK_dxDBGrid(Panel2);
    gridParams->setObjectName(QStringLiteral("gridParams"));
    auto* gridLayout = new QVBoxLayout(Panel2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(gridParams);

    BKSplitter1->addWidget(pnlTree);
    BKSplitter1->addWidget(Panel2);
    BKSplitter1->setStretchFactor(1, 1);
    // Gives the tree 239 px and the grid 717 - 239 - 8 = 470 px, so the two panes plus the 8 px
    // handle fill the 717 px width set by resize below.
    BKSplitter1->setSizes({239, 717 - 239 - 8});

    btnOK = new QPushButton(U("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(U("Отменить"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default, Return typed in the grid does not press a button; the grid's OnKeyDown
    // handler posts the row instead.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BKSplitter1, 1);
    layout->addLayout(buttons);
    resize(717, 604);

    // Order matters here. The fields must exist before CreateDataSet, and the default columns are
    // built from them. SetupColumns then addresses those columns by TParamField number, which
    // matches the order of AddField.
    CreateFields();
    cdsParams.CreateDataSet();
    gridParams->BkConfig().Auto = false;
    gridParams->AutoSort = true;
    gridParams->CreateDefaultColumns(&cdsParams);
    gridParams->SetDataSet(&cdsParams);
    SetupColumns();

    // The table calls these around each post. Both return early while Filling is set, so only
    // posts made by the user reach the store.
    cdsParams.BeforePost = [this](TMemTable& ds) { return BeforePost(ds); };
    cdsParams.AfterPost = [this](TMemTable&) { AfterPost(); };
    gridParams->OnCompare = [this](int a, int b) { return Compare(a, b); };
    gridParams->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            PostParams();
    };
    // A click on "Важный" is stored as soon as the grid has finished toggling it.
    connect(gridParams->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Reacts only to an edit by the user (not during filling, with the row in edit
                // state) whose changed range covers the mark column. A typed description waits for
                // Return, a kind change or OK.
                if (!Filling && cdsParams.State() == TDataSetState::dsEdit && from.column() <= fSelected &&
                    to.column() >= fSelected)
                    SelectedToggled();
            });

    // The tree's own current-item signal stays with the selection model it was made with.
    TFocusSelectionModel* focus = SetFocusSelectionModel(ParamTree);
    // Returning false keeps the tree's focus where it is, so a refused row keeps its kind on
    // screen.
    focus->OnFocusChanging = [this](const QModelIndex&, const QModelIndex& index) {
        return ParamTreeFocusChanging(index);
    };
    connect(focus, &QItemSelectionModel::currentChanged, this,
            [this] { CurrentKindChanged(ParamTree->currentItem()); });
}

TParamSetForm::~TParamSetForm()
{
    // The member cdsParams is destroyed before the QDialog base deletes the grid widget, so the
    // grid is detached from it first.
    gridParams->SetDataSet(nullptr);
}

// Field order fixes the TParamField numbers: PKey 0, ParamName 1, ParamDesc 2, Selected 3. PKey is
// hidden and only numbers the rows.
void TParamSetForm::CreateFields()
{
    cdsParams.Name = QStringLiteral("cdsParams");
    cdsParams.AddField(QStringLiteral("PKey"), TFieldType::ftInteger).Visible = false;
    TField& name = cdsParams.AddField(QStringLiteral("ParamName"), TFieldType::ftString, 50);
    name.DisplayLabel = U("Параметр");
    name.ReadOnly = true;
    cdsParams.AddField(QStringLiteral("ParamDesc"), TFieldType::ftString, 50).DisplayLabel = U("Описание параметра");
    cdsParams.AddField(QStringLiteral("Selected"), TFieldType::ftBoolean).DisplayLabel = U("Важный");
}

void TParamSetForm::SetupColumns()
{
    gridParams->SetColumnVisible(fPKey, false);
    gridParams->SetColumnWidth(fSelected, 56);
    gridParams->SetColumnHeaderAlignment(fSelected, Qt::AlignHCenter | Qt::AlignVCenter);
    gridParams->SetColumnWidth(fParamName, 142);
    gridParams->SetColumnDisableEditor(fParamName, true);
    gridParams->SetColumnWidth(fParamDesc, 254);
    // Tab goes from one description to the next; the mark takes a click or Space.
    gridParams->SetColumnTabStop(fSelected, false);
    gridParams->SetColumnTabStop(fParamName, false);
    // The mark first, then the name and its description.
    QHeaderView* header = gridParams->horizontalHeader();
    // Moves only the visual section of the mark column to the name's place. Logical column numbers
    // stay equal to the field numbers that the rest of the code uses.
    header->moveSection(header->visualIndex(fSelected), header->visualIndex(fParamName));
}

// ---------------------------------------------------------------- showing and closing

void TParamSetForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimised, must not reload the store, because
    // that would drop edits made since the dialog opened.
    if (event->spontaneous())
        return;
    {
        THourGlass hourGlass;
        m_storage.Load();
    }
    BuildKindTree();
}

void TParamSetForm::done(int r)
{
    // OK first commits the row in the grid; a refused row returns here without closing the dialog.
    // Cancel closes without saving, and the store edited here is then discarded with the dialog.
    if (r == QDialog::Accepted) {
        if (!PostParams())
            return;
        try {
            THourGlass hourGlass;
            m_storage.Save();
        } catch (const std::exception& e) {
            // The old file stays; the dialog closes as it would have.
            MessageDlg(MessageToUnicode(e.what()), mtError, mbOKOnly);
        }
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------- the kind tree

void TParamSetForm::BuildKindTree()
{
    // The group node is only enabled, not selectable. The kinds are added as 1 to 16 and then 0,
    // so kind 0 is listed last and kind 1 comes first.
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon kindIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QTreeWidgetItem* first = nullptr;
    {
        // Blocks the tree widget's own signals while it is cleared and rebuilt. The grid is filled
        // once, by the setCurrentItem call after the block ends.
        const QSignalBlocker blocker(ParamTree);
        ParamTree->clear();
        auto* top = new QTreeWidgetItem(ParamTree, {U("Группа")});
        top->setData(0, KindRole, 0);
        top->setIcon(0, groupIcon);
        top->setFlags(Qt::ItemIsEnabled);
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}) {
            auto* node = new QTreeWidgetItem(top, {Cp1251ToUnicode(KindCaptions[kind])});
            node->setData(0, KindRole, kind);
            node->setIcon(0, kindIcon);
            if (!first)
                first = node;
        }
        top->setExpanded(true);
    }
    ParamTree->setCurrentItem(first);
    ParamTree->setFocus();
}

// Linear search among the group's children. Returns null when the tree has no top item or does not
// list the kind.
QTreeWidgetItem* TParamSetForm::KindNode(std::uint8_t kind) const
{
    QTreeWidgetItem* top = ParamTree->topLevelItem(0);
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->data(0, KindRole).toInt() == kind)
            return top->child(i);
    return nullptr;
}

std::uint8_t TParamSetForm::FocusedKind() const
{
    const QTreeWidgetItem* node = ParamTree->currentItem();
    // With no current node this gives 0, the same value that the kind-0 node and the group node
    // carry.
    return node ? static_cast<std::uint8_t>(node->data(0, KindRole).toInt()) : 0;
}

bool TParamSetForm::ParamTreeFocusChanging(const QModelIndex& newIndex)
{
    // The group node is the only node with children, so it is refused. Moving to another kind
    // first commits the row, and a refusal (false) keeps the old kind.
    if (ParamTree->model()->hasChildren(newIndex))
        return false;
    TApplyOnTheWay onTheWay;
    return PostParams();
}

void TParamSetForm::CurrentKindChanged(QTreeWidgetItem* current)
{
    FillParams(current);
}

// ---------------------------------------------------------------- the grid

void TParamSetForm::FillParams(QTreeWidgetItem* node)
{
    // m_gridKind is recorded before filling, so AfterPost writes rows under the kind they were
    // listed for. The names set is keyed by Cp1251LowerCase: if two sections define "Speed" and
    // "SPEED", only the first one met gets a row. PKey numbers rows 1, 2, 3 in append order, and a
    // null container leaves the grid empty.
    if (!node)
        return;
    const auto kind = static_cast<std::uint8_t>(node->data(0, KindRole).toInt());
    m_gridKind = kind;
    Filling = true;
    std::set<std::string> names;  // lower case: a name is listed once in any letter case
    {
        auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(&cdsParams);
        cdsParams.EmptyDataSet();
        int key = 0;
        for (int i = 0; m_container && i < m_container->ItemCount(); ++i) {
            const TVRNKItemBase* item = m_container->GetItem(i);
            if (item->GetKind() != kind)
                continue;
            for (int v = 0; v < item->ValueCount(); ++v) {
                const std::string& name = item->GetValueName(v);
                if (!names.insert(Cp1251LowerCase(name)).second)
                    continue;
                cdsParams.Append();
                cdsParams.Field(fPKey).SetValue(++key);
                cdsParams.Field(fParamName).SetValue(Cp1251ToUnicode(name));
                cdsParams.Field(fParamDesc).SetValue(Cp1251ToUnicode(m_storage.GetDescription(name, kind)));
                cdsParams.Field(fSelected).SetValue(m_storage.IsSelected(name, kind));
                cdsParams.Post();
            }
        }
    }
    Filling = false;
}

bool TParamSetForm::PostParams()
{
    // Closing the cell editor first moves its typed value into the row, so CheckBrowseMode posts
    // what is on screen.
    gridParams->HideEditor();
    return cdsParams.CheckBrowseMode();
}

void TParamSetForm::SelectedToggled()
{
    // Queued, so PostParams runs from the event loop after the dataChanged emission that triggered
    // it has finished.
    QMetaObject::invokeMethod(this, [this] { PostParams(); }, Qt::QueuedConnection);
}

bool TParamSetForm::BeforePost(TMemTable& ds)
{
    // Rows appended by FillParams come from the store and pass unchecked.
    if (Filling)
        return true;
    const QString name = ds.Field(fParamName).AsString();
    const QString description = TrimBlanks(ds.Field(fParamDesc).AsString());
    // The key given to m_descEdit joins name and description, so the same text typed under another
    // parameter counts as another edit.
    const QString typed = name + QLatin1Char('\n') + description;
    // A description containing CR or LF is refused; the store keeps one line per description.
    if (description.contains(QLatin1Char('\r')) || description.contains(QLatin1Char('\n')))
        return m_descEdit
            .Tell(TApplyResult::Refusal(U("Описание параметра \"%1\" не может содержать перевод строки.").arg(name)),
                  typed)
            .Ok();
    // Text with a character that has no Windows-1251 byte is refused, with the problem that
    // TypedCp1251 reports.
    if (const TTypedText checked = TypedCp1251(description); checked.Problem)
        return m_descEdit.Tell(TApplyResult::Refusal(*checked.Problem), typed).Ok();
    m_descEdit.Tell(TApplyResult::Done(), typed);
    // The trimmed text replaces what was typed before the row is posted, so "  fast  " is stored
    // as "fast".
    ds.Field(fParamDesc).SetValue(description);
    return true;
}

void TParamSetForm::AfterPost()
{
    // Runs after each post by the user. It stores the mark and the description of the current row
    // under the kind recorded by FillParams.
    if (Filling)
        return;
    const std::uint8_t kind = m_gridKind;
    const std::string name = Bytes(cdsParams.Field(fParamName).AsString());
    m_storage.SetSelected(name, kind, cdsParams.Field(fSelected).AsBoolean());
    if (!m_storage.SetDescription(name, Bytes(cdsParams.Field(fParamDesc).AsString()), kind))
        MessageDlg(U("Описание параметра \"%1\" не может содержать перевод строки.")
                       .arg(cdsParams.Field(fParamName).AsString()),
                   mtError, mbOKOnly);
}

int TParamSetForm::Compare(int row1, int row2) const
{
    // With no sort column every pair compares equal.
    const int column = gridParams->SortColumn();
    if (column < 0)
        return 0;
    const int c = UpperLatin(cdsParams.RowText(row1, column)).compare(UpperLatin(cdsParams.RowText(row2, column)));
    // Descending order negates the result. For example, "alpha" and "BETA" compare as "ALPHA" <
    // "BETA", a negative value, which becomes positive for csDown.
    return gridParams->ColumnSort(column) == TColumnSort::csDown ? -c : c;
}

// ---------------------------------------------------------------- the command

bool ExecuteParamSet(QWidget* owner, TVrnkContainer* container)
{
    // The dialog lives on the stack for one modal run. After OK the container's own store is read
    // again from the file just written; a null container skips this step.
    TParamSetForm form(owner);
    form.SetObjectList(container);
    if (form.exec() != QDialog::Accepted)
        return false;
    if (container)
        container->ParamSets.Load();
    return true;
}

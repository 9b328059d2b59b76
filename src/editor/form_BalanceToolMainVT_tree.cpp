// The main window and its object tree: building in list or tree mode, the
// focused node, check marks, the sort menu and the rebuild that keeps the focus.
#include "editor/form_BalanceToolMainVT.h"

#include "editor/frm_GridTool.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/frm_WeaponMonster.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "model/class_dialogs.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/cp1251.h"
#include "support/Cursrmn.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/UpdateLock.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The nearest node at or above `node` that stands for no object: its group.
const TTreeNode* KindGroupOf(const TTreeNode* node)
{
    // Climbs through the ancestors and stops at the first node whose Data is null, which yields
    // nullptr when no group was met.
    for (; node && node->Data; node = node->Parent)
        if (!node->Data->Object)
            return node;
    return nullptr;
}

}  // namespace

// Pending edits are committed first, and a refusal leaves the tree as it is. The object frames and
// the search state go before the nodes are rebuilt, while the comparison frames stay. The progress
// bar counts up to the number of items, and ProgressStep repaints at most once per 100 clock
// units.
void RAzedezoDivoViriDoviZE::RebuildTree(bool listMode)
{
    THourGlass hourGlass;
    if (!PostAllFramesOnTheWay())
        return;
    FreeObjectFrames();
    SearchOptions = 0;
    LastFoundNode = nullptr;
    ProgressStart(m_container->ItemCount());
    {
        // Done hides the progress panel even if a build throws. OnProgress is cleared before the
        // lock ends, so no later callback reaches the bar.
        struct Done {
            RAzedezoDivoViriDoviZE* w;
            ~Done() { w->ProgressDone(); }
        } done{this};
        TUpdateLock lock(ObjectTree);
        TreeModel->OnlySelected = cbxSelected->isChecked();
        TreeModel->AllSections = cbxAllSection->isChecked();
        TreeModel->OnProgress = [this](int position) { ProgressStep(position); };
        if (listMode)
            TreeModel->BuildObjectList();
        else
            TreeModel->BuildObjectTree();
        TreeModel->OnProgress = nullptr;
    }
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::BuildObjectTree()
{
    RebuildTree(false);
}

void RAzedezoDivoViriDoviZE::BuildObjectList()
{
    RebuildTree(true);
}

void RAzedezoDivoViriDoviZE::rbListClick()
{
    if (rbList->isChecked())
        BuildObjectList();
    else
        BuildObjectTree();
}

void RAzedezoDivoViriDoviZE::btnRefreshClick()
{
    // The key holds the section pointer, but its group and parent by kind and name, because the
    // rebuild replaces every node. Only a focused node that has a section is remembered.
    struct TFocusKey {
        TModelObject* Section = nullptr;
        std::uint8_t GroupKind = 0, ParentKind = 0;
        std::string GroupName, ParentName;
    };
    std::optional<TFocusKey> key;
    if (TTreeNode* node = FocusedNode(); node && TObjectTreeModel::NodeSection(node)) {
        TFocusKey k;
        k.Section = node->Data->Object;
        if (const TTreeNode* group = KindGroupOf(node)) {
            k.GroupKind = group->Data->Kind;
            k.GroupName = group->Data->Name;
        }
        if (node->Parent && node->Parent->Data) {
            k.ParentKind = node->Parent->Data->Kind;
            k.ParentName = node->Parent->Data->Name;
        }
        key = k;
    }
    rbListClick();
    if (!key)
        return;
    THourGlass hourGlass;
    // The node under a parent of the same kind and name wins, for example the same group in tree
    // mode. Otherwise any node in an equal group is taken. When neither exists, the focus stays
    // where the rebuild left it.
    const std::vector<TTreeNode*> nodes = TreeModel->ObjectNodes(key->Section);
    for (TTreeNode* n : nodes)
        if (n->Parent && n->Parent->Data && n->Parent->Data->Kind == key->ParentKind &&
            n->Parent->Data->Name == key->ParentName) {
            FocusNode(n);
            return;
        }
    for (TTreeNode* n : nodes)
        if (const TTreeNode* group = KindGroupOf(n);
            group && group->Data->Kind == key->GroupKind && group->Data->Name == key->GroupName) {
            FocusNode(n);
            return;
        }
}

// Uses the current index, not the selection, so with several nodes selected it is the one holding
// the keyboard focus.
TTreeNode* RAzedezoDivoViriDoviZE::FocusedNode() const
{
    return TreeModel->NodeOf(ObjectTree->selectionModel()->currentIndex());
}

TModelObject* RAzedezoDivoViriDoviZE::GetFocusedObject() const
{
    const TTreeNode* node = FocusedNode();
    return node && node->Data ? node->Data->Object : nullptr;
}

TVRNKItemBase* RAzedezoDivoViriDoviZE::GetFocusedItem() const
{
    // Null for dialogs, characters and group nodes.
    return dynamic_cast<TVRNKItemBase*>(GetFocusedObject());
}

TTreeNode* RAzedezoDivoViriDoviZE::FindObjectNode(const TModelObject* object) const
{
    return TreeModel->FindObjectNode(object);
}

// ClearAndSelect leaves the node as the only selection. A null node changes nothing.
void RAzedezoDivoViriDoviZE::FocusNode(TTreeNode* node)
{
    if (!node)
        return;
    const QModelIndex index = TreeModel->IndexOf(node);
    ObjectTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ObjectTree->scrollTo(index);
}

// Only the visible table is told. A hidden one catches up when its page is shown, since
// PageControlChange reloads it through RefreshComparisonTab.
void RAzedezoDivoViriDoviZE::ObjectTreeChecked(TVRNKItemBase* section)
{
    // The model has already shown the new mark on every node of the section.
    // The table whose page is shown follows this one section.
    QWidget* page = PageControl->currentWidget();
    if (page == tabGridTool && GridToolFrame)
        GridToolFrame->ItemChanged(section);
    else if (page == tabWeaponArmor && WeaponArmorFrame)
        WeaponArmorFrame->ItemChanged(section);
    else if (page == tabWeaponMonster && WeaponMonsterFrame)
        WeaponMonsterFrame->ItemChanged(section);
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::SyncTreeChecks()
{
    THourGlass hourGlass;
    TreeModel->SyncTreeChecks();
    UpdateMenus();
}

// One handler serves both menu commands, and the sender decides the mark. The hour glass ends
// before SyncTreeChecks, which shows its own while it puts the new marks on every node of each
// section.
void RAzedezoDivoViriDoviZE::mnuUncheckClick(QAction* sender)
{
    {
        THourGlass hourGlass;
        const bool check = sender == mnuCheck;
        for (const QModelIndex& index : ObjectTree->selectionModel()->selectedIndexes())
            if (TVRNKItemBase* s = TObjectTreeModel::NodeSection(TreeModel->NodeOf(index)))
                s->Checked = check;
    }
    SyncTreeChecks();
    RefreshComparisonTab();
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::mnuUnselectAllClick()
{
    {
        THourGlass hourGlass;
        // Clears the mark of the section behind every node, including nodes that are not selected
        // or visible.
        TreeModel->ForEachNode([](TTreeNode* n) {
            if (TVRNKItemBase* s = TObjectTreeModel::NodeSection(n))
                s->Checked = false;
            return true;
        });
    }
    SyncTreeChecks();
    RefreshComparisonTab();
    UpdateMenus();
}

// Rebuilds the sort submenu from the focused node's first child, and each entry carries its column
// index as data. Negative indices are generic columns, and a caption starting with '-' opens a
// group. For example, with captions "A" at -2, none at -1, "-B" at 0 and "C" at 1, the menu
// becomes: Название, A, separator, B, C.
void RAzedezoDivoViriDoviZE::popTreePopup()
{
    mnuSortMenu->clear();
    mnuSort->setMenu(static_cast<QMenu*>(nullptr));
    mnuSort->setData(QVariant());
    TTreeNode* node = FocusedNode();
    if (!node)
        return;
    bool generic = false;
    const TVRNKItemBase* first =
        node->Children.empty() ? nullptr : TObjectTreeModel::NodeSection(node->Children.front().get());
    if (first)
        for (int i = -2; i < first->DerivedCount; ++i) {
            std::string caption = first->GetDerivedCaption(i);
            if (caption.empty())
                continue;
            if (i < 0)
                generic = true;
            const bool group = caption[0] == '-';
            if ((generic && i == 0) || group)
                mnuSortMenu->addSeparator();
            if (group)
                caption.erase(0, 1);
            QAction* entry = mnuSortMenu->addAction(Cp1251ToUnicode(caption));
            entry->setData(i);
            ConnectCommand(entry, [this, i] { mnuSortCustomClick(i); });
        }
    // Without any entry, mnuSort gets no submenu and carries SortByCaption in its own data
    // instead.
    if (!mnuSortMenu->actions().isEmpty()) {
        QAction* top = mnuSortMenu->actions().front();
        if (!generic)
            mnuSortMenu->insertSeparator(top);
        QAction* byName = new QAction(QStringLiteral("Название"), mnuSortMenu);
        byName->setData(SortByCaption);
        ConnectCommand(byName, [this] { mnuSortCustomClick(SortByCaption); });
        mnuSortMenu->insertAction(mnuSortMenu->actions().front(), byName);
        mnuSort->setMenu(mnuSortMenu);
    } else {
        mnuSort->setData(SortByCaption);
    }
}

// Sorts the children of the focused node by the given column. With no focused node nothing
// happens.
void RAzedezoDivoViriDoviZE::mnuSortCustomClick(int column)
{
    if (TTreeNode* node = FocusedNode())
        TreeModel->SortChildren(node, column);
}

void RAzedezoDivoViriDoviZE::mnuCopyTreeClick()
{
    // Only dialog-type objects have an ID to copy. Any other focus leaves the clipboard as it was.
    if (auto* object = dynamic_cast<TDialogBase*>(GetFocusedObject()))
        QApplication::clipboard()->setText(Cp1251ToUnicode(object->ID));
}

/*
 * Holds the object tree as chains of owned TTreeNode objects and serves it to Qt views as a
 * one-column item model. A build (list or tree) resets the model once through TBuildScope, places
 * sections under a group node per kind or under their parent sections' nodes, and adds the dialog
 * groups last; while m_building is set, node changes emit no row signals. m_byObject maps each
 * model object to all of its nodes and caches the first one in tree order. That cache is dropped
 * whenever m_orderEpoch moves, which insertions before the end, removals and sorts do. Captions
 * are Windows-1251 and are converted for display.
 */
#include "editor/typ_ObjectTreeModel.h"

#include "editor/sectionText.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_sectionRelations.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Captions compare ignoring the case of Latin letters, other bytes by their code.
int CompareCaptions(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        // Only ASCII A-Z fold; bytes 128 and above keep their codes, so their case is not folded.
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter one sorts first: "ab" comes before
    // "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameValue(double v1, double v2)
{
    // The tolerance is 1e-12 of the smaller magnitude. For 1000 and 1000.0000000001, the
    // difference 1e-10 is within 1e-9, so they are the same. When either value is 0, the bound is
    // 0 and only an exact match counts.
    return std::fabs(v1 - v2) <= 1e-12 * std::min(std::fabs(v1), std::fabs(v2));
}

QIcon DrawImage(int index)
{
    // Each icon is painted on a transparent 16x16 pixmap. Any index without its own case gets the
    // red box with a cross.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case tiLeaf:
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(3, 1, 10, 13);
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 8, 11, 8);
        break;
    case tiGroup:
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    case tiBranch:
        p.setPen(QColor(40, 80, 140));
        p.setBrush(QColor(150, 190, 240));
        p.drawRect(1, 1, 8, 8);
        p.drawRect(6, 6, 8, 8);
        break;
    case tiDialog:
        p.setPen(QColor(30, 110, 50));
        p.setBrush(QColor(170, 230, 170));
        p.drawRoundedRect(1, 2, 14, 9, 3, 3);
        p.drawPolygon(QPolygon({QPoint(4, 11), QPoint(4, 15), QPoint(8, 11)}));
        break;
    case tiCharacter:
        p.setPen(QColor(110, 60, 20));
        p.setBrush(QColor(230, 180, 130));
        p.drawEllipse(5, 1, 6, 6);
        p.drawRoundedRect(2, 8, 12, 7, 3, 3);
        break;
    default:
        p.setPen(QColor(150, 30, 30));
        p.setBrush(QColor(240, 160, 160));
        p.drawRoundedRect(1, 2, 14, 9, 3, 3);
        p.drawLine(4, 4, 12, 9);
        p.drawLine(12, 4, 4, 9);
        break;
    }
    return QIcon(pm);
}

}  // namespace

// One whole build: a model reset, the relations found once.
class TObjectTreeModel::TBuildScope {
public:
    // Begins the reset and drops the cached relations, so the build finds them once against the
    // current sections.
    explicit TBuildScope(TObjectTreeModel& m) : m_model(m)
    {
        m_model.beginResetModel();
        m_model.m_building = true;
        m_model.m_relations.reset();
    }
    // Runs on every exit from the build, an exception included: it drops the relations built for
    // it, clears m_building and ends the reset.
    ~TBuildScope()
    {
        m_model.m_relations.reset();
        m_model.m_building = false;
        m_model.endResetModel();
    }
    TBuildScope(const TBuildScope&) = delete;
    TBuildScope& operator=(const TBuildScope&) = delete;

private:
    TObjectTreeModel& m_model;
};

// Keeps the container's sections in their order, plus the set of those still left to place.
TObjectTreeModel::TPending::TPending(const TVrnkContainer& container)
{
    m_order.reserve(container.ItemCount());
    for (int i = 0; i < container.ItemCount(); ++i)
        m_order.push_back(container.GetItem(i));
    m_left.insert(m_order.begin(), m_order.end());
}

TVRNKItemBase* TObjectTreeModel::TPending::First()
{
    // m_next only moves forward, past sections that are no longer pending, so repeated calls cost
    // one pass over the order in total.
    while (m_next < m_order.size() && !Contains(m_order[m_next]))
        ++m_next;
    return m_next < m_order.size() ? m_order[m_next] : nullptr;
}

// The root node has no data; IndexOf maps it to the invalid index that Qt uses as the top-level
// parent.
TObjectTreeModel::TObjectTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<TTreeNode>())
{
}

TObjectTreeModel::~TObjectTreeModel() = default;

void TObjectTreeModel::SetModels(TVrnkContainer* container, TVRNKDictionary* dictionary, TDialogContainer* dialogs)
{
    m_container = container;
    m_dictionary = dictionary;
    m_dialogs = dialogs;
}

// --- nodes -------------------------------------------------------------------

TTreeNode* TObjectTreeModel::AddNode(TTreeNode* parent, std::unique_ptr<TItemData> data, int position)
{
    // A position out of range, -1 included, appends the node.
    const int count = static_cast<int>(parent->Children.size());
    if (position < 0 || position > count)
        position = count;
    auto node = std::make_unique<TTreeNode>();
    node->Data = std::move(data);
    node->Parent = parent;
    node->Row = position;
    TTreeNode* raw = node.get();
    // During a build the open reset covers every change, so no row signals are sent.
    if (!m_building)
        beginInsertRows(IndexOf(parent), position, position);
    parent->Children.insert(parent->Children.begin() + position, std::move(node));
    // Later siblings shift by one row; inserting at 1 among three children turns old rows 1 and 2
    // into 2 and 3.
    for (int i = position + 1; i <= count; ++i)
        parent->Children[i]->Row = i;
    // An insertion before the end changes the tree order of later nodes, which outdates every
    // cached first node.
    if (position < count)
        ++m_orderEpoch;
    if (raw->Data->Object) {
        // With a current epoch, the new node replaces the cached First only when it comes earlier
        // in the tree. A stale entry whose only node is this one takes it as First and becomes
        // current. In any other stale case, FindObjectNode recomputes First later.
        TObjectNodes& entry = m_byObject[raw->Data->Object];
        entry.Nodes.push_back(raw);
        if (entry.Epoch == m_orderEpoch && entry.First && NodeBefore(raw, entry.First))
            entry.First = raw;
        else if (entry.Epoch != m_orderEpoch && entry.Nodes.size() == 1) {
            entry.First = raw;
            entry.Epoch = m_orderEpoch;
        }
    }
    ++m_nodeCount;
    if (!m_building)
        endInsertRows();
    return raw;
}

// Unregisters a whole branch, children first, from m_byObject and the node count, without
// detaching it; the caller erases the owning pointers.
void TObjectTreeModel::Forget(TTreeNode* node)
{
    for (auto& child : node->Children)
        Forget(child.get());
    --m_nodeCount;
    if (node->Data && node->Data->Object) {
        auto it = m_byObject.find(node->Data->Object);
        if (it != m_byObject.end()) {
            auto& v = it->second.Nodes;
            v.erase(std::remove(v.begin(), v.end(), node), v.end());
            if (v.empty())
                m_byObject.erase(it);
        }
        // The removed node may have been an object's cached first node, so all cached entries are
        // outdated.
        ++m_orderEpoch;
    }
}

void TObjectTreeModel::RemoveChildren(TTreeNode* node)
{
    if (node->Children.empty())
        return;
    // One signal covers all children, rows 0 to n-1. The branch is forgotten while its pointers
    // are still alive, then freed by clear.
    if (!m_building)
        beginRemoveRows(IndexOf(node), 0, static_cast<int>(node->Children.size()) - 1);
    for (auto& child : node->Children)
        Forget(child.get());
    node->Children.clear();
    if (!m_building)
        endRemoveRows();
}

void TObjectTreeModel::RemoveNode(TTreeNode* node)
{
    TTreeNode* parent = node->Parent;
    const int row = node->Row;
    if (!m_building)
        beginRemoveRows(IndexOf(parent), row, row);
    Forget(node);
    // Raised even for nodes without an object, since the rows of later siblings shift.
    ++m_orderEpoch;
    // Erasing the owning pointer frees the node and its whole branch; the row numbers after it are
    // then renumbered.
    parent->Children.erase(parent->Children.begin() + row);
    for (int i = row; i < static_cast<int>(parent->Children.size()); ++i)
        parent->Children[static_cast<std::size_t>(i)]->Row = i;
    if (!m_building)
        endRemoveRows();
}

void TObjectTreeModel::RemoveObjectNodes(const TModelObject* object)
{
    // A node of the object may hang below another of its nodes: each removal
    // takes its branch along, so the list is asked again every time.
    while (TTreeNode* node = FindObjectNode(object))
        RemoveNode(node);
}

void TObjectTreeModel::Clear()
{
    // Inside a build the outer reset is already open, so a second one is not begun.
    const bool outer = !m_building;
    if (outer)
        beginResetModel();
    m_root->Children.clear();
    // The object map empties along with the nodes, so no entry can point to a freed node.
    m_byObject.clear();
    m_nodeCount = 0;
    if (outer)
        endResetModel();
}

// --- building ------------------------------------------------------------------

bool TObjectTreeModel::Shown(const TVRNKItemBase* section) const
{
    // With OnlySelected off every section shows; with it on, only checked ones show.
    return section->Checked || !OnlySelected;
}

void TObjectTreeModel::BuildObjectList()
{
    // Flat build: no pending list is passed, so parents are never looked at and each section goes
    // under its kind group in container order. OnProgress receives the count done so far.
    TBuildScope scope(*this);
    Clear();
    if (m_container)
        for (int i = 0; i < m_container->ItemCount(); ++i) {
            AddItemNode(m_container->GetItem(i), nullptr);
            if (OnProgress)
                OnProgress(i + 1);
        }
    AddDialogGroups();
}

void TObjectTreeModel::BuildObjectTree()
{
    // Placing a section can place its pending parents first, so progress reports pending.Done()
    // rather than a loop index.
    TBuildScope scope(*this);
    Clear();
    if (m_container) {
        TPending pending(*m_container);
        while (TVRNKItemBase* item = pending.First()) {
            AddItemNode(item, &pending);
            if (OnProgress)
                OnProgress(pending.Done());
        }
    }
    AddDialogGroups();
}

TTreeNode* TObjectTreeModel::AddItemNode(TVRNKItemBase* item, TPending* pending)
{
    TTreeNode* last = PlaceItemNode(item, pending);
    // Between builds the sections change: each added section finds its relations anew.
    if (!m_building)
        m_relations.reset();
    return last;
}

TTreeNode* TObjectTreeModel::PlaceItemNode(TVRNKItemBase* item, TPending* pending)
{
    // Taken out of the pending list first, so that even a parent chain that
    // loops back to this section cannot place it twice.
    if (pending)
        pending->Remove(item);
    // Sections of kind kindOther get no node.
    const std::uint8_t kind = item->GetKind();
    if (kind == kindOther)
        return nullptr;
    std::vector<TTreeNode*> anchors;
    // Parents still pending are placed first, recursively, so that their nodes exist before this
    // section looks for them. A parent without a node, for example one not shown, gives no anchor.
    if (pending && item->ParentCount() > 0) {
        for (int i = 0; i < item->ParentCount(); ++i)
            if (TVRNKItemBase* parent = item->GetParent(i); parent && pending->Contains(parent))
                PlaceItemNode(parent, pending);
        for (int i = 0; i < item->ParentCount(); ++i)
            if (TTreeNode* node = FindObjectNode(item->GetParent(i)))
                anchors.push_back(node);
    }
    // With no parent node found, the kind group is used; it is created even when this section
    // turns out to be hidden.
    if (anchors.empty())
        anchors.push_back(GetKindGroupNode(kind));
    // A hidden section has still been taken from pending and had its parents placed, so
    // BuildObjectTree's loop still advances.
    if (!Shown(item))
        return nullptr;
    TTreeNode* last = nullptr;
    // A section with several parent nodes gets a full copy under each of them, relations and links
    // included; the last copy is returned.
    for (TTreeNode* anchor : anchors) {
        last = AddNode(anchor, std::make_unique<TItemData>(item, kind, item->Name(), std::string()));
        AddRelationChildren(last, item);
        if (AllSections) {
            std::vector<TVRNKItemBase*> path;
            // Each copy starts a fresh budget of LinkedNodesPerSection linked nodes, shared by the
            // whole recursion below it.
            m_linkBudget = LinkedNodesPerSection;
            AddLinkedSections(last, item, path);
        }
    }
    return last;
}

TTreeNode* TObjectTreeModel::AddSectionNode(TTreeNode* parent, TVRNKItemBase* section, const std::string& linkKey)
{
    // Returns nullptr when the section or the parent is null, or when the section is hidden.
    if (!section || !parent || !Shown(section))
        return nullptr;
    return AddNode(parent, std::make_unique<TItemData>(section, section->GetKind(), section->Name(), linkKey));
}

const TSectionRelations& TObjectTreeModel::Relations()
{
    // Built lazily from the container. The instance lives until the build ends or until
    // AddItemNode drops it, so m_container must be set first.
    if (!m_relations)
        m_relations = std::make_unique<TSectionRelations>(*m_container);
    return *m_relations;
}

void TObjectTreeModel::AddRelationChildren(TTreeNode* node, TVRNKItemBase* item)
{
    for (TVRNKItemBase* s : Relations().Related(*item))
        AddSectionNode(node, s);
}

void TObjectTreeModel::AddLinkedSections(TTreeNode* node, TVRNKItemBase* section, std::vector<TVRNKItemBase*>& path)
{
    // The limit caps the chain length: with a limit of 2, linked nodes reach two levels below the
    // section.
    if (static_cast<int>(path.size()) >= LinkedDepthLimit)
        return;
    // path holds the chain from the copy's section down to here. A section already on the chain is
    // skipped, so reference cycles end.
    path.push_back(section);
    for (const TNamedSection& named : Relations().Named(*section)) {
        // The budget is shared by the whole recursion, so once it is spent no sibling or deeper
        // link is added.
        if (m_linkBudget <= 0)
            break;
        if (std::find(path.begin(), path.end(), named.Section) == path.end())
            AddLinkedSectionNode(named.Section, node, named.Key, path);
    }
    path.pop_back();
}

TTreeNode* TObjectTreeModel::AddLinkedSectionNode(TVRNKItemBase* section, TTreeNode* node, const std::string& key,
                                                  std::vector<TVRNKItemBase*>& path)
{
    if (!section || !node || !Shown(section))
        return nullptr;
    // The budget counts only linked sections that are actually added; hidden ones cost nothing.
    --m_linkBudget;
    TTreeNode* added = AddNode(node, std::make_unique<TItemData>(section, section->GetKind(), section->Name(), key));
    AddLinkedSections(added, section, path);
    return added;
}

TTreeNode* TObjectTreeModel::GetKindGroupNode(std::uint8_t kind)
{
    // Group nodes are the root's children without an object, named by their kind as at least two
    // digits: kind 7 becomes "07".
    char key[8];
    std::snprintf(key, sizeof key, "%.2d", kind);
    TTreeNode* before = nullptr;
    for (auto& child : m_root->Children) {
        TItemData* d = child->Data.get();
        if (d->Object)
            continue;
        if (d->Kind == kind)
            return child.get();
        // A missing group goes before the group with the smallest name above its own, which keeps
        // the two-digit groups in kind order.
        if (d->Name > key && (!before || d->Name < before->Data->Name))
            before = child.get();
    }
    auto data = std::make_unique<TItemData>(nullptr, kind, key, std::string());
    return AddNode(m_root.get(), std::move(data), before ? before->Row : -1);
}

void TObjectTreeModel::AddDialogGroups()
{
    // Both dialog groups are appended after the section groups, even without any dialogs.
    for (std::uint8_t kind : {kindDialogsQuest, kindDialogsGeneral}) {
        TTreeNode* group =
            AddNode(m_root.get(), std::make_unique<TItemData>(nullptr, kind, std::to_string(kind), std::string()));
        if (!m_dialogs)
            continue;
        for (int i = 0; i < m_dialogs->CharacterCount(); ++i) {
            TCharacter* ch = m_dialogs->GetCharacter(i);
            // A character whose name contains GENERATE_NAME, in any Latin case, goes to the
            // general group; all others go to the quest group.
            const bool general = UpperCaseLatin(ch->Name).find("GENERATE_NAME") != std::string::npos;
            if (general == (kind == kindDialogsGeneral))
                AddCharacterNode(group, ch);
        }
        // Each community subgroup's characters are sorted by caption.
        SortSubgroups(group);
    }
}

void TObjectTreeModel::AddCharacterNode(TTreeNode* group, TCharacter* character)
{
    // The character node is made only with its first dialog that has phrases, so a character
    // without such dialogs leaves no node. It goes under the subgroup of its Community.
    TTreeNode* characterNode = nullptr;
    for (int i = 0; i < character->DialogCount(); ++i) {
        TDialog* dialog = character->GetDialog(i);
        if (!dialog || dialog->PhraseCount() == 0)
            continue;
        if (!characterNode) {
            TTreeNode* sub = GetSubgroupNode(group, character->Community, kindDialogsQuest);
            characterNode =
                AddNode(sub, std::make_unique<TItemData>(character, kindDialogsQuest, std::string(), std::string()));
        }
        AddNode(characterNode, std::make_unique<TItemData>(dialog, kindDialog, std::string(), std::string()));
    }
}

TTreeNode* TObjectTreeModel::GetSubgroupNode(TTreeNode* parent, const std::string& name, std::uint8_t kind)
{
    // A subgroup is matched by its TNodeBase name, compared case-insensitively as Windows-1251;
    // otherwise a new one is added at the end.
    for (auto& child : parent->Children)
        if (auto* n = dynamic_cast<TNodeBase*>(child->Data->Object); n && Cp1251SameText(n->Name, name))
            return child.get();
    return AddNode(parent, std::make_unique<TItemData>(new TNodeBase(name), kind, std::string(), std::string()));
}

void TObjectTreeModel::SortSubgroups(TTreeNode* group)
{
    for (auto& sub : group->Children)
        SortChildren(sub.get(), SortByCaption);
}

// Rebuilds a character node's dialog children with the same filter as AddCharacterNode, but the
// character node stays even when no dialog passes.
void TObjectTreeModel::ReloadCharacterDialogs(TTreeNode* node, TCharacter* character)
{
    if (!node || !character)
        return;
    RemoveChildren(node);
    for (int i = 0; i < character->DialogCount(); ++i)
        if (TDialog* dialog = character->GetDialog(i); dialog && dialog->PhraseCount() > 0)
            AddNode(node, std::make_unique<TItemData>(dialog, kindDialog, std::string(), std::string()));
}

// --- reading -------------------------------------------------------------------

TTreeNode* TObjectTreeModel::NodeOf(const QModelIndex& index) const
{
    // The internal pointer of every index is the node itself.
    return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TObjectTreeModel::IndexOf(const TTreeNode* node) const
{
    // A null node and the root both map to the invalid index; every other node's index is in
    // column 0.
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->Row, 0, const_cast<TTreeNode*>(node));
}

TItemData* TObjectTreeModel::GetNodeData(const TTreeNode* node)
{
    return node ? node->Data.get() : nullptr;
}

TVRNKItemBase* TObjectTreeModel::NodeSection(const TTreeNode* node)
{
    return node && node->Data ? dynamic_cast<TVRNKItemBase*>(node->Data->Object) : nullptr;
}

bool TObjectTreeModel::NodeBefore(const TTreeNode* a, const TTreeNode* b)
{
    // Compares the row paths from the root lexicographically: (0,2) comes before (1,0).
    auto chain = [](const TTreeNode* n) {
        std::vector<int> rows;
        for (; n && n->Parent; n = n->Parent)
            rows.push_back(n->Row);
        std::reverse(rows.begin(), rows.end());
        return rows;
    };
    // An ancestor comes before its descendants: a prefix sorts first.
    return chain(a) < chain(b);
}

TTreeNode* TObjectTreeModel::FindObjectNode(const TModelObject* object) const
{
    // An object with no nodes gives nullptr.
    auto it = m_byObject.find(object);
    if (it == m_byObject.end() || it->second.Nodes.empty())
        return nullptr;
    TObjectNodes& entry = it->second;
    // The cached first node is trusted only while its epoch equals m_orderEpoch; otherwise it is
    // found again by comparing the tree paths of all of the object's nodes.
    if (entry.Epoch != m_orderEpoch) {
        entry.First = *std::min_element(entry.Nodes.begin(), entry.Nodes.end(), &NodeBefore);
        entry.Epoch = m_orderEpoch;
    }
    return entry.First;
}

std::vector<TTreeNode*> TObjectTreeModel::ObjectNodes(const TModelObject* object) const
{
    auto it = m_byObject.find(object);
    if (it == m_byObject.end())
        return {};
    // A sorted copy, so the map's list keeps its insertion order.
    std::vector<TTreeNode*> nodes = it->second.Nodes;
    std::sort(nodes.begin(), nodes.end(), &NodeBefore);
    return nodes;
}

void TObjectTreeModel::ForEachNode(const std::function<bool(TTreeNode*)>& fn) const
{
    // Pre-order walk without recursion: children are pushed in reverse, so the first child pops
    // first. The root itself is not visited, and fn returning false stops the whole walk.
    std::vector<TTreeNode*> stack;
    for (auto it = m_root->Children.rbegin(); it != m_root->Children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        TTreeNode* n = stack.back();
        stack.pop_back();
        if (!fn(n))
            return;
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            stack.push_back(it->get());
    }
}

std::string TObjectTreeModel::GetItemCaption(const TVRNKItemBase* item) const
{
    // A trade section shows the title of its file, converted lossily to Windows-1251.
    if (item->GetKind() == kindTrade)
        return UnicodeToCp1251Lossy(FileTitle(item->FileName));
    return SectionCaption(*item, m_dictionary);
}

std::string TObjectTreeModel::NodeCaption(const TTreeNode* node) const
{
    const TItemData* d = GetNodeData(node);
    if (!d)
        return {};
    // A group node shows its kind's caption, or nothing for a kind out of range.
    if (!d->Object)
        return d->Kind < KindCount ? KindCaptions[d->Kind] : std::string();
    if (auto* item = dynamic_cast<const TVRNKItemBase*>(d->Object)) {
        std::string caption = GetItemCaption(item);
        // A linked node prefixes its link key: key "ammo_class" and caption "x" give "ammo_class =
        // x".
        return d->LinkKey.empty() ? caption : d->LinkKey + " = " + caption;
    }
    if (auto* sub = dynamic_cast<const TNodeBase*>(d->Object))
        return m_dictionary ? m_dictionary->GetDisplayText(sub->Name) : sub->Name;
    if (auto* ch = dynamic_cast<const TCharacter*>(d->Object))
        return (m_dictionary ? m_dictionary->GetText(ch->Name) : ch->Name) + " (" + ch->ID + ")";
    if (auto* dialog = dynamic_cast<const TDialogBase*>(d->Object))
        return dialog->ID;
    return {};
}

int TObjectTreeModel::NodeImageIndex(const TTreeNode* node) const
{
    const TItemData* d = GetNodeData(node);
    if (!d)
        return tiLeaf;
    if (!d->Object)
        return tiGroup;
    if (dynamic_cast<const TCharacter*>(d->Object))
        return tiCharacter;
    if (auto* dialog = dynamic_cast<const TDialog*>(d->Object)) {
        // The checks run in order: an unavailable dialog takes precedence, then a start dialog of
        // the parent character shows the leaf icon.
        if (m_dialogs && !m_dialogs->IsDialogAvailable(dialog))
            return tiUnavailable;
        const TItemData* parent = GetNodeData(node->Parent);
        if (auto* ch = parent ? dynamic_cast<const TCharacter*>(parent->Object) : nullptr)
            if (ch->IsStartDialog(dialog->ID))
                return tiLeaf;
        return tiDialog;
    }
    // Sections and subgroups show the leaf icon when they have no children and the branch icon
    // when they have some.
    return node->Children.empty() ? tiLeaf : tiBranch;
}

const QIcon& TObjectTreeModel::TreeImage(int index)
{
    // The images are drawn once, on first use.
    static const std::array<QIcon, TreeImageCount> images = [] {
        std::array<QIcon, TreeImageCount> a;
        for (int i = 0; i < TreeImageCount; ++i)
            a[i] = DrawImage(i);
        return a;
    }();
    // An index out of range is clamped to the first or the last image.
    return images[std::clamp(index, 0, TreeImageCount - 1)];
}

// --- check marks and sorting ---------------------------------------------------

void TObjectTreeModel::EmitChecks(TTreeNode* node)
{
    // One dataChanged per sibling range, recursively, with the check role only; nodes without a
    // section then report no check state.
    if (node->Children.empty())
        return;
    emit dataChanged(IndexOf(node->Children.front().get()), IndexOf(node->Children.back().get()),
                     {Qt::CheckStateRole});
    for (auto& child : node->Children)
        EmitChecks(child.get());
}

void TObjectTreeModel::SyncTreeChecks()
{
    EmitChecks(m_root.get());
}

void TObjectTreeModel::SectionCheckChanged(const TVRNKItemBase* section)
{
    // Every node of the section repaints, since it can appear under several parents and as a
    // linked node.
    auto it = m_byObject.find(section);
    if (it == m_byObject.end())
        return;
    for (TTreeNode* n : it->second.Nodes) {
        const QModelIndex i = IndexOf(n);
        emit dataChanged(i, i, {Qt::CheckStateRole});
    }
}

int TObjectTreeModel::CompareNodes(const TTreeNode* node1, const TTreeNode* node2, int column) const
{
    int result = 0;
    const TVRNKItemBase* s1 = NodeSection(node1);
    const TVRNKItemBase* s2 = NodeSection(node2);
    // A derived-value column sorts in descending order, and only between two sections of the same
    // kind: values 5 and 3 give -1, so 5 comes first.
    if (column > SortByCaption && s1 && s2 && node1->Data->Kind == node2->Data->Kind) {
        const double v1 = s1->DerivedValue(column), v2 = s2->DerivedValue(column);
        if (!SameValue(v1, v2))
            result = v2 < v1 ? -1 : 1;
    }
    // Equal values, as SameValue judges them, and all other pairs fall back to ascending caption
    // order.
    if (result == 0)
        result = CompareCaptions(NodeCaption(node1), NodeCaption(node2));
    return result;
}

void TObjectTreeModel::SortChildrenQuietly(TTreeNode* node, int column)
{
    // The stable sort keeps nodes that compare equal in their current order.
    std::stable_sort(node->Children.begin(), node->Children.end(),
                     [&](const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
                         return CompareNodes(a.get(), b.get(), column) < 0;
                     });
    for (int i = 0; i < static_cast<int>(node->Children.size()); ++i)
        node->Children[i]->Row = i;
    // Sorting changes the tree order, so cached first nodes are outdated.
    ++m_orderEpoch;
}

void TObjectTreeModel::SortChildren(TTreeNode* node, int column)
{
    if (!node || node->Children.size() < 2)
        return;
    // Inside a build the reset covers the reorder, so no layout signals are sent.
    if (m_building) {
        SortChildrenQuietly(node, column);
        return;
    }
    const QPersistentModelIndex parentIndex(IndexOf(node));
    emit layoutAboutToBeChanged({parentIndex}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is remembered by its node pointer and column, then recreated at the
    // node's new row after the sort.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<TTreeNode*, int>> moved;
    for (const QModelIndex& i : before)
        moved.push_back({NodeOf(i), i.column()});
    SortChildrenQuietly(node, column);
    QModelIndexList after;
    for (const auto& [n, col] : moved)
        after.push_back(createIndex(n->Row, col, n));
    changePersistentIndexList(before, after);
    emit layoutChanged({parentIndex}, QAbstractItemModel::VerticalSortHint);
}

// --- QAbstractItemModel ----------------------------------------------------------

QModelIndex TObjectTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TTreeNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
    // Only column 0 exists, and rows out of range give an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(p->Children.size()))
        return {};
    return createIndex(row, 0, p->Children[row].get());
}

QModelIndex TObjectTreeModel::parent(const QModelIndex& child) const
{
    const TTreeNode* n = NodeOf(child);
    return n ? IndexOf(n->Parent) : QModelIndex();
}

int TObjectTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only indexes in column 0 have children.
    if (parent.column() > 0)
        return 0;
    const TTreeNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
    return static_cast<int>(p->Children.size());
}

int TObjectTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TObjectTreeModel::data(const QModelIndex& index, int role) const
{
    const TTreeNode* n = NodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Captions are held in Windows-1251 and converted for display.
        return Cp1251ToUnicode(NodeCaption(n));
    case Qt::DecorationRole:
        return TreeImage(NodeImageIndex(n));
    case Qt::CheckStateRole:
        // Only section nodes carry a check state.
        if (const TVRNKItemBase* s = NodeSection(n))
            return s->Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool TObjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TVRNKItemBase* s = NodeSection(NodeOf(index));
    if (role != Qt::CheckStateRole || !s)
        return false;
    // A partially checked state does not count as Checked, so it unchecks the section.
    s->Checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    // Every node of the section repaints before OnChecked is told.
    SectionCheckChanged(s);
    if (OnChecked)
        OnChecked(s);
    return true;
}

Qt::ItemFlags TObjectTreeModel::flags(const QModelIndex& index) const
{
    const TTreeNode* n = NodeOf(index);
    if (!n)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Section nodes are checkable, and no node is editable.
    if (NodeSection(n))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

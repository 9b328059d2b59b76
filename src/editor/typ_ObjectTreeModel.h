// The object tree's data: every section of the open folder grouped by kind or
// nested by inheritance, with related sections as extra children, and the two
// dialog groups; the nodes, their captions, images and check boxes for QTreeView.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TCharacter;
class TDialogContainer;
class TItemData;
class TModelObject;
class TSectionRelations;
class TVRNKDictionary;
class TVRNKItemBase;
class TVrnkContainer;

// One node: its data and its children, in the order shown.
struct TTreeNode {
    std::unique_ptr<TItemData> Data;  // null only for the invisible root
    TTreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> Children;
    int Row = 0;  // index among the parent's children
};

// Sort column of the caption; any greater column is a derived-value index.
constexpr int SortByCaption = -100;

// Node image indexes.
enum TTreeImage { tiLeaf = 0, tiGroup = 1, tiBranch = 2, tiDialog = 3, tiCharacter = 4, tiUnavailable = 5 };
constexpr int TreeImageCount = 6;

class TObjectTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TObjectTreeModel(QObject* parent = nullptr);
    ~TObjectTreeModel() override;

    // The models of the open folder (not owned); the tree must be cleared
    // before any of them goes.
    void SetModels(TVrnkContainer* container, TVRNKDictionary* dictionary, TDialogContainer* dialogs);

    // "Только выбранные": unchecked sections get no node. "Включить секции":
    // every section node also lists the sections its values name.
    bool OnlySelected = false;
    bool AllSections = false;

    // Linked sections ("Включить секции") go at most this many levels below
    // a section node, and at most this many of them under one section node:
    // sections that name each other in many ways would otherwise multiply.
    static constexpr int LinkedDepthLimit = 4;
    static constexpr int LinkedNodesPerSection = 2000;

    // Called during a build with the number of sections done.
    std::function<void(int position)> OnProgress;
    // The user toggled a section's box (the section's flag is already set).
    std::function<void(TVRNKItemBase* section)> OnChecked;

    // --- building ---
    void Clear();
    // Every section directly under its kind group, then the dialog groups.
    void BuildObjectList();
    // Every section under the first node of each of its shown parents.
    void BuildObjectTree();
    // Pending sections of a tree-mode build: every section not yet placed.
    class TPending;
    // Adds the node or nodes of one section with their relation children;
    // the last node added, or null.
    TTreeNode* AddItemNode(TVRNKItemBase* item, TPending* pending);
    TTreeNode* GetKindGroupNode(std::uint8_t kind);
    void AddDialogGroups();
    // Removes every node that shows the object, with all that hangs below
    // them; the rest of the tree (and which branches are open) stays.
    void RemoveObjectNodes(const TModelObject* object);
    // The character node's dialog nodes made anew.
    void ReloadCharacterDialogs(TTreeNode* node, TCharacter* character);

    // --- reading ---
    TTreeNode* Root() const { return m_root.get(); }
    TTreeNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TTreeNode* node) const;
    static TItemData* GetNodeData(const TTreeNode* node);
    // The first node, depth-first from the top, that shows the object.
    TTreeNode* FindObjectNode(const TModelObject* object) const;
    // Every node that shows the object, depth-first from the top.
    std::vector<TTreeNode*> ObjectNodes(const TModelObject* object) const;
    // Whether `a` comes before `b` depth-first from the top.
    static bool NodeBefore(const TTreeNode* a, const TTreeNode* b);
    int NodeCount() const { return m_nodeCount; }
    // Depth-first from the top; the visit stops when `fn` answers false.
    void ForEachNode(const std::function<bool(TTreeNode*)>& fn) const;
    // The node's caption as Windows-1251 bytes.
    std::string NodeCaption(const TTreeNode* node) const;
    std::string GetItemCaption(const TVRNKItemBase* item) const;
    int NodeImageIndex(const TTreeNode* node) const;
    static const QIcon& TreeImage(int index);
    // The section a node shows, or null.
    static TVRNKItemBase* NodeSection(const TTreeNode* node);

    // --- check marks and sorting ---
    // Every check box shows its section's flag again.
    void SyncTreeChecks();
    // The boxes of one section's nodes show its flag again.
    void SectionCheckChanged(const TVRNKItemBase* section);
    // Negative when node 1 goes first.
    int CompareNodes(const TTreeNode* node1, const TTreeNode* node2, int column) const;
    void SortChildren(TTreeNode* node, int column);

    // --- QAbstractItemModel ---
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    class TBuildScope;
    TTreeNode* AddNode(TTreeNode* parent, std::unique_ptr<TItemData> data, int position = -1);
    void RemoveChildren(TTreeNode* node);
    void RemoveNode(TTreeNode* node);
    void Forget(TTreeNode* node);
    TTreeNode* AddSectionNode(TTreeNode* parent, TVRNKItemBase* section, const std::string& linkKey = {});
    bool Shown(const TVRNKItemBase* section) const;
    TTreeNode* PlaceItemNode(TVRNKItemBase* item, TPending* pending);
    void AddRelationChildren(TTreeNode* node, TVRNKItemBase* item);
    void AddLinkedSections(TTreeNode* node, TVRNKItemBase* section, std::vector<TVRNKItemBase*>& path);
    TTreeNode* AddLinkedSectionNode(TVRNKItemBase* section, TTreeNode* node, const std::string& key,
                                    std::vector<TVRNKItemBase*>& path);
    void AddCharacterNode(TTreeNode* group, TCharacter* character);
    TTreeNode* GetSubgroupNode(TTreeNode* parent, const std::string& name, std::uint8_t kind);
    void SortSubgroups(TTreeNode* group);
    void SortChildrenQuietly(TTreeNode* node, int column);
    const TSectionRelations& Relations();
    void EmitChecks(TTreeNode* node);

    TVrnkContainer* m_container = nullptr;
    TVRNKDictionary* m_dictionary = nullptr;
    TDialogContainer* m_dialogs = nullptr;
    std::unique_ptr<TTreeNode> m_root;
    int m_nodeCount = 0;
    bool m_building = false;  // inside a reset: no row signals
    // Every node of each object, and the first of them from the top as last
    // found: appending a node compares it with that one only, and any other
    // change of order (an insertion before a node, a sort, a removal) makes
    // the next lookup search again.
    struct TObjectNodes {
        std::vector<TTreeNode*> Nodes;
        TTreeNode* First = nullptr;
        unsigned Epoch = 0;
    };
    mutable std::unordered_map<const TModelObject*, TObjectNodes> m_byObject;
    unsigned m_orderEpoch = 1;
    // Who uses what: found once per build, or per section added between builds.
    std::unique_ptr<TSectionRelations> m_relations;
    int m_linkBudget = 0;
};

class TObjectTreeModel::TPending {
public:
    explicit TPending(const TVrnkContainer& container);
    bool Contains(const TVRNKItemBase* item) const { return m_left.count(item) > 0; }
    void Remove(const TVRNKItemBase* item) { m_left.erase(item); }
    // The first pending section in name order; null when none is left.
    TVRNKItemBase* First();
    int Done() const { return static_cast<int>(m_order.size() - m_left.size()); }

private:
    std::vector<TVRNKItemBase*> m_order;
    size_t m_next = 0;
    std::unordered_set<const TVRNKItemBase*> m_left;
};

// The object tree's model over a small folder written by the test: grouping,
// nesting, related and linked children, the filter, check marks, sorting.
#include "common/TempFolder.h"
#include "editor/typ_ObjectTreeModel.h"
#include "model/class_dialogs.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Every kind the relations need: weapons with ammunition and a scope, an
// outfit with its armour profile, heirs, a section of no kind.
const char* const kSystemLtx =
    "#include \"creatures\\damages.ltx\"\n"
    "[base_nokind]\n"
    "foo = 1\n"
    "[ammo_b]\n"
    "class = AMMO_S\n"
    "cost = 30\n"
    "[ammo_a]\n"
    "class = AMMO_S\n"
    "cost = 10\n"
    "[scope_1]\n"
    "class = W_SCOPE\n"
    "[wpn_base]:base_nokind\n"
    "class = WP_AK74\n"
    "ammo_mag_size = 30\n"
    "ammo_class = ammo_a, ammo_b, no_such_section\n"
    "scope_name = scope_1\n"
    "cost = 100\n"
    "[wpn_child]:wpn_base\n"
    "cost = 300\n"
    "[wpn_empty]\n"
    "class = WP_PM\n"
    "ammo_mag_size = 0\n"
    "ammo_class = ammo_a\n"
    "cost = 300\n"
    "[wpn_bad_mag]\n"
    "class = WP_PM\n"
    "ammo_mag_size = many\n"
    "ammo_class = ammo_a\n"
    "[outfit_1]\n"
    "class = E_VRNK\n"
    "bones_koeff_protection = prot_1\n"
    "[art_a]\n"
    "class = ARTEFACT\n"
    "link = art_b\n"
    "group = spawn_group\n"
    "[art_b]\n"
    "class = ARTEFACT\n"
    "link = art_a, {+info} art_c\n"
    "[art_c]\n"
    "class = ARTEFACT\n"
    "ammo_class = art_a\n"
    "[two_parents]:wpn_base, wpn_empty\n";

// The armour profile that outfit_1 names in bones_koeff_protection. It lives in
// creatures/damages.ltx, which system.ltx pulls in through its backslashed #include, and the tests
// expect it in group 5 with outfit_1 under it.
const char* const kDamagesLtx =
    "[prot_1]\n"
    "bip01_head = 0.5\n";

// Each test gets a fresh temporary folder holding both files, a container loaded from it, and a
// model bound to the container, string table and dialogs. Nothing is built here, so every test
// calls BuildObjectList or BuildObjectTree before it reads Root().
class ObjectTreeModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both files must be on disk before LoadConfigFolder reads the folder. The second one sits
        // at creatures/damages.ltx beside system.ltx, where its include names it.
        folder.WriteLines("config/system.ltx", kSystemLtx);
        folder.WriteLines("config/creatures/damages.ltx", kDamagesLtx);
        container.LoadConfigFolder(folder.Path() + "config/");
        model.SetModels(&container, &dictionary, &dialogs);
    }

    TVRNKItemBase* Item(const char* name) { return container.FindItem(name); }

    // Captions of a node's children ("" for the top level), in order.
    std::vector<std::string> Children(const TTreeNode* node)
    {
        std::vector<std::string> captions;
        for (const auto& c : node->Children)
            captions.push_back(model.NodeCaption(c.get()));
        return captions;
    }
    const TTreeNode* Top(const char* caption)
    {
        // A caption matches either after conversion from Windows-1251 or as the model's string as
        // given, so a caller may pass either form. The first top-level match wins, and null means
        // none.
        for (const auto& c : model.Root()->Children)
            if (model.NodeCaption(c.get()) == Cp1251ToUnicode(caption).toStdString() ||
                model.NodeCaption(c.get()) == caption)
                return c.get();
        return nullptr;
    }
    const TTreeNode* GroupOfKind(std::uint8_t kind)
    {
        // Group nodes are the top-level nodes with no Object. The first one of the kind wins, and
        // null comes back when the build made no such group.
        for (const auto& c : model.Root()->Children)
            if (!c->Data->Object && c->Data->Kind == kind)
                return c.get();
        return nullptr;
    }
    // The node of a section under a node, by section name.
    static const TTreeNode* ChildOf(const TTreeNode* node, const char* name)
    {
        // Only direct children are searched, by section name; the first match wins and null means
        // absent.
        for (const auto& c : node->Children)
            if (c->Data->Name == name)
                return c.get();
        return nullptr;
    }
    static std::vector<std::string> ChildNames(const TTreeNode* node)
    {
        std::vector<std::string> names;
        for (const auto& c : node->Children)
            names.push_back(c->Data->Name);
        return names;
    }

    TempFolder folder;
    TVrnkContainer container;
    TVRNKDictionary dictionary;
    TDialogContainer dialogs;
    // Members are destroyed in reverse order, so the model goes before the container, dictionary
    // and dialogs whose addresses it was given in SetModels.
    TObjectTreeModel model;
};

using Names = std::vector<std::string>;

TEST_F(ObjectTreeModelTest, KindGroupsInKindOrderThenBothDialogGroups)
{
    model.BuildObjectList();
    std::vector<int> kinds;
    for (const auto& c : model.Root()->Children)
        kinds.push_back(c->Data->Kind);
    // The kind groups come in ascending kind order, then 17 and 18, which the test name calls the
    // dialog groups. This folder yields no group of kind 6 or of 8 to 16.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 7, 17, 18}));
}

// One placement check. list chooses BuildObjectList over BuildObjectTree, kind chooses the group,
// and groupChildren are the names expected directly under it, in order.
struct PlacementCase {
    bool list;
    std::uint8_t kind;
    Names groupChildren;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << (c.list ? "list" : "tree") << " kind " << int(c.kind);
}

class ObjectTreePlacement : public ObjectTreeModelTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ObjectTreePlacement, SectionsUnderTheirGroup)
{
    const PlacementCase& c = GetParam();
    c.list ? model.BuildObjectList() : model.BuildObjectTree();
    const TTreeNode* group = GroupOfKind(c.kind);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ChildNames(group), c.groupChildren);
}

// Of the five weapons, tree mode leaves only wpn_base, wpn_empty and wpn_bad_mag at group level.
// wpn_bad_mag comes last, though it comes first by name.
INSTANTIATE_TEST_SUITE_P(
    Modes, ObjectTreePlacement,
    ::testing::Values(
        // List mode: every weapon directly under its group, in name order.
        PlacementCase{true, 1, {"two_parents", "wpn_bad_mag", "wpn_base", "wpn_child", "wpn_empty"}},
        // Tree mode: heirs under their parents, parents placed before their heirs;
        // a parent of no kind counts as absent.
        PlacementCase{false, 1, {"wpn_base", "wpn_empty", "wpn_bad_mag"}},
        PlacementCase{false, 3, {"ammo_a", "ammo_b"}}, PlacementCase{false, 5, {"prot_1"}}));

TEST_F(ObjectTreeModelTest, TreeModeNestsHeirsUnderEveryShownParent)
{
    model.BuildObjectTree();
    const TTreeNode* base = ChildOf(GroupOfKind(1), "wpn_base");
    const TTreeNode* empty = ChildOf(GroupOfKind(1), "wpn_empty");
    ASSERT_TRUE(base && empty);
    // After its related sections, wpn_base holds its heirs in name order. two_parents also shows
    // under wpn_empty, whose ammo_mag_size is 0 and which lists no ammunition.
    EXPECT_EQ(ChildNames(base), (Names{"ammo_a", "ammo_b", "scope_1", "two_parents", "wpn_child"}));
    EXPECT_EQ(ChildNames(empty), (Names{"two_parents"}));
}

struct RelationCase {
    const char* section;
    std::uint8_t kind;
    Names children;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const RelationCase& c, std::ostream* os) { *os << c.section; }

class ObjectTreeRelations : public ObjectTreeModelTest, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(ObjectTreeRelations, RelatedSectionsAsChildren)
{
    model.BuildObjectList();
    // In list mode each section sits directly under its group, so its children here are only its
    // relations.
    const TTreeNode* node = ChildOf(GroupOfKind(GetParam().kind), GetParam().section);
    ASSERT_NE(node, nullptr);
    // From the cases: wpn_base lists what ammo_class and scope_name name, without no_such_section,
    // which has no section. wpn_empty lists nothing. ammo_a lists every weapon whose own or
    // inherited ammo_class names it, in name order, wpn_empty and wpn_bad_mag included. prot_1
    // lists outfit_1, which names it.
    EXPECT_EQ(ChildNames(node), GetParam().children);
}

// The relations themselves are the model's; here they become children, both
// what a section uses and who uses it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectTreeRelations,
    ::testing::Values(RelationCase{"wpn_base", 1, {"ammo_a", "ammo_b", "scope_1"}},
                      RelationCase{"wpn_empty", 1, {}},
                      RelationCase{"ammo_a", 3, {"two_parents", "wpn_bad_mag", "wpn_base", "wpn_child", "wpn_empty"}},
                      RelationCase{"prot_1", 5, {"outfit_1"}}));

TEST_F(ObjectTreeModelTest, ASectionAddedAfterABuildFindsTheRelationsAsTheyAreNow)
{
    // The build comes first, so the relations read when each section is added can differ from
    // those at build time.
    model.BuildObjectTree();
    const auto addAmmo = [&](const char* name) {
        TVRNKItemBase* added = container.AddNewSection(*Item("ammo_a"), name, "", true);
        // Every section the container now holds, the new one included, is removed from the pending
        // set before AddItemNode gets it.
        TObjectTreeModel::TPending pending(container);
        for (int i = 0; i < container.ItemCount(); ++i)
            pending.Remove(container.GetItem(i));
        return model.AddItemNode(added, &pending);
    };
    // wpn_empty comes to name ammo_new only after the build, so the child under the new node
    // reflects the value at the time the node is added.
    Item("wpn_empty")->SetValue("ammo_class", "ammo_a, ammo_new");
    const TTreeNode* added = addAmmo("ammo_new");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ChildNames(added), (Names{"wpn_empty"}));
    // wpn_bad_mag now names only ammo_newer, and wpn_empty still names ammo_new, so only
    // wpn_bad_mag is expected under the second node.
    Item("wpn_bad_mag")->SetValue("ammo_class", "ammo_newer");
    added = addAmmo("ammo_newer");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ChildNames(added), (Names{"wpn_bad_mag"}));
}

TEST_F(ObjectTreeModelTest, FindObjectNodeGivesTheFirstNodeFromTheTop)
{
    model.BuildObjectList();
    // ammo_a shows first as a weapon's child in group 01, before its own group 03.
    const TTreeNode* found = model.FindObjectNode(Item("ammo_a"));
    ASSERT_NE(found, nullptr);
    // two_parents is the first child of group 1 in list mode by name order, and its inherited
    // ammo_class names ammo_a.
    EXPECT_EQ(found->Parent->Data->Name, "two_parents");
    EXPECT_EQ(model.ObjectNodes(Item("ammo_a")).front(), found);
    std::vector<const TTreeNode*> visited;
    model.ForEachNode([&](TTreeNode* n) {
        if (n->Data->Object == Item("ammo_a"))
            visited.push_back(n);
        return true;
    });
    // ForEachNode meets the section's nodes in the same order and number as ObjectNodes gives
    // them, with the found node first.
    EXPECT_EQ(visited.size(), model.ObjectNodes(Item("ammo_a")).size());
    EXPECT_EQ(visited.front(), found);
}

TEST_F(ObjectTreeModelTest, OnlySelectedLeavesOutUncheckedSectionsEverywhere)
{
    Item("wpn_base")->Checked = true;
    Item("ammo_b")->Checked = true;
    model.OnlySelected = true;
    model.BuildObjectList();
    // Only wpn_base and ammo_b are checked. wpn_base keeps ammo_b but loses ammo_a and scope_1,
    // both dialog groups stay, and ammo_a has no node anywhere.
    EXPECT_EQ(ChildNames(GroupOfKind(1)), (Names{"wpn_base"}));
    EXPECT_EQ(ChildNames(ChildOf(GroupOfKind(1), "wpn_base")), (Names{"ammo_b"}));
    EXPECT_NE(GroupOfKind(17), nullptr);
    EXPECT_NE(GroupOfKind(18), nullptr);
    EXPECT_EQ(model.FindObjectNode(Item("ammo_a")), nullptr);
}

TEST_F(ObjectTreeModelTest, CheckingOneNodeShowsTheMarkOnEveryNodeOfTheSection)
{
    model.BuildObjectTree();
    // In tree mode two_parents sits under both wpn_base and wpn_empty, so it has at least two
    // nodes.
    const std::vector<TTreeNode*> nodes = model.ObjectNodes(Item("two_parents"));
    ASSERT_GE(nodes.size(), 2u);
    TVRNKItemBase* reported = nullptr;
    model.OnChecked = [&](TVRNKItemBase* s) { reported = s; };
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.IndexOf(nodes[0]), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(Item("two_parents")->Checked);
    EXPECT_EQ(reported, Item("two_parents"));
    // One setData call sets the section's Checked flag and reports the section through OnChecked.
    // It also emits dataChanged once per node of that section, so every node reads back Checked.
    EXPECT_EQ(changed.count(), static_cast<int>(nodes.size()));
    for (TTreeNode* n : nodes)
        EXPECT_EQ(model.data(model.IndexOf(n), Qt::CheckStateRole).toInt(), Qt::Checked);
    // Group nodes have no box.
    EXPECT_FALSE(model.flags(model.IndexOf(GroupOfKind(1))) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.data(model.IndexOf(GroupOfKind(1)), Qt::CheckStateRole).isValid());
}

struct SortCase {
    int column;
    Names order;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const SortCase& c, std::ostream* os)
{
    // SortByCaption is told apart by value; every other column prints as its number.
    if (c.column == SortByCaption)
        *os << "by caption";
    else
        *os << "column " << c.column;
}

class ObjectTreeSort : public ObjectTreeModelTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ObjectTreeSort, SortsAGroupsChildren)
{
    model.BuildObjectList();
    TTreeNode* group = const_cast<TTreeNode*>(GroupOfKind(1));
    // A persistent index to wpn_empty, taken before sorting, must follow the node to its new row.
    // The model has to move persistent indexes as it reorders.
    const QPersistentModelIndex kept(model.IndexOf(ChildOf(group, "wpn_empty")));
    model.SortChildren(group, GetParam().column);
    EXPECT_EQ(ChildNames(group), GetParam().order);
    EXPECT_EQ(model.NodeOf(kept), ChildOf(group, "wpn_empty"));
    EXPECT_EQ(kept.row(), ChildOf(group, "wpn_empty")->Row);
}

// In the -2 case, wpn_child and wpn_empty tie at 300 and go by caption. two_parents comes before
// wpn_base, which costs 100, and wpn_bad_mag has no cost and is last. By caption the order is
// plain name order.
INSTANTIATE_TEST_SUITE_P(
    Columns, ObjectTreeSort,
    ::testing::Values(
        // By cost: the largest first, equal costs by caption; no cost (-1) last.
        SortCase{-2, {"wpn_child", "wpn_empty", "two_parents", "wpn_base", "wpn_bad_mag"}},
        SortCase{SortByCaption, {"two_parents", "wpn_bad_mag", "wpn_base", "wpn_child", "wpn_empty"}}));

struct LinkedCase {
    const char* section;
    Names path;  // names down the first child at each level
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const LinkedCase& c, std::ostream* os) { *os << c.section; }

class ObjectTreeLinked : public ObjectTreeModelTest, public ::testing::WithParamInterface<LinkedCase> {};

TEST_P(ObjectTreeLinked, LinkedSectionsStopWhereTheyWouldRepeat)
{
    model.AllSections = true;
    model.BuildObjectList();
    const TTreeNode* node = ChildOf(GroupOfKind(7), GetParam().section);
    ASSERT_NE(node, nullptr);
    Names path;
    while (!node->Children.empty()) {
        node = node->Children.front().get();
        // The walk follows the first child at each level, writing LinkKey=Name, until a node has
        // none.
        path.push_back(node->Data->LinkKey + "=" + node->Data->Name);
    }
    EXPECT_EQ(path, GetParam().path);
}

// Under art_a > art_b, a link back to art_a would repeat, so art_c is the first child there,
// without its "{+info}" prefix. From art_b, art_a's only link leads back to art_b, so the walk
// stops after one step.
INSTANTIATE_TEST_SUITE_P(
    Sections, ObjectTreeLinked,
    ::testing::Values(
        // A names B, B names A and C: A > B > C and no further; "spawn_group" adds nothing.
        LinkedCase{"art_a", {"link=art_b", "link=art_c"}},
        LinkedCase{"art_b", {"link=art_a"}}));

TEST_F(ObjectTreeModelTest, LinkedSectionsGoNoDeeperThanTheLimit)
{
    std::string chain;
    // Twelve sections, link_0 to link_11, each name the next under the key next. link_11 names
    // link_12, which does not exist.
    for (int i = 0; i < 12; ++i)
        chain += "[link_" + std::to_string(i) + "]\nclass = ARTEFACT\nnext = link_" + std::to_string(i + 1) + "\n";
    folder.WriteLines("config/system.ltx", chain);
    // The container is local, so the fixture's container keeps what it loaded in SetUp.
    TVrnkContainer c;
    c.LoadConfigFolder(folder.Path() + "config/");
    model.SetModels(&c, &dictionary, &dialogs);
    model.AllSections = true;
    model.BuildObjectList();
    const TTreeNode* node = ChildOf(GroupOfKind(7), "link_0");
    ASSERT_NE(node, nullptr);
    int depth = 0;
    for (; !node->Children.empty(); node = node->Children.front().get())
        ++depth;
    // The walk stops at the limit, not at the end of the chain.
    EXPECT_EQ(depth, TObjectTreeModel::LinkedDepthLimit);
    // c is destroyed when the test returns, before the fixture's model, so the model is cleared
    // and pointed back at the fixture's container first.
    model.Clear();
    model.SetModels(&container, &dictionary, &dialogs);
}

TEST_F(ObjectTreeModelTest, ImagesTellGroupsBranchesAndLeaves)
{
    model.BuildObjectList();
    EXPECT_EQ(model.NodeImageIndex(GroupOfKind(1)), tiGroup);
    // In list mode wpn_base has related children and wpn_empty has none, which sets branch against
    // leaf.
    EXPECT_EQ(model.NodeImageIndex(ChildOf(GroupOfKind(1), "wpn_base")), tiBranch);
    EXPECT_EQ(model.NodeImageIndex(ChildOf(GroupOfKind(1), "wpn_empty")), tiLeaf);
}

}  // namespace

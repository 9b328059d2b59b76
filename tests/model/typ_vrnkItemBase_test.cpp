#include "model/typ_vrnkItemBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A loaded value, as the reader leaves it.
void Load(TVRNKItemBase& s, const std::string& key, const std::string& value, int line, const std::string& comment = "")
{
    s.SetLoadedValue(key, value, line, comment, true);
}

struct Chain : ::testing::Test {
    TVRNKItemBase a{nullptr}, b{nullptr}, c{nullptr};
    void SetUp() override
    {
        a.SetName("a");
        b.SetName("b");
        c.SetName("c");
        a.SetHeaderLine(1);
        b.SetHeaderLine(1);
        c.SetHeaderLine(1);
        b.AddParent(&a);
        c.AddParent(&b);
        Load(a, "x", "1", 3, "from a");
    }
};

TEST_F(Chain, ValueComesThroughParents)
{
    EXPECT_EQ(c.GetValue("x"), "1");
    EXPECT_EQ(c.GetComment("x"), "from a");
    EXPECT_TRUE(c.HasValue("x"));
    EXPECT_FALSE(c.HasOwnValue("x"));
    EXPECT_EQ(c.FindValueData("x"), a.FindOwnValueData("x"));
    EXPECT_TRUE(a.HasHeirs);
    EXPECT_FALSE(c.HasHeirs);

    c.SetValue("x", "1");  // same as inherited: nothing happens
    EXPECT_FALSE(c.HasOwnValue("x"));
    EXPECT_FALSE(c.IsModified());

    c.SetValue("x", "2");
    ASSERT_TRUE(c.HasOwnValue("x"));
    EXPECT_EQ(c.GetValueLine("x"), 0);
    EXPECT_TRUE(c.IsValueModified("x"));
    EXPECT_EQ(c.GetInheritedValue("x"), "1");
    EXPECT_EQ(c.GetValue("x"), "2");

    // Set back to the parent's value, the own entry is still not in the file.
    c.SetValue("x", "1");
    EXPECT_TRUE(c.IsValueModified("x"));
}

TEST_F(Chain, OverrideWithTheParentsLoadedValueIsStillWritten)
{
    a.SetValue("x", "3");  // the parent changed, not yet saved
    c.SetValue("x", "1");  // the child pins the loaded value
    ASSERT_TRUE(c.HasOwnValue("x"));
    EXPECT_TRUE(c.IsValueModified("x"));
    EXPECT_TRUE(c.IsModified());
}

TEST_F(Chain, OwnEmptyValueWinsButEmptyParentValueDoesNot)
{
    Load(c, "x", "", 4);
    EXPECT_EQ(c.GetValue("x"), "");

    // Through parents an empty value counts as not found.
    TVRNKItemBase d{nullptr}, p1{nullptr}, p2{nullptr};
    Load(p1, "x", "", 2);
    Load(p2, "x", "5", 2);
    d.AddParent(&p1);
    d.AddParent(&p2);
    EXPECT_EQ(d.GetValue("x"), "5");
    EXPECT_EQ(d.GetInheritedValue("x"), "5");
}

TEST_F(Chain, AnIconPositionTakesAllFourKeysOwnOrInherited)
{
    Load(a, "inv_grid_x", "1", 4);
    Load(a, "inv_grid_y", "2", 5);
    Load(b, "inv_grid_width", "1", 2);
    EXPECT_FALSE(c.HasIconPosition());
    Load(c, "inv_grid_height", "1", 2);
    EXPECT_TRUE(c.HasIconPosition());
    EXPECT_FALSE(b.HasIconPosition());
}

TEST(ItemBase, FirstParentAndItsAncestorsComeFirst)
{
    TVRNKItemBase d{nullptr}, p1{nullptr}, p2{nullptr}, g{nullptr};
    p1.AddParent(&g);
    d.AddParent(&p1);
    d.AddParent(&p2);
    Load(g, "x", "from grandparent", 1);
    Load(p2, "x", "from p2", 1);
    EXPECT_EQ(d.GetValue("x"), "from grandparent");
    Load(p1, "x", "from p1", 1);
    EXPECT_EQ(d.GetValue("x"), "from p1");

    g.Kind = 3;
    p2.Kind = 5;
    p2.SectionClass = "AMMO";
    EXPECT_EQ(d.GetKind(), 3);
    EXPECT_EQ(d.GetSectionClass(), "AMMO");
}

TEST_F(Chain, DeleteAndAddAgainRewritesTheSameLine)
{
    Load(c, "y", "7", 12);
    c.DeleteValue("y");
    EXPECT_EQ(c.DeletedCount(), 1);
    EXPECT_EQ(c.GetDeletedLineAt(0), 12);
    EXPECT_TRUE(c.IsModified());
    c.SetValue("y", "8");
    EXPECT_EQ(c.GetValueLine("y"), 12);
    EXPECT_EQ(c.DeletedCount(), 0);

    // A key added in the editor leaves nothing to remember when deleted.
    c.SetValue("z", "1");
    c.DeleteValue("z");
    EXPECT_EQ(c.DeletedCount(), 0);

    // Deleting an own value lets the inherited one show through again.
    Load(c, "x", "9", 5);
    c.DeleteValue("x");
    EXPECT_EQ(c.GetValue("x"), "1");
}

TEST_F(Chain, SettingTheLoadedValueAgainClearsModified)
{
    Load(c, "x", "4", 6);
    c.SetValue("x", "5");
    EXPECT_TRUE(c.IsModified());
    c.SetValue("x", "4");
    EXPECT_FALSE(c.IsValueModified("x"));
    EXPECT_FALSE(c.IsModified());
    c.SetValue("x", "6");
    c.RevertValue("x");
    EXPECT_EQ(c.GetValue("x"), "4");
    EXPECT_FALSE(c.IsModified());
}

TEST(ItemBase, NewSectionIsModifiedAndCloneIsNew)
{
    TVRNKItemBase s{nullptr};
    EXPECT_TRUE(s.IsModified());  // never written

    TVRNKItemBase parent{nullptr};
    s.SetName("wpn");
    s.SetHeaderLine(3);
    s.Checked = true;
    s.AddParent(&parent);
    Load(s, "cost", "100", 4);
    EXPECT_FALSE(s.IsModified());
    auto clone = s.Clone();
    EXPECT_EQ(clone->Name(), "");
    EXPECT_FALSE(clone->Checked);
    EXPECT_EQ(clone->HeaderLine(), 0);
    EXPECT_EQ(clone->GetParent(0), &parent);
    EXPECT_EQ(clone->GetValueLine("cost"), 0);
    EXPECT_TRUE(clone->IsValueModified("cost"));
    EXPECT_EQ(clone->GetValue("cost"), "100");
}

TEST(ItemBase, DerivedWeightAndCost)
{
    TVRNKItemBase s{nullptr};
    EXPECT_EQ(s.GetDerivedValue(-1), -1.0);
    EXPECT_EQ(s.GetDerivedCaption(-1), "");
    Load(s, "inv_weight", "3.5", 1);
    Load(s, "cost", "12x", 2);
    EXPECT_EQ(s.GetDerivedValue(-1), 3.5);
    EXPECT_EQ(s.GetDerivedValue(-2), -1.0);  // not a number
    EXPECT_EQ(s.GetDerivedValue(0), -1.0);
    EXPECT_EQ(s.GetDerivedCaption(-2), "\xD1\xF2\xEE\xE8\xEC\xEE\xF1\xF2\xFC");
}

TEST(ItemBase, ParentListRules)
{
    TVRNKItemBase s{nullptr}, p{nullptr}, q{nullptr};
    s.AddParent(&s);
    s.AddParent(&p);
    s.AddParent(&p);
    EXPECT_EQ(s.ParentCount(), 1);
    EXPECT_FALSE(s.HasHeirs);
    EXPECT_EQ(s.GetParent(-1), nullptr);
    EXPECT_EQ(s.GetParent(1), nullptr);
    s.ReplaceParent(&p, &q);
    EXPECT_EQ(s.GetParent(0), &q);
    s.ReplaceParent(&p, &s);  // not a parent: nothing
    EXPECT_EQ(s.GetParent(0), &q);
}

TEST(ItemBase, ValuesAreKeptInKeyOrderCaseSensitively)
{
    TVRNKItemBase s{nullptr};
    Load(s, "b", "1", 1);
    Load(s, "a", "2", 2);
    Load(s, "B", "3", 3);
    ASSERT_EQ(s.ValueCount(), 3);
    EXPECT_EQ(s.GetValueName(0), "B");
    EXPECT_EQ(s.GetValueName(1), "a");
    EXPECT_EQ(s.GetValueName(2), "b");
    EXPECT_EQ(s.GetValue("A"), "");
}

// A section read whole gets its keys in one go: ordered by their bytes
// (beyond the first eight, high Cyrillic bytes after Latin ones), each
// repeated key with its last line.
TEST(ItemBase, ReadKeysAreOrderedByTheirBytes)
{
    const std::vector<std::string> keys = {"hit_power_2", "hit_power_1", "hit_powe", "hit_power", "\xE0\xE1",
                                           "hit_power_1", "Z", "hit_power_10", "a", "hit_power_1x", "abcdefgh"};
    std::vector<TLoadedValue> lines;
    for (size_t i = 0; i < keys.size(); ++i)
        lines.push_back({keys[i], std::to_string(i), "", static_cast<int>(i + 2), true});
    TVRNKItemBase s{nullptr};
    s.SetLoadedValues(lines, lines.size());

    std::vector<std::string> expected(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    ASSERT_EQ(s.ValueCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < s.ValueCount(); ++i)
        EXPECT_EQ(s.GetValueName(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(s.GetValue("hit_power_1"), "5");
    EXPECT_EQ(s.GetValueLine("hit_power_1"), 7);
    EXPECT_FALSE(s.IsValueModified("hit_power_1"));
}

// Sections in the files may name each other as parents in a circle; every
// walk up the parents must stop.
TEST(ItemBase, ParentCycleEndsEveryWalk)
{
    TVRNKItemBase a{nullptr}, b{nullptr}, c{nullptr};
    a.AddParent(&b);
    b.AddParent(&c);
    c.AddParent(&a);
    Load(c, "x", "1", 1, "note");
    c.SectionClass = "WP_X";

    EXPECT_EQ(a.GetValue("missing"), "");
    EXPECT_FALSE(a.HasValue("missing"));
    EXPECT_EQ(a.GetOriginalValue("missing"), "");
    EXPECT_EQ(a.GetComment("missing"), "");
    EXPECT_EQ(a.GetInheritedValue("missing"), "");
    EXPECT_EQ(a.FindValueData("missing"), nullptr);
    EXPECT_EQ(a.GetKind(), 0);
    EXPECT_EQ(a.GetValue("x"), "1");
    EXPECT_EQ(a.GetComment("x"), "note");
    EXPECT_EQ(a.GetSectionClass(), "WP_X");
    std::vector<std::string> names;
    a.GetAllValueNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    EXPECT_EQ(a.FindValueData("x")->Value(), "1");
    EXPECT_FALSE(a.IsInventoryItem());
}

// The walk others use to go up the parents: inheritance order, each
// ancestor once whatever the files make of the parents, and it can stop or
// pass an ancestor's parents by.
TEST(ItemBase, WalkParentsVisitsEachAncestorOnceInInheritanceOrder)
{
    //   d -> b -> a -> b (a cycle), d -> c -> a (a diamond), c -> e
    TVRNKItemBase a{nullptr}, b{nullptr}, c{nullptr}, d{nullptr}, e{nullptr};
    a.SetName("a");
    b.SetName("b");
    c.SetName("c");
    d.SetName("d");
    e.SetName("e");
    d.AddParent(&b);
    d.AddParent(&c);
    b.AddParent(&a);
    a.AddParent(&b);
    c.AddParent(&a);
    c.AddParent(&e);
    auto names = [](const TVRNKItemBase& from, const std::function<TVRNKItemBase::TWalk(TVRNKItemBase&)>& then) {
        std::string seen;
        const TVRNKItemBase* stop = from.WalkParents([&](TVRNKItemBase& p) {
            seen += p.Name();
            return then(p);
        });
        return seen + "|" + (stop ? stop->Name() : std::string("-"));
    };
    using W = TVRNKItemBase::TWalk;
    EXPECT_EQ(names(d, [](TVRNKItemBase&) { return W::Enter; }), "bace|-");
    EXPECT_EQ(names(a, [](TVRNKItemBase&) { return W::Enter; }), "b|-");  // never itself
    EXPECT_EQ(names(d, [](TVRNKItemBase& p) { return p.Name() == "c" ? W::Stop : W::Enter; }), "bac|c");
    EXPECT_EQ(names(d, [](TVRNKItemBase& p) { return p.Name() == "b" ? W::Skip : W::Enter; }), "bcae|-");
    EXPECT_EQ(names(e, [](TVRNKItemBase&) { return W::Enter; }), "|-");
}

TEST(ItemBase, LongParentChainDoesNotExhaustTheStack)
{
    std::vector<std::unique_ptr<TVRNKItemBase>> chain;
    for (int i = 0; i < 200000; ++i) {
        chain.push_back(std::make_unique<TVRNKItemBase>(nullptr));
        if (i > 0)
            chain[i]->AddParent(chain[i - 1].get());
    }
    chain.front()->Kind = 7;
    EXPECT_EQ(chain.back()->GetKind(), 7);
    EXPECT_EQ(chain.back()->GetValue("x"), "");
}

TEST(ItemBase, TreeNodeDataOwnsOnlyGroupNodes)
{
    TVRNKItemBase section{nullptr};
    { TItemData onSection(&section, 1, "k", ""); }  // must not free the section
    EXPECT_EQ(section.ParentCount(), 0);
    TItemData onGroup(new TNodeBase("group"), 0, "g", "");  // freed with the data (checked by the leak checker)
    EXPECT_EQ(static_cast<TNodeBase*>(onGroup.Object)->Name, "group");
}

}  // namespace

// Every operation on one value, against a plain model of what it must hold:
// texts around the 16 bytes kept in place, with and without comment and
// loaded text, and texts taken from the value's own bytes.
TEST(ValueData, EveryOperationKeepsValueLoadedTextAndComment)
{
    struct Model {
        std::string value, comment;
        std::optional<std::string> original;
    };
    const std::vector<std::string> texts = {"", "1", "0.35", std::string(15, 'a'), std::string(16, 'b'),
                                            std::string(17, 'c'), "wpn_ak74, wpn_abakan, wpn_groza_m2"};
    std::mt19937 random(7);
    auto pick = [&] { return texts[random() % texts.size()]; };
    for (int run = 0; run < 200; ++run) {
        TValueData d;
        Model m;
        for (int step = 0; step < 30; ++step) {
            const std::string text = pick();
            switch (random() % 8) {
            case 0:  // a key line as read
                d.SetLoaded(text, m.comment = pick());
                m.value = text;
                m.original.reset();
                break;
            case 1:
                d.SetLoaded(text);
                m.value = text;
                m.original.reset();
                break;
            case 2:
                if (!m.original && text != m.value)
                    m.original = m.value;
                m.value = text;
                if (m.original == m.value)
                    m.original.reset();
                d.SetValue(text);
                break;
            case 3:
                m.original = text == m.value ? std::nullopt : std::optional<std::string>(text);
                d.SetOriginalValue(text);
                break;
            case 4:
                d.SetComment(m.comment = text);
                break;
            case 5: {  // texts that view the value's own bytes
                const std::string value(d.Comment()), comment(d.Value());
                d.SetLoaded(d.Comment(), d.Value());
                m.value = value;
                m.comment = comment;
                m.original.reset();
                d.SetComment(d.Comment());
                break;
            }
            case 6: {
                TValueData moved(std::move(d));
                d = std::move(moved);
                break;
            }
            default: {
                TValueData copy;
                copy.SetLoaded("old", "old comment");
                copy.Assign(&d);
                d = std::move(copy);
                break;
            }
            }
            ASSERT_EQ(d.Value(), m.value) << run << " " << step;
            ASSERT_EQ(d.OriginalValue(), m.original.value_or(m.value)) << run << " " << step;
            ASSERT_EQ(d.Comment(), m.comment) << run << " " << step;
        }
    }
}

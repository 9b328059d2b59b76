#include "model/typ_vrnkContainer.h"

#include "common/TempFolder.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace {

TEST(Container, ParentsLinkAcrossFilesToTheSectionAddedLast)
{
    TempFolder dir;
    dir.WriteLines("one.ltx", "[x]\nv = one\n");
    dir.WriteLines("two.ltx", "[X]\nv = two\n[kid]:x\n[late]:later_base\n");
    dir.WriteLines("three.ltx", "[later_base]\nclass = AMMO\nk_hit = 2\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "one.ltx");
    c.LoadFile(dir.Path() + "two.ltx");
    EXPECT_EQ(c.FindItem("kid")->GetValue("v"), "two");
    EXPECT_EQ(c.FindItem("WPN_NONE"), nullptr);
    EXPECT_EQ(c.FindItem(""), nullptr);

    // A parent from a file loaded later is linked then, and the kind that
    // comes through it turns the section into its item class.
    TVRNKItemBase* late = c.FindItem("late");
    EXPECT_EQ(late->ParentCount(), 0);
    EXPECT_EQ(dynamic_cast<TVRNKItemAmmo*>(late), nullptr);
    std::vector<std::pair<TVRNKItemBase*, TVRNKItemBase*>> replaced;
    c.OnItemReplaced = [&](TVRNKItemBase* o, TVRNKItemBase* n) { replaced.emplace_back(o, n); };
    c.LoadFile(dir.Path() + "three.ltx");
    TVRNKItemBase* lateNow = c.FindItem("late");
    ASSERT_NE(dynamic_cast<TVRNKItemAmmo*>(lateNow), nullptr);
    EXPECT_EQ(lateNow->GetParent(0), c.FindItem("later_base"));
    EXPECT_NE(dynamic_cast<TVRNKItemAmmo*>(c.FindItem("later_base")), nullptr);
    // Only "late" was replaced: "later_base" was made in its class as it was read.
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].first, late);
    EXPECT_EQ(replaced[0].second, lateNow);
}

// The folder load links and specialises after each of its three top files: a
// section made a weapon through a parent of system.ltx stays one when a
// creature file defines that parent's name again without a class.
TEST(Container, TheFolderLoadSpecialisesAfterEachTopFile)
{
    TempFolder dir;
    dir.WriteLines("config/system.ltx", "[p]\nclass = WP_AK74\n[x]:p\ncost = 1\n");
    dir.WriteLines("config/creatures/m_army.ltx", "[p]\ncost = 20\n[y]:p\n");
    TVrnkContainer c;
    c.LoadConfigFolder(dir.Path() + "config");
    EXPECT_NE(dynamic_cast<TVRNKItemWeapon*>(c.FindItem("x")), nullptr);
    EXPECT_EQ(dynamic_cast<TVRNKItemWeapon*>(c.FindItem("y")), nullptr);
    // Linked to the "p" added last, as any lookup by name.
    ASSERT_EQ(c.FindItem("x")->ParentCount(), 1);
    EXPECT_EQ(c.FindItem("x")->GetParent(0)->GetValue("cost"), "20");
}

TEST(Container, ReplacedParentsArePointedAtTheNewObjects)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[base]\nclass = WP_BASE\nhit_power = 1\n[mid]:base\n[leaf]:mid\nx = 1\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    TVRNKItemBase* base = c.FindItem("base");
    TVRNKItemBase* mid = c.FindItem("mid");
    TVRNKItemBase* leaf = c.FindItem("leaf");
    EXPECT_NE(dynamic_cast<TVRNKItemWeapon*>(base), nullptr);
    EXPECT_NE(dynamic_cast<TVRNKItemWeapon*>(leaf), nullptr);
    EXPECT_EQ(leaf->GetParent(0), mid);
    EXPECT_EQ(mid->GetParent(0), base);
    EXPECT_TRUE(base->HasHeirs);
    EXPECT_EQ(leaf->GetValue("hit_power"), "1");
    EXPECT_EQ(leaf->GetValueLine("x"), 6);
    // Loading again keeps the objects that already have their class.
    c.LoadFile(dir.Path() + "a.ltx");
    EXPECT_EQ(c.ItemCount(), 3);
}

// A section removed is no parent of any section left, whether the load
// linked them, a section was given the parent later, or the section was read
// again while its heirs were linked (the loads after "system.ltx" do that).
TEST(Container, ARemovedSectionIsNobodysParent)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "#include \"m.ltx\"\n[child]:base\n[other]\n");
    dir.WriteLines("m.ltx", "[base]\nx = 1\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    TVRNKItemBase* child = c.FindItem("child");
    TVRNKItemBase* other = c.FindItem("other");
    ASSERT_EQ(child->ParentCount(), 1);

    c.ParseFile(dir.Path() + "m.ltx");  // "base" read again replaces the linked one
    EXPECT_EQ(child->ParentCount(), 0);
    c.UnlinkAll();
    c.LinkParents();
    ASSERT_EQ(child->ParentCount(), 1);
    EXPECT_EQ(child->GetParent(0), c.FindItem("base"));

    other->AddParent(child);
    c.RemoveItem(child);
    EXPECT_EQ(other->ParentCount(), 0);
    c.RemoveItem(c.FindItem("base"));
    EXPECT_EQ(c.ItemCount(), 1);
}

TEST(Container, DeleteItemAndSelection)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[base]\nclass = II_FOOD\n[bread]:base\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    TVRNKItemBase* base = c.FindItem("base");
    c.DeleteItem(base);  // has an heir: refused
    EXPECT_EQ(c.FindItem("base"), base);
    c.DeleteItem(c.FindItem("bread"));
    EXPECT_EQ(c.FindItem("bread"), nullptr);
    EXPECT_FALSE(base->HasHeirs);
    EXPECT_EQ(c.ItemCount(), 1);

    c.SelectParam("cost");
    c.SelectParam("cost");
    c.SelectParam("Cost");
    c.SelectParam("");
    EXPECT_EQ(c.SelectedParams, (std::vector<std::string>{"cost", "Cost"}));
    c.ClearSelectedParams();
    EXPECT_TRUE(c.SelectedParams.empty());

    base->Checked = true;
    c.UncheckAll();
    EXPECT_FALSE(base->Checked);
}

TEST(Container, ModifiedStateFollowsTheSections)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[a]\nx = 1\n[b]\ny = 2\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    EXPECT_FALSE(c.IsModified());
    c.FindItem("a")->SetValue("x", "5");
    EXPECT_TRUE(c.IsModified());
    c.FindItem("a")->SetValue("x", "1");
    EXPECT_FALSE(c.IsModified());
    c.FindItem("b")->DeleteValue("y");
    EXPECT_TRUE(c.IsModified());

    TVrnkContainer d;
    d.LoadFile(dir.Path() + "a.ltx");
    auto clone = d.FindItem("a")->Clone();
    clone->SetName("a_copy");
    d.AddItem(std::move(clone));
    EXPECT_TRUE(d.IsModified());
}

// The container files a section under its name: a section it holds keeps
// that name whatever tries to change it, so every lookup and the name order
// still find it, and the refused change leaves the section as it was.
TEST(Container, ASectionItHoldsCannotBeRenamed)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[a]\nx = 1\n[b]\n[c]\n");
    TVRNKItemBase other{nullptr};
    other.SetName("zz");
    other.SetHeaderLine(9);
    other.SetLoadedValue("x", "2", 10, "", true);
    const std::vector<std::pair<const char*, std::function<void(TVRNKItemBase&)>>> renames{
        {"another name", [](TVRNKItemBase& s) { s.SetName("zz"); }},
        {"another letter case", [](TVRNKItemBase& s) { s.SetName("A"); }},
        {"empty", [](TVRNKItemBase& s) { s.SetName(""); }},
        {"assigned from another section", [&](TVRNKItemBase& s) { s.Assign(other); }},
        {"marked new", [](TVRNKItemBase& s) { s.MarkAsNew(); }},
    };
    for (const auto& [what, rename] : renames) {
        SCOPED_TRACE(what);
        TVrnkContainer c;
        c.LoadFile(dir.Path() + "a.ltx");
        TVRNKItemBase* a = c.FindItem("a");
        EXPECT_THROW(rename(*a), std::logic_error);
        EXPECT_EQ(a->Name(), "a");
        EXPECT_EQ(c.FindItem("a"), a);
        EXPECT_EQ(c.FindItem("zz"), nullptr);
        std::vector<std::string> order;
        for (int i = 0; i < c.ItemCount(); ++i)
            order.push_back(c.GetItem(i)->Name());
        EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(a->GetValue("x"), "1");
        EXPECT_EQ(a->HeaderLine(), 1);
        EXPECT_FALSE(c.IsModified());
    }

    // Its own name again is no change; a section added new is held alike.
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    TVRNKItemBase* a = c.FindItem("a");
    a->SetName("a");
    EXPECT_EQ(c.FindItem("a"), a);
    TVRNKItemBase* made = c.AddNewSection(*a, "a_copy", "", true);
    ASSERT_NE(made, nullptr);
    EXPECT_THROW(made->SetName("zz"), std::logic_error);
    EXPECT_EQ(c.FindItem("a_copy"), made);
    EXPECT_EQ(c.FindItem("zz"), nullptr);
}

// A section without a header line is written as a new one at the next save:
// setting that on a section the container holds makes the container modified,
// and the section's own state decides again once its line is back.
TEST(Container, AHeaderLineSetOnASectionItHoldsIsSeenByTheContainer)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[a]\nx = 1\n[b]\ny = 2\n");
    const struct {
        int line;
        bool modified;
    } cases[] = {{0, true}, {-1, true}, {7, false}, {1, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        TVrnkContainer c;
        c.LoadFile(dir.Path() + "a.ltx");
        TVRNKItemBase* b = c.FindItem("b");
        b->SetHeaderLine(k.line);
        EXPECT_EQ(b->HeaderLine(), k.line);
        EXPECT_EQ(c.IsModified(), k.modified);
        b->SetHeaderLine(3);
        EXPECT_FALSE(c.IsModified());
    }
}

TEST(Container, ReloadTakesValuesHeaderAndDeletedKeysFromTheFile)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[base]\nclass = AMMO\n[a]:base\nx = 1\ny = 2\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    TVRNKItemBase* a = c.FindItem("a");
    ASSERT_NE(dynamic_cast<TVRNKItemAmmo*>(a), nullptr);  // its class comes from its parent
    a->DeleteValue("y");
    a->SetValue("x", "7");
    dir.WriteLines("a.ltx", "; moved down\n[base]\nclass = AMMO\n[a]:base\nx = 3\ny = 4\n");
    c.ReloadItem(a);
    EXPECT_EQ(c.FindItem("a"), a);
    EXPECT_EQ(a->GetValue("x"), "3");
    EXPECT_EQ(a->GetValue("y"), "4");
    EXPECT_EQ(a->DeletedCount(), 0);
    EXPECT_EQ(a->HeaderLine(), 4);
    EXPECT_FALSE(a->IsModified());
    EXPECT_EQ(c.FindItem("base")->HeaderLine(), 1);  // untouched by a reload of "a"
}

// A section is read again by the reader that read it: a trader file's lists
// by the trader files' reader, a section whose class makes it a trader (kind
// 16) by the general one, like any other of its file.
TEST(Container, ReloadReadsBySectionsOwnReader)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[shop]\nclass = TRADE_SHOP\nx = 1\n");
    const std::string trade = dir.WriteLines("misc/trade_a.ltx", "[trader]\nbuy_condition = l\n[l]\n-gun = 1\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "a.ltx");
    c.LoadTradeFile(trade);
    TVRNKItemBase* shop = c.FindItem("shop");
    TVRNKItemBase* list = c.FindItem("l");
    ASSERT_EQ(shop->GetKind(), kindTrade);
    dir.WriteLines("a.ltx", "[shop]\nclass = TRADE_SHOP\nx = 2\n-- a note\n");
    dir.WriteLines("misc/trade_a.ltx", "[trader]\nbuy_condition = l\n[l]\n-gun = 2\n");
    c.ReloadItem(shop);
    c.ReloadItem(list);
    EXPECT_EQ(shop->GetValue("x"), "2");
    EXPECT_EQ(shop->ValueCount(), 1);
    EXPECT_EQ(list->GetValue("-gun"), "2");

    // A clone stays in its file and is read again the same way.
    TVRNKItemBase* copy = c.AddNewSection(*list, "l2", "", true);
    ASSERT_NE(copy, nullptr);
    c.Save();
    dir.WriteLines("misc/trade_a.ltx", "[trader]\nbuy_condition = l\n[l]\n-gun = 2\n\n[l2]\n-gun = 3\n");
    c.ReloadItem(copy);
    EXPECT_EQ(copy->GetValue("-gun"), "3");
}

struct Traders : ::testing::Test {
    TempFolder dir;
    TVrnkContainer c;
    void SetUp() override
    {
        dir.WriteLines("config/items.ltx",
                       "[wpn_ak74]\nclass = WP_AK74\n[ammo_9x18]\nclass = AMMO\n"
                       "[medkit]\nclass = II_MEDKI\n[zone_x]\nclass = ZS_X\n");
        dir.WriteLines("config/misc/trade_x.ltx",
                       "[trader]\n"
                       "buy_condition = trade_x_buy\n"
                       "sell_condition = trade_x_sell {+info}\n"
                       "buy_supplies = trade_x_supplies\n"
                       "[trade_x_buy]\n"
                       "wpn_ak74 = 1, 0.5\n"
                       "ammo_9x18\n"
                       "-- a key like any other\n"
                       "[trade_x_sell]\n"
                       "[trade_x_supplies]\n"
                       "medkit = 5, 1\n");
        dir.WriteLines("config/misc/sub/Trade_Other.LTX", "[Trader]\n#include \"lists.ltx\"\nlost = 1\n");
        dir.WriteLines("config/misc/sub/lists.ltx", "[sub_list]\n#include \"deeper.ltx\"\n");
        dir.WriteLines("config/misc/sub/deeper.ltx", "[deeper_list]\nbread\n");
        dir.WriteLines("config/misc/.hidden/trade_hidden.ltx", "[hidden]\n");
        dir.WriteLines("config/misc/notes.ltx", "[not_a_trader_file]\n");
        c.LoadFile(dir.Path() + "config/items.ltx");
        c.LoadTradeFolder(dir.Path() + "config/misc");
    }
};

TEST_F(Traders, ReadingTraderFiles)
{
    // Both files have a trader section; names are compared ignoring case.
    auto byExactName = [this](const char* name) -> TVRNKItemBase* {
        for (int i = 0; i < c.ItemCount(); ++i)
            if (c.GetItem(i)->Name() == name)
                return c.GetItem(i);
        return nullptr;
    };
    TVRNKItemBase* trader = byExactName("trader");
    ASSERT_NE(trader, nullptr);
    EXPECT_EQ(trader->Kind, kindTrade);
    EXPECT_EQ(dynamic_cast<TVRNKItemTrade*>(trader), nullptr);

    auto* buy = dynamic_cast<TVRNKItemTrade*>(c.FindItem("trade_x_buy"));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->Kind, 0);
    EXPECT_EQ(buy->GetValue("wpn_ak74"), "1, 0.5");
    EXPECT_TRUE(buy->HasOwnValue("ammo_9x18"));
    EXPECT_FALSE(buy->HasEquals("ammo_9x18"));
    EXPECT_TRUE(buy->HasOwnValue("-- a key like any other"));
    EXPECT_EQ(buy->GetValueLine("ammo_9x18"), 7);

    // "[Trader]" in another case is a list, not a trader.
    EXPECT_NE(dynamic_cast<TVRNKItemTrade*>(byExactName("Trader")), nullptr);
    // Includes at any depth are read in the folder of the first file; keys
    // after an include line are dropped until the next header.
    ASSERT_NE(c.FindItem("deeper_list"), nullptr);
    EXPECT_TRUE(c.FindItem("deeper_list")->HasOwnValue("bread"));
    EXPECT_FALSE(byExactName("Trader")->HasOwnValue("lost"));
    EXPECT_EQ(c.FindItem("hidden"), nullptr);
    EXPECT_EQ(c.FindItem("not_a_trader_file"), nullptr);
}

TEST_F(Traders, AddAndRemoveItems)
{
    TVRNKItemBase* buy = c.FindItem("trade_x_buy");
    TVRNKItemBase* sell = c.FindItem("trade_x_sell");
    TVRNKItemBase* supplies = c.FindItem("trade_x_supplies");

    c.AddToTraders(c.FindItem("zone_x"));  // not an inventory item
    EXPECT_FALSE(c.IsModified());

    c.AddToTraders(c.FindItem("wpn_ak74"));  // already in the buy list
    EXPECT_FALSE(buy->IsModified());
    EXPECT_TRUE(sell->HasOwnValue("wpn_ak74"));
    EXPECT_EQ(sell->GetValue("wpn_ak74"), "");
    EXPECT_TRUE(sell->IsModified());
    EXPECT_FALSE(supplies->HasOwnValue("wpn_ak74"));  // stock lists are not price lists

    c.RemoveFromTraders(c.FindItem("medkit"));
    EXPECT_FALSE(supplies->HasOwnValue("medkit"));
    EXPECT_EQ(supplies->DeletedCount(), 1);

    // Deleting an item takes it off the lists too.
    c.DeleteItem(c.FindItem("ammo_9x18"));
    EXPECT_FALSE(buy->HasOwnValue("ammo_9x18"));
}

// A game folder named relative to the current folder: every section keeps
// its file's full path, so a save after the current folder changed still
// writes the files it read.
TEST(Container, ARelativeGamePathIsMadeAbsolute)
{
    TempFolder dir;
    dir.WriteLines("game/config/system.ltx", "[base]\nv = 1\n#include \"items\\guns.ltx\"\n");
    dir.WriteLines("game/config/items/guns.ltx", "[gun]:base\nw = 2\n");
    dir.WriteLines("game/config/misc/trade_x.ltx", "[trader]\nbuy_condition = x_buy\n[x_buy]\ngun = 1, 1\n");
    TempFolder elsewhere;
    const std::filesystem::path saved = std::filesystem::current_path();
    struct Restore {
        std::filesystem::path folder;
        ~Restore() { std::filesystem::current_path(folder); }
    } restore{saved};

    struct Door {
        const char* name;
        std::function<void(TVrnkContainer&)> load;
    } doors[] = {
        {"LoadGameFolder", [](TVrnkContainer& c) { ASSERT_TRUE(c.LoadGameFolder("game")); }},
        {"LoadConfigFolder", [](TVrnkContainer& c) { c.LoadConfigFolder("game/config"); }},
        {"LoadFile and LoadTradeFolder",
         [](TVrnkContainer& c) {
             c.LoadFile("game/config/system.ltx");
             c.LoadTradeFolder("game\\config\\misc");
         }},
    };
    int round = 0;
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        std::filesystem::current_path(dir.Path());
        TVrnkContainer c;
        c.LoadThreads = 1;
        door.load(c);
        ASSERT_NE(c.FindItem("gun"), nullptr);
        ASSERT_NE(c.FindItem("x_buy"), nullptr);
        std::filesystem::current_path(elsewhere.Path());
        for (int i = 0; i < c.ItemCount(); ++i) {
            const std::string& file = c.GetItem(i)->FileName;
            EXPECT_TRUE(!file.empty() && file.front() == '/' && std::filesystem::is_regular_file(file))
                << c.GetItem(i)->Name() << ": " << file;
        }
        if (!c.GamePath.empty()) {
            EXPECT_TRUE(std::filesystem::equivalent(c.GamePath, dir.Path() + "game")) << c.GamePath;
        }

        const std::string w = std::to_string(20 + round++);
        c.FindItem("gun")->SetValue("w", w);
        c.FindItem("x_buy")->SetValue("gun", "3, 3");
        c.Save();
        EXPECT_EQ(TempFolder::ReadBytes(dir.Path() + "game/config/items/guns.ltx"),
                  "[gun]:base\r\nw = " + w + "\r\n");
        EXPECT_EQ(TempFolder::ReadBytes(dir.Path() + "game/config/misc/trade_x.ltx"),
                  "[trader]\r\nbuy_condition = x_buy\r\n[x_buy]\r\ngun = 3, 3\r\n");
        EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() + "game"));
        dir.WriteLines("game/config/misc/trade_x.ltx", "[trader]\nbuy_condition = x_buy\n[x_buy]\ngun = 1, 1\n");
    }
}

// The bundled sample folder, loaded as the program loads a game folder.
TEST(SampleFolder, EveryKindHasItsSectionsAndItemClasses)
{
    TVrnkContainer c;
    c.LoadConfigFolder(std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config");

    std::map<int, int> perKind;
    for (int i = 0; i < c.ItemCount(); ++i)
        ++perKind[c.GetItem(i)->GetKind()];
    for (int kind = 0; kind <= kindTrade; ++kind)
        EXPECT_GE(perKind[kind], 2) << "kind " << kind;

    struct Expect {
        const char* name;
        int kind;
        bool (*isClass)(const TVRNKItemBase*);
    } expected[] = {
        {"wpn_ak74_short", kindWeapon, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemWeapon*>(s) != nullptr; }},
        {"ammo_9x18_fmj", kindAmmo, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemAmmo*>(s) != nullptr; }},
        {"varnock_outfit_heavy", kindOutfit, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemOutfit*>(s) != nullptr; }},
        {"heavy_outfit_damage", kindDamages, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemDamages*>(s) != nullptr; }},
        {"grenade_rgd5", kindGrenade, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemGrenade*>(s) != nullptr; }},
        {"af_night_star", kindArtefact, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemArtefact*>(s) != nullptr; }},
        {"flesh", kindMonster, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemMonster*>(s) != nullptr; }},
        {"trade_generic_buy", kindOther, [](const TVRNKItemBase* s) { return dynamic_cast<const TVRNKItemTrade*>(s) != nullptr; }},
        {"wpn_addon_silencer", kindAddon, [](const TVRNKItemBase* s) { return typeid(*s) == typeid(TVRNKItemBase); }},
        {"sim_bandit", kindVarnock, [](const TVRNKItemBase* s) { return typeid(*s) == typeid(TVRNKItemBase); }},
        {"actor_multiplayer", kindActor, [](const TVRNKItemBase* s) { return typeid(*s) == typeid(TVRNKItemBase); }},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const TVRNKItemBase* s = c.FindItem(e.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetKind(), e.kind);
        EXPECT_TRUE(e.isClass(s));
    }
    // The weapons' lists are linked to real sections.
    for (const char* name : {"ammo_5.45x39_fmj", "ammo_5.45x39_ap"})
        EXPECT_NE(c.FindItem(name), nullptr);
    EXPECT_NE(c.FindItem(c.FindItem("varnock_outfit")->GetValue("bones_koeff_protection")), nullptr);
    EXPECT_NE(c.FindItem("trade_barman_sell"), nullptr);
    EXPECT_FALSE(c.IsModified());
}


TEST(Container, NameLookupFollowsAddsAndRemovalsThroughGrowth)
{
    // Thousands of names, some added again in another letter case, some
    // removed, against a plain list of what was added: a lookup finds the
    // section of that name added last and still present.
    TVrnkContainer c;
    std::vector<TVRNKItemBase*> added;
    auto add = [&](const std::string& name) {
        auto s = std::make_unique<TVRNKItemBase>(&c);
        s->SetName(name);
        s->SetHeaderLine(1);
        added.push_back(c.AddItem(std::move(s)));
    };
    auto expected = [&](const std::string& name) -> TVRNKItemBase* {
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            if (*it && Cp1251SameText((*it)->Name(), name))
                return *it;
        return nullptr;
    };
    for (int i = 0; i < 3000; ++i)
        add("sect_" + std::to_string(i));
    for (int i = 0; i < 3000; i += 7)
        add("SECT_" + std::to_string(i));
    for (size_t i = 0; i < added.size(); i += 5) {
        c.RemoveItem(added[i]);
        added[i] = nullptr;
    }
    for (int i = 3000; i < 6000; ++i)
        add("sect_" + std::to_string(i % 4000));
    for (int i = 0; i < 6000; i += 3) {
        const std::string name = "Sect_" + std::to_string(i);
        EXPECT_EQ(c.FindItem(name), expected(name)) << name;
    }
    EXPECT_EQ(c.ItemCount(), static_cast<int>(std::count_if(added.begin(), added.end(), [](auto* s) { return s; })));
}

// A load ends with its sections in name order however they stand in the
// files: names sharing long beginnings, Cyrillic letters of either case,
// names that begin others, and names a later file defines again.
TEST(Container, ALoadSortsItsSectionsByLowerCaseNameThenLaterFirst)
{
    std::mt19937 random(7);
    const std::string letters = "aBc_\xC0\xE0\xDF\xFF\xA8\xB8";  // А а Я я Ё ё
    auto pick = [&](size_t n) {
        std::string s;
        while (s.size() < n)
            s += letters[random() % letters.size()];
        return s;
    };
    std::vector<std::string> names;
    std::set<std::string> lowered;
    while (names.size() < 3000) {
        const size_t kind = names.size() % 3;
        std::string name = kind == 0 ? "weapon_long_prefix_" + pick(1 + random() % 4)
                         : kind == 1 ? pick(1 + random() % 9)
                                     : "wpn" + pick(random() % 6);
        if (lowered.insert(Cp1251LowerCase(name)).second)
            names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), random);
    std::vector<std::string> again;  // defined again by the second file, in another case
    for (size_t i = 0; i < names.size(); i += 5)
        again.push_back(Cp1251UpperCase(names[i]));

    TempFolder dir;
    std::string a, b;
    for (const auto& n : names)
        a += "[" + n + "]\n";
    for (const auto& n : again)
        b += "[" + n + "]\n";
    TVrnkContainer c;
    c.LoadFile(dir.WriteLines("a.ltx", a));
    c.LoadFile(dir.WriteLines("b.ltx", b));

    // Lower-case names compared as unsigned bytes; of one name, the later first.
    std::vector<std::pair<std::string, int>> expected;
    int serial = 0;
    for (const auto& group : {names, again})
        for (const auto& n : group)
            expected.emplace_back(n, serial++);
    std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
        const std::string lx = Cp1251LowerCase(x.first), ly = Cp1251LowerCase(y.first);
        if (lx != ly)
            return std::lexicographical_compare(lx.begin(), lx.end(), ly.begin(), ly.end(),
                                                [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
        return x.second > y.second;
    });
    ASSERT_EQ(c.ItemCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < c.ItemCount(); ++i)
        ASSERT_EQ(c.GetItem(i)->Name(), expected[static_cast<size_t>(i)].first) << i;
}

// The section list is in name order (ignoring case; of one name, the one
// added last first) after every change, and reading it changes nothing:
// threads that only read may share a container.
TEST(Container, SectionsAreInNameOrderAfterEveryChange)
{
    TempFolder dir;
    dir.WriteLines("a.ltx", "[b]\n[A]\n[c]\n");
    dir.WriteLines("b.ltx", "[a]\n[bb]\n[B]\n");
    dir.WriteLines("misc/trade_x.ltx", "[trader]\nlist = a\n");
    TVrnkContainer c;
    using Names = std::vector<std::string>;
    auto names = [&c] {
        Names order;
        for (int i = 0; i < c.ItemCount(); ++i)
            order.push_back(c.GetItem(i)->Name());
        return order;
    };
    auto add = [&c](const std::string& name) {
        auto s = std::make_unique<TVRNKItemBase>(&c);
        s->SetName(name);
        c.AddItem(std::move(s));
    };
    const std::vector<std::tuple<const char*, std::function<void()>, Names>> steps{
        {"a file loaded", [&] { c.LoadFile(dir.Path() + "a.ltx"); }, {"A", "b", "c"}},
        {"a second file", [&] { c.LoadFile(dir.Path() + "b.ltx"); }, {"a", "A", "B", "b", "bb", "c"}},
        {"a trader file", [&] { c.LoadTradeFolder(dir.Path() + "misc"); }, {"a", "A", "B", "b", "bb", "c", "trader"}},
        {"a section added", [&] { add("Ba"); }, {"a", "A", "B", "b", "Ba", "bb", "c", "trader"}},
        {"a new section", [&] { c.AddNewSection(*c.FindItem("c"), "ab", "", false); },
         {"a", "A", "ab", "B", "b", "Ba", "bb", "c", "trader"}},
        {"a section removed", [&] { c.RemoveItem(c.FindItem("b")); }, {"a", "A", "ab", "b", "Ba", "bb", "c", "trader"}},
    };
    for (const auto& [what, change, order] : steps) {
        SCOPED_TRACE(what);
        change();
        EXPECT_EQ(names(), order);
    }

    // Sections added in reverse order, then read by several threads at once.
    for (int i = 999; i >= 0; --i)
        add("z" + std::to_string(1000 + i));
    const Names expected = names();
    ASSERT_TRUE(std::is_sorted(expected.begin() + 9, expected.end()));
    std::vector<Names> seen(4);
    std::vector<std::thread> readers;
    for (Names& s : seen)
        readers.emplace_back([&s, &names] { s = names(); });
    for (auto& t : readers)
        t.join();
    for (const Names& s : seen)
        EXPECT_EQ(s, expected);
}

}  // namespace

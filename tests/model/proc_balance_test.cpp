#include "model/proc_balance.h"

#include "common/BalanceCellCases.h"
#include "common/TempFolder.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using vrnk_test::ArmorCellCase;
using vrnk_test::ArmorCellCases;
using vrnk_test::MonsterCellCase;
using vrnk_test::MonsterCellCases;

// One weapon with one checked ammunition, a grenade, an outfit over an armour
// profile, and a monster with its damage and immunity sections.
const char* const BaseSystem =
    "#include \"creatures\\damages.ltx\"\n"
    "[wpn]\nclass = WP_AK74\nammo_class = ammo, ammo_off , missing,, ammo\nhit_power = 0.5, 0.4, 0.3, 0.2\n"
    "[ammo]\nclass = AMMO\nk_hit = 1\nk_ap = 0.5\nbuck_shot = 1\n"
    "[ammo_off]\nclass = AMMO\nk_hit = 1\nbuck_shot = 1\n"
    "[gren]\nclass = G_F1\nblast = 0.8\nfrag_hit =\nk_hit = 0.2\n"
    "[outfit]\nclass = E_VRNK\nbones_koeff_protection = prof\nhit_fraction_actor = 0.2\n"
    "[bloodsucker]\nclass = SM_BLOOD\ndamage = bs_damage\nimmunities_sect = bs_immunities\n"
    "health_hit_part = 1, 0.5, 0.5, 0.5\n"
    "[bs_immunities]\nfire_wound_immunity = 0.5\n"
    "[bs_damage]\ndefault = 1.0\nbip01_head = 2.0, 0.5\n";
const char* const Profiles = "[prof]\nhit_fraction = 0.1\nbip01_pelvis = 0, 0.25\nbip01_head = 0, 0.5\n";

// Loads BaseSystem plus extra and marks only wpn, ammo and gren checked, so ammo_off, outfit and
// bloodsucker stay unchecked; the layout and level are set after the load and apply to every later
// computation.
struct Game {
    TempFolder dir;
    TVrnkContainer container;

    explicit Game(const std::string& extra, bool configs = false, int level = 0)
    {
        dir.WriteLines("config/creatures/damages.ltx", Profiles);
        dir.WriteLines("config/system.ltx", BaseSystem + extra);
        EXPECT_TRUE(container.LoadGameFolder(dir.Path()));
        // FindItem's result is used directly, so these three names must stay sections of
        // BaseSystem.
        for (const char* name : {"wpn", "ammo", "gren"})
            container.FindItem(name)->Checked = true;
        container.SetConfigsLayout(configs);
        container.SetDifficultyLevel(static_cast<std::uint8_t>(level));
    }

    // The shot of the weapon with its ammunition, else of the grenade's blast.
    TBalanceShot Shot(bool grenade) const
    {
        // Returns the first shot of the wanted kind in BalanceShots' order: with BaseSystem that
        // is gren/blast for a grenade and the first wpn/ammo row otherwise. An empty shot means
        // none, which callers catch through its null Weapon.
        for (const TBalanceShot& s : BalanceShots(container))
            if (s.IsGrenade() == grenade)
                return s;
        return {};
    }
};

// A value changed after the load; no section for none.
struct Change {
    // All null by default; OfOneShot applies the change only when section is set.
    const char* section = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
};

struct ShareCase {
    const char* name;
    const char* extra;  // more sections of system.ltx
    Change change;
    bool configs;
    int level;
    // Selects the grenade's blast shot instead of the weapon's ammunition shot.
    bool grenade;
    const char* target;  // an armour profile, an outfit or a monster
    // A body part mask, matched against bone keys as MatchesBodyPartMask does.
    const char* mask;
    // Picks NPC bone damage over the player's; the monster path of OfOneShot never reads it.
    bool npc;
    // The damage coefficient, passed straight to the share.
    float kh;
    // nullopt where a value in the chain is not a number or the level list is too short for the
    // level.
    std::optional<double> share;
};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

// With BaseSystem at level 0, hp is 0.5, k_hit 1, prof's hit fraction 0.1 and pelvis armour 0.25,
// so armour_plain takes the larger of 0.05 and 0.25. Level 3 picks hp 0.2, where 0.2 - 0.25 is
// negative and 0.1 * 0.2 wins. The grenade uses blast 0.8, so 0.8 - 0.25 gives 0.55. A kh of 2
// doubles hp*kHit to 1, giving 0.75. Level 2 with a two-value hit_power list gives no share.
const ShareCase ShareCases[] = {
    // larger(hf*hp*kHit, hp*kHit - bn) times the bone damage
    {"armour_plain", "", {}, false, 0, false, "prof", "bip01_pelvis", true, 1.0f, 0.25},
    {"armour_level_element", "", {}, false, 3, false, "prof", "bip01_pelvis", true, 1.0f, 0.1f * 0.2},
    {"armour_grenade_has_no_ammunition", "", {}, false, 0, true, "prof", "bip01_pelvis", true, 1.0f, 0.55},
    {"armour_coefficient", "", {}, false, 0, false, "prof", "bip01_pelvis", true, 2.0f, 0.75},
    {"armour_buck_shot", "", {"ammo", "buck_shot", "3"}, false, 0, false, "prof", "bip01_pelvis", true, 1.0f, 0.75},
    {"armour_k_hit_no_number", "", {"ammo", "k_hit", "abc"}, false, 0, false, "prof", "bip01_pelvis", true, 1.0f,
     std::nullopt},
    {"armour_short_level_list", "", {"wpn", "hit_power", "0.5, 0.4"}, false, 2, false, "prof", "bip01_pelvis", true, 1.0f,
     std::nullopt},
    // the armour-piercing rule; an outfit of that layout keeps its own hit fraction
    {"configs_ap_above_armour", "", {}, true, 0, false, "prof", "bip01_pelvis", true, 1.0f, 0.25},
    {"configs_ap_not_above_armour", "", {}, true, 0, false, "prof", "bip01_head", true, 1.0f, 0.5 * 0.1f},
    {"configs_outfit_hit_fraction", "", {}, true, 0, false, "outfit", "bip01_head", true, 1.0f, 0.5 * 0.2f},
    {"outfit_reads_its_profile", "", {}, false, 0, false, "outfit", "bip01_head", true, 1.0f, 0.1f * 0.5},
    // immunity x health hit part x damage scale, the player's by level
    {"npc_bone_damage",
     "[varnock_immunities]\nfire_wound_immunity = 0.5\n[varnock_condition]\nhealth_hit_part = 0.5\n"
     "[varnock_damage]\nbip01_pelvis = 2\n",
     {}, false, 0, false, "prof", "bip01_pelvis", true, 1.0f, 0.25 * 0.5},
    {"actor_veteran_immunity",
     "[actor_immunities_gd_master]\nfire_wound_immunity = 2\n[actor_immunities_gd_veteran]\nfire_wound_immunity = 0.5\n"
     "[varnock_immunities]\nfire_wound_immunity = 4\n",
     {}, false, 1, false, "prof", "bip01_pelvis", false, 1.0f, 0.15 * 0.5},
    // hp * buck_shot * k_hit * damage scale * immunity * health_hit_part
    {"monster_head", "", {}, false, 0, false, "bloodsucker", "bip01_head", true, 1.0f, 0.5 * 2.0 * 0.5},
    {"monster_default_scale_level", "", {}, false, 1, false, "bloodsucker", "bip01_pelvis", true, 1.0f, 0.4 * 0.5 * 0.5},
    {"monster_grenade", "", {}, false, 0, true, "bloodsucker", "bip01_head", true, 1.0f, 0.8 * 2.0 * 0.5},
    {"monster_health_part_no_number", "", {"bloodsucker", "health_hit_part", "x"}, false, 0, false, "bloodsucker",
     "bip01_head", true, 1.0f, std::nullopt},
};

// Each case builds its own Game, so one case's change never reaches another.
class BalanceShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(BalanceShare, OfOneShot)
{
    const ShareCase& c = GetParam();
    Game game(c.extra, c.configs, c.level);
    // Applied after the load and the checks but before the shot is read, so the shot sees the new
    // value.
    if (c.change.section)
        game.container.FindItem(c.change.section)->SetValue(c.change.key, c.change.value);
    const TBalanceShot shot = game.Shot(c.grenade);
    ASSERT_NE(shot.Weapon, nullptr);
    TVRNKItemBase* target = game.container.FindItem(c.target);
    ASSERT_NE(target, nullptr);
    std::optional<double> share;
    // A target that MonsterTargetOf resolves to a monster takes the monster path. Anything else is
    // treated as armour, with the outfit flag set only for the section named outfit, so an outfit
    // is read through its bones_koeff_protection profile.
    if (const TMonsterTarget monster = MonsterTargetOf(game.container, target); monster.Monster) {
        share = MonsterShare(game.container, shot, monster, MonsterFactors(monster, c.mask), c.kh);
    } else {
        const TArmorTarget armour = ArmorTargetOf(game.container, target, std::string(c.target) == "outfit");
        ASSERT_NE(armour.Profile, nullptr);
        share = ArmorShare(game.container, shot, ArmorFactors(game.container, armour, c.mask),
                           BoneDamage(game.container, c.npc, c.mask), c.kh);
    }
    // Both sides must agree on whether a share exists before values are compared; the tolerance
    // absorbs float literals such as 0.1f in the expected shares.
    ASSERT_EQ(share.has_value(), c.share.has_value());
    if (share) {
        EXPECT_NEAR(*share, *c.share, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BalanceShare, ::testing::ValuesIn(ShareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalanceShots, CheckedAmmunitionAsListedAndGrenadeKeysWithAValue)
{
    // In BaseSystem frag_hit has no value and gives no row, ammo_off is unchecked, missing names
    // no section and the empty list entry adds nothing; the expected list below rests on all of
    // this.
    Game game("");
    std::vector<std::string> shots;
    // A grenade row is named by its power key, a weapon row by its ammunition section.
    for (const TBalanceShot& s : BalanceShots(game.container))
        shots.push_back(s.Weapon->Name() + "/" + (s.IsGrenade() ? s.HitPowerKey() : s.Ammo->Name()));
    // In the container's order; "ammo" named twice in the list is two rows.
    EXPECT_EQ(shots, (std::vector<std::string>{"gren/blast", "gren/k_hit", "wpn/ammo", "wpn/ammo"}));
    // Only code 3 is pinned to k_hit here, and code 0 to no key at all.
    EXPECT_EQ(GrenadeKeyOfCode(3), std::string("k_hit"));
    EXPECT_EQ(GrenadeKeyOfCode(0), nullptr);
}

TEST(BalanceWrite, ArmourGoesWhereTheKeyIsOwnedAndAnEmptyTextMakesNoKey)
{
    // prof_child inherits bip01_head from prof but owns bip01_l_hand itself.
    Game game("[prof_child]:prof\nbip01_l_hand = 0, 0.1\n");
    TVRNKItemBase* child = game.container.FindItem("prof_child");
    TVRNKItemBase* prof = game.container.FindItem("prof");
    ASSERT_NE(child, nullptr);
    // The mask matches bip01_head, which only the parent owns, so the write goes into prof and
    // keeps the first number: "0, 0.5" becomes "0, 0.7".
    EXPECT_EQ(SetBoneArmor(child, "bip01*head", "0.7"), TValueWrite::Written);
    EXPECT_EQ(prof->GetValue("bip01_head"), "0, 0.7");
    EXPECT_FALSE(child->HasOwnValue("bip01_head"));
    // No key of the profile or its parent matches jaw*, so nothing is written.
    EXPECT_EQ(SetBoneArmor(child, "jaw*", "0.7"), TValueWrite::NoKey);

    TVRNKItemBase* damage = game.container.FindItem("bs_damage");
    // Only the first number of "2.0, 0.5" is replaced.
    EXPECT_EQ(SetBoneHitScale(damage, "bip01*head", "3"), TValueWrite::Written);
    EXPECT_EQ(damage->GetValue("bip01_head"), "3, 0.5");
    // No bone key matches jaw*, so the scale lands in default, and DamageScaleText then reads that
    // default back for the same mask.
    EXPECT_EQ(SetBoneHitScale(damage, "jaw*", "4"), TValueWrite::Written);
    EXPECT_EQ(damage->GetValue("default"), "4");
    EXPECT_EQ(DamageScaleText(damage, "jaw*"), "4");

    // An empty text never creates a missing key, yet it may empty one that exists.
    EXPECT_EQ(WriteBalanceValue(prof, "k_missing", ""), TValueWrite::NoKey);
    EXPECT_FALSE(prof->HasValue("k_missing"));
    EXPECT_EQ(WriteBalanceValue(prof, "hit_fraction", ""), TValueWrite::Written);
    EXPECT_EQ(prof->GetValue("hit_fraction"), "");
}

// Every write answers what it did, and the check beforehand answers the same
// while changing nothing: a write with nowhere to go makes no key and no section.
TEST(BalanceWrite, EachWriteAnswersWhatItDidAndTheCheckTheSameWithoutWriting)
{
    // bare_damage has a head scale and no default, so a pelvis scale has nowhere to go.
    Game game("[prof_child]:prof\nbip01_l_hand = 0, 0.1\n[bare_damage]\nbip01_head = 2\n");
    TVRNKItemBase* child = game.container.FindItem("prof_child");
    TVRNKItemBase* damage = game.container.FindItem("bs_damage");
    TVRNKItemBase* bare = game.container.FindItem("bare_damage");
    using K = TBalanceTarget::TKind;
    const struct {
        const char* what;
        TBalanceTarget target;
        const char* text;
        TValueWrite answer;
        const char* key;    // where it writes
        const char* after;  // what that key holds afterwards
    } cases[] = {
        {"own armour", {K::BoneArmor, child, "bip01*hand", "prof_child"}, "0.3", TValueWrite::Written, "bip01_l_hand",
         "0, 0.3"},
        {"armour of a part the profile lacks", {K::BoneArmor, child, "jaw*", "prof_child"}, "0.3",
         TValueWrite::NoKey, "jaw", ""},
        {"no profile", {K::BoneArmor, nullptr, "bip01_head", "gone"}, "0.3", TValueWrite::NoSection, nullptr, nullptr},
        {"scale of a part", {K::BoneHitScale, bare, "bip01_head", "bare_damage"}, "3", TValueWrite::Written,
         "bip01_head", "3"},
        {"scale, neither part nor default", {K::BoneHitScale, bare, "bip01_pelvis", "bare_damage"}, "3",
         TValueWrite::NoKey, "default", ""},
        {"scale into default", {K::BoneHitScale, damage, "bip01_pelvis", "bs_damage"}, "4", TValueWrite::Written,
         "default", "4"},
        {"no damage section", {K::BoneHitScale, nullptr, "bip01_head", "actor_damage"}, "3", TValueWrite::NoSection,
         nullptr, nullptr},
        {"a value", {K::Value, child, "hit_fraction", "prof_child"}, "0.4", TValueWrite::Written, "hit_fraction",
         "0.4"},
        {"an empty value of no key", {K::Value, child, "k_none", "prof_child"}, "", TValueWrite::NoKey, "k_none", ""},
    };
    // The cases run in order on one container, so the modified flag is sampled before each case
    // and compared only with that sample.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool modified = game.container.IsModified();
        EXPECT_EQ(CanWriteBalance(c.target, c.text), c.answer);
        // The check must leave the modified flag as it was, whatever it answers.
        EXPECT_EQ(game.container.IsModified(), modified);
        EXPECT_EQ(WriteBalance(c.target, c.text), c.answer);
        if (c.answer != TValueWrite::Written) {
            EXPECT_EQ(game.container.IsModified(), modified);
            if (c.target.Section) {
                EXPECT_FALSE(c.target.Section->HasOwnValue(c.key)) << c.key;
            }
        } else {
            EXPECT_EQ(c.target.Section->GetValue(c.key), c.after);
        }
    }
}

// ---------------------------------------------------------------- the cells of the tables

// One weapon with one ammunition, an armour profile and a monster, everything
// checked, as a table shows them.
struct CellGame {
    // Unlike Game, it prepends the include line itself and marks every loaded item checked.
    TempFolder dir;
    TVrnkContainer container;

    CellGame(const std::string& system, const std::string& profiles, bool configs, int level)
    {
        dir.WriteLines("config/creatures/damages.ltx", profiles);
        dir.WriteLines("config/system.ltx", "#include \"creatures\\damages.ltx\"\n" + system);
        EXPECT_TRUE(container.LoadGameFolder(dir.Path()));
        for (int i = 0; i < container.ItemCount(); ++i)
            container.GetItem(i)->Checked = true;
        container.SetConfigsLayout(configs);
        container.SetDifficultyLevel(static_cast<std::uint8_t>(level));
    }

    // Matches both the weapon name and the grenade kind; a miss records a failure and returns an
    // empty shot.
    TBalanceShot Shot(const std::string& weapon, bool grenade = false) const
    {
        for (const TBalanceShot& s : BalanceShots(container))
            if (s.Weapon->Name() == weapon && s.IsGrenade() == grenade)
                return s;
        ADD_FAILURE() << "no shot of " << weapon;
        return {};
    }

    // A cell of the armour table as the frame computes it: the column's
    // factors (no armour without a profile) and the table's bone damage.
    std::string ArmorCell(const TBalanceShot& shot, const char* profile, const char* mask, bool npc,
                          const char* kh) const
    {
        // Without a profile the column uses NoArmorFactors, the table's no-armour column.
        TArmorFactors factors = NoArmorFactors();
        if (profile)
            factors = ArmorFactors(container, ArmorTargetOf(container, container.FindItem(profile), false), mask);
        // kh arrives as text, so DamageCoefficient turns it into the number the share takes; a
        // nullopt share becomes an empty cell.
        return ShareCellText(
            ArmorShare(container, shot, factors, BoneDamage(container, npc, mask), DamageCoefficient(kh)));
    }

    std::string MonsterCell(const TBalanceShot& shot, const char* monster, const char* mask, const char* kh) const
    {
        const TMonsterTarget target = MonsterTargetOf(container, container.FindItem(monster));
        return ShareCellText(
            MonsterShare(container, shot, target, MonsterFactors(target, mask), DamageCoefficient(kh)));
    }
};

class ArmorCell : public ::testing::TestWithParam<ArmorCellCase> {};

TEST_P(ArmorCell, ProfileAndNoArmourTexts)
{
    const ArmorCellCase& c = GetParam();
    const CellGame game(c.System(), c.Profiles(), c.configs, c.level);
    const TBalanceShot shot = game.Shot("wpn_t");
    // The armour table passes npc as the opposite of the case's actor flag.
    EXPECT_EQ(game.ArmorCell(shot, "prof_t", "bip01_pelvis", !c.actor, c.kh), c.profileCell);
    EXPECT_EQ(game.ArmorCell(shot, nullptr, "bip01_pelvis", !c.actor, c.kh), c.noArmourCell);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmorCell, ::testing::ValuesIn(ArmorCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MonsterCell : public ::testing::TestWithParam<MonsterCellCase> {};

TEST_P(MonsterCell, WeaponAndGrenadeTexts)
{
    const MonsterCellCase& c = GetParam();
    const CellGame game(c.System(), "", false, c.level);
    // The case's part indexes MonsterBodyPartMasks to give the mask.
    const char* mask = MonsterBodyPartMasks[c.part].Mask;
    EXPECT_EQ(game.MonsterCell(game.Shot("wpn_t"), "bloodsucker", mask, c.kh), c.cell);
    EXPECT_EQ(game.MonsterCell(game.Shot("gren_t", true), "bloodsucker", mask, c.kh), c.grenadeCell);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonsterCell, ::testing::ValuesIn(MonsterCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected texts fit a hit count of 1/r rounded up: 0.3 gives 3.33 and so 4, and 0.99996 gives
// just over 1 and so 2, though it prints as 100.0%. Zero, negative, tiny and NaN shares print no
// hit count.
TEST(BalanceShareText, PercentOneDecimalAndHits)
{
    const struct {
        double r;
        const char* text;
    } cases[] = {
        {0.25, "25.0% / 4"}, {0.3, "30.0% / 4"},  {1.5, "150.0% / 1"}, {0, "0.0%"},
        {0.99996, "100.0% / 2"}, {-0.1, "-10.0%"}, {1e-300, "0.0%"},   {std::nan(""), "NaN%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareText(c.r), c.text) << c.r;
    EXPECT_EQ(ShareCellText(std::nullopt), "");
}

TEST(BalanceBodyPartMask, Matching)
{
    const struct {
        const char* key;
        const char* mask;
        bool match;
    } cases[] = {
        {"bip01_l_hand", "bip01*hand", true},   {"BIP01_R_HAND", "bip01*hand", true},
        {"bip01_hand_x", "bip01*hand", false},  {"bip01_spine1", "bip01_spine", false},
        {"bip01_spine", "bip01_spine", true},   {"eye_left", "eye_*", true},
        {"eyelid_1", "eye_*", false},           {"bip01_ponytail", "bip01_ponytail*", true},
        // "*" spans any characters, "/" too; nothing else is a wildcard.
        {"bip01/l/hand", "bip01*hand", true},   {"jaw[1]?", "jaw*", true},
        {"bip01.neck", "bip01_neck", false},    {"bip01_neckX", "bip01_neck", false},
        {"bip01_l_hand", "*hand", true},        {"hand", "**hand*", true},
        // Cyrillic letters match in either case.
        {"\xC3\xCE\xCB\xCE\xC2\xC0", "\xE3\xEE\xEB*", true},
    };
    // Matching ignores letter case, and a mask without * must equal the whole key.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesBodyPartMask(c.key, c.mask), c.match) << c.key << " " << c.mask;
}

// ---------------------------------------------------------------- which sections make a table

TEST(BalanceTableSections, RowsAndColumnsByKindAndMode)
{
    // BaseSystem without its include line, which CellGame writes itself.
    const std::string system = BaseSystem;
    // prof_npc, which has only an NPC hit fraction, still counts as a profile column; prof_none,
    // which has no keys, counts as nothing.
    const CellGame game(system.substr(system.find('\n') + 1),
                        std::string(Profiles) + "[prof_npc]\nhit_fraction_npc = 0.3\n[prof_none]\n", false, 0);
    const struct {
        const char* section;
        bool row;
        bool profileColumn;
        bool outfitColumn;
        bool monsterColumn;
    } cases[] = {
        {"wpn", true, false, false, false},          {"ammo", true, false, false, false},
        {"gren", true, false, false, false},         {"outfit", false, false, true, false},
        {"prof", false, true, false, false},         {"prof_npc", false, true, false, false},
        {"prof_none", false, false, false, false},   {"bloodsucker", false, false, false, true},
        {"bs_damage", false, false, false, false},
    };
    // An outfit is a column only when the outfit flag is set, and a profile only when it is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const TVRNKItemBase* s = game.container.FindItem(c.section);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(IsBalanceRowSection(*s), c.row);
        EXPECT_EQ(IsArmorTargetSection(*s, false), c.profileColumn);
        EXPECT_EQ(IsArmorTargetSection(*s, true), c.outfitColumn);
        EXPECT_EQ(IsMonsterTargetSection(*s), c.monsterColumn);
    }
}

// ---------------------------------------------------------------- editing a row

TEST(BalanceRowEdit, EachValueOfARowHasItsSectionAndKey)
{
    Game game("");
    const TBalanceShot weapon = game.Shot(false);
    const TBalanceShot blast = game.Shot(true);
    TVRNKItemBase* wpn = game.container.FindItem("wpn");
    TVRNKItemBase* ammo = game.container.FindItem("ammo");
    TVRNKItemBase* gren = game.container.FindItem("gren");
    // Each case holds its shot by reference, so weapon and blast must outlive the table, as they
    // do in this scope.
    const struct {
        const TBalanceShot& shot;
        TShotValue value;
        TVRNKItemBase* section;
        const char* key;
        const char* text;
    } cases[] = {
        {weapon, TShotValue::HitPower, wpn, "hit_power", "0.5, 0.4, 0.3, 0.2"},
        {weapon, TShotValue::KHit, ammo, "k_hit", "1"},
        {weapon, TShotValue::KAp, ammo, "k_ap", "0.5"},
        // A grenade's row shows its own power key and no ammunition.
        {blast, TShotValue::HitPower, gren, "blast", "0.8"},
        {blast, TShotValue::KHit, nullptr, nullptr, ""},
        {blast, TShotValue::KAp, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shot.Weapon->Name()) + " " + std::to_string(static_cast<int>(c.value)));
        // A grenade row has no ammunition, so its k_hit and k_ap refs have no section and no key,
        // and their texts are empty.
        const TShotValueRef ref = ShotValueRef(c.shot, c.value);
        EXPECT_EQ(ref.Section, c.section);
        EXPECT_EQ(ref.Key ? std::string(ref.Key) : "", c.key ? std::string(c.key) : "");
        EXPECT_EQ(ShotValueText(c.shot, c.value), c.text);
    }
}

TEST(BalanceRowEdit, AnEditReachesTheRowsOfTheSameWeaponOrAmmunition)
{
    // wpn2 lists ammo, which it shares with wpn, and ammo2 of its own; both are checked below so
    // that BalanceShots gives them rows.
    Game game("[wpn2]\nclass = WP_AK74\nammo_class = ammo, ammo2\nhit_power = 0.3\n"
              "[ammo2]\nclass = AMMO\nk_hit = 1\nbuck_shot = 1\n");
    for (const char* name : {"wpn2", "ammo2"})
        game.container.FindItem(name)->Checked = true;
    std::vector<TBalanceShot> shots = BalanceShots(game.container);
    std::vector<std::string> names;
    for (const TBalanceShot& s : shots)
        names.push_back(s.Weapon->Name() + "/" + (s.IsGrenade() ? s.HitPowerKey() : s.Ammo->Name()));
    // This order fixes the indices that edited refers to below.
    ASSERT_EQ(names, (std::vector<std::string>{"gren/blast", "gren/k_hit", "wpn/ammo", "wpn/ammo", "wpn2/ammo",
                                               "wpn2/ammo2"}));
    const struct {
        int edited;
        std::vector<bool> shares;
    } cases[] = {
        // wpn/ammo: every row of wpn, and wpn2's row with the same ammunition
        {2, {false, false, true, true, true, false}},
        // wpn2/ammo2: wpn2's rows only
        {5, {false, false, false, false, true, true}},
        // a grenade's row shows a key no other row shows
        {0, {true, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(names[static_cast<size_t>(c.edited)]);
        std::vector<bool> shares;
        for (const TBalanceShot& s : shots)
            shares.push_back(SharesShotValues(s, shots[static_cast<size_t>(c.edited)]));
        EXPECT_EQ(shares, c.shares);
    }
}

}  // namespace

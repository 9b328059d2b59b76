/*
 * Parameterised tests check each section class's numbered derived values against results worked
 * out by hand, and then check derived counts, captions, clones and edits. Build loads a list of
 * SectionDef into a TVrnkContainer with loaded values, links parents by name after every section
 * is in, and returns the first section. Each DerivedCase carries its sections, the derived index,
 * the expected number and a difficulty level, which the ItemSpecialDerived fixture sets on the
 * container before building. The case tables for each class are instantiated into that one fixture
 * under separate prefixes and named by their labels. Indices -1 and -2 reach the base's weight and
 * cost. Most failures are expected as -1.0, though some formulas carry a failed -1 into a product.
 */
#include "model/typ_vrnkItemSpecial.h"

#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Selects the class that Make builds: Plain gives a bare TVRNKItemBase, and each other value gives
// its own class.
enum class K { Plain, Weapon, Ammo, Outfit, Damages, Grenade, Artefact, Monster, Trade };

std::unique_ptr<TVRNKItemBase> Make(K kind, TVrnkContainer* owner)
{
    switch (kind) {
    case K::Weapon: return std::make_unique<TVRNKItemWeapon>(owner);
    case K::Ammo: return std::make_unique<TVRNKItemAmmo>(owner);
    case K::Outfit: return std::make_unique<TVRNKItemOutfit>(owner);
    case K::Damages: return std::make_unique<TVRNKItemDamages>(owner);
    case K::Grenade: return std::make_unique<TVRNKItemGrenade>(owner);
    case K::Artefact: return std::make_unique<TVRNKItemArtefact>(owner);
    case K::Monster: return std::make_unique<TVRNKItemMonster>(owner);
    case K::Trade: return std::make_unique<TVRNKItemTrade>(owner);
    case K::Plain: break;
    }
    // Plain, and any value the switch does not return for, falls through to a bare base section
    // with the same owner.
    return std::make_unique<TVRNKItemBase>(owner);
}

using Values = std::vector<std::pair<std::string, std::string>>;

// One section as the reader would produce it: the class to build, its name, its keys in load order
// and the name of its single parent.
struct SectionDef {
    K kind;
    std::string name;
    Values values;
    std::string parent;  // empty: none
};

// Loads the sections into the container as the reader would; the first one is
// the section under test.
TVRNKItemBase* Build(TVrnkContainer& container, const std::vector<SectionDef>& defs)
{
    // Holds the pointers that AddItem returns, since each item is moved into the container;
    // made[i] always matches defs[i].
    std::vector<TVRNKItemBase*> made;
    for (const SectionDef& def : defs) {
        auto item = Make(def.kind, &container);
        item->SetName(def.name);
        for (const auto& [key, value] : def.values)
            item->SetLoadedValue(key, value, 1, "", true);
        made.push_back(container.AddItem(std::move(item)));
    }
    // Parents are linked in a second pass so that a section may name one listed after it, as the
    // first section naming "ammo_base" does.
    for (size_t i = 0; i < defs.size(); ++i) {
        if (!defs[i].parent.empty())
            made[i]->AddParent(container.FindItem(defs[i].parent));
    }
    // Every table passes at least one section; front() on an empty list would be undefined.
    return made.front();
}

// Windows-1251 bytes of a caption written here in plain Russian.
std::string Win(const char* utf8)
{
    // The expected captions in Captions pass through this, so the source can stay readable while
    // the check compares Windows-1251 bytes.
    return UnicodeToCp1251Lossy(QString::fromUtf8(utf8));
}

// One row of a derived-value table; index picks the derived value, and negative indices go to the
// base's values.
struct DerivedCase {
    const char* label;
    std::vector<SectionDef> sections;
    int index;
    double expected;
    // Difficulty level set on the container; a per-level list takes its element at this position,
    // so "1.0,1.2,1.4,1.6" at level 2 gives 1.4.
    int level = 0;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const DerivedCase& c, std::ostream* os) { *os << c.label; }

// Labels become test names, so within one instantiation they must be unique and contain only
// letters, digits and underscores. The same label, such as IndexPastTheValues, can appear again
// under a different prefix.
std::string CaseName(const ::testing::TestParamInfo<DerivedCase>& info)
{
    return info.param.label;
}

// The fixture is shared by every table below; each INSTANTIATE_TEST_SUITE_P adds its own prefix.
class ItemSpecialDerived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(ItemSpecialDerived, Value)
{
    const DerivedCase& c = GetParam();
    TVrnkContainer container;
    // Levels are set before Build so that the sections come into a container that already has the
    // case's level.
    container.SetDifficultyLevel(static_cast<std::uint8_t>(c.level));
    TVRNKItemBase* item = Build(container, c.sections);
    // The tolerance is relative: 1e-12 times the expected magnitude, but never below 1e-12. An
    // expected value of 1e20 therefore allows 1e8.
    EXPECT_NEAR(item->DerivedValue(c.index), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
}

// --- ammunition ---------------------------------------------------------------

SectionDef Ammo(Values values, std::string parent = "")
{
    // Every ammunition section under test is named "ammo"; a parent is given by name and listed as
    // a second section.
    return {K::Ammo, "ammo", std::move(values), std::move(parent)};
}

// Index 0 is k_hit times buck_shot, each taken per level. "6, 5, 4, 3" at level 3 gives 3 × 2 = 6,
// a missing k_hit gives 0, and 1e200 × 1e200 overflows to -1. Index 1 is 1/k_disp: 2 gives 0.5 and
// -0.5 gives -2; a value that is missing, empty, not a number or a list gives 0.25; and 0 or 1e-13
// gives 100. Index 2 is k_ap times damage, with k_ap 0.01 when absent (0.01 × 2 = 0.02), so a
// failed damage gives 0.3 × -1.
const DerivedCase AmmoCases[] = {
    {"DamageWithoutBuckShot", {Ammo({{"k_hit", "1.5"}})}, 0, 1.5},
    {"DamagePerLevel", {Ammo({{"k_hit", "1.0,1.2,1.4,1.6"}})}, 0, 1.4, 2},
    {"DamageBuckShotTimesHit", {Ammo({{"buck_shot", "4"}, {"k_hit", "0.5"}})}, 0, 2.0},
    {"DamageBuckShotPerLevel", {Ammo({{"buck_shot", "6, 5, 4, 3"}, {"k_hit", "2"}})}, 0, 6.0, 3},
    {"DamageWithoutHit", {Ammo({{"buck_shot", "4"}})}, 0, 0.0},
    {"DamageListTooShortForLevel", {Ammo({{"k_hit", "1.0,1.2"}})}, 0, -1.0, 3},
    {"DamageHitNotANumber", {Ammo({{"k_hit", "abc"}})}, 0, -1.0},
    {"DamageOverflowFails", {Ammo({{"buck_shot", "1e200"}, {"k_hit", "1e200"}})}, 0, -1.0},
    {"DamageThroughParent",
     {Ammo({}, "ammo_base"), {K::Plain, "ammo_base", {{"k_hit", "0.8"}}, ""}}, 0, 0.8},
    {"GroupingWithoutDispersion", {Ammo({})}, 1, 0.25},
    {"GroupingDispersionZero", {Ammo({{"k_disp", "0"}})}, 1, 100.0},
    {"GroupingDispersionBelowZeroLimit", {Ammo({{"k_disp", "1e-13"}})}, 1, 100.0},
    {"GroupingInverseOfDispersion", {Ammo({{"k_disp", "2"}})}, 1, 0.5},
    {"GroupingNegativeDispersion", {Ammo({{"k_disp", "-0.5"}})}, 1, -2.0},
    {"GroupingDispersionNotANumber", {Ammo({{"k_disp", "x"}})}, 1, 0.25},
    {"GroupingDispersionListIsNotANumber", {Ammo({{"k_disp", "1,2"}})}, 1, 0.25},
    {"GroupingDispersionEmpty", {Ammo({{"k_disp", ""}})}, 1, 0.25},
    {"GroupingThroughParent",
     {Ammo({}, "ammo_base"), {K::Plain, "ammo_base", {{"k_disp", "4"}}, ""}}, 1, 0.25},
    {"PiercingTimesDamage", {Ammo({{"k_ap", "0.3"}, {"k_hit", "2"}})}, 2, 0.6},
    {"PiercingDefault", {Ammo({{"k_hit", "2"}})}, 2, 0.02},
    {"PiercingWithFailedDamage", {Ammo({{"k_ap", "0.3"}, {"k_hit", "bad"}})}, 2, -0.3},
    {"PiercingNotANumber", {Ammo({{"k_ap", "bad"}, {"k_hit", "2"}})}, 2, -1.0},
    {"IndexPastTheValues", {Ammo({{"k_hit", "2"}})}, 3, -1.0},
    {"WeightFromBase", {Ammo({{"inv_weight", "2.5"}})}, -1, 2.5},
    {"CostFromBase", {Ammo({{"cost", "300"}})}, -2, 300.0},
    {"IndexBelowCost", {Ammo({{"cost", "300"}})}, -3, -1.0},
};
// Each instantiation reuses the one Value test; CaseName turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(ItemSpecialAmmo, ItemSpecialDerived, ::testing::ValuesIn(AmmoCases), CaseName);

// --- weapons ------------------------------------------------------------------

SectionDef Weapon(Values values)
{
    // Every weapon under test is named "wpn" and has no parent.
    return {K::Weapon, "wpn", std::move(values), ""};
}

// Value 0 = k_hit; value 1 = 1 / k_disp.
const SectionDef AmmoA{K::Ammo, "ammo_a", {{"k_hit", "1.0"}, {"k_disp", "2"}}, ""};  // 1.0, 0.5
// The best values come from ammo_b, which has the larger k_hit (1.5) and the larger 1/k_disp ×
// k_hit (1.5 × 2 = 3, against 1.0 × 0.5 for ammo_a).
const SectionDef AmmoB{K::Ammo, "ammo_b", {{"k_hit", "1.5"}, {"k_disp", "0.5"}}, ""};  // 1.5, 2
// A non-ammunition section that has k_hit; naming it in ammo_class must not count it as
// ammunition.
const SectionDef NotAmmo{K::Weapon, "not_ammo", {{"k_hit", "9"}}, ""};

// best0 = 1.5 (ammo_b), best4 = 3 (ammo_b), hit_power per level 0.5, 0.4, 0.3, 0.2.
std::vector<SectionDef> Armed(Values more)
{
    // Two known ammunition names plus a per-level hit_power list; the extra keys from more come
    // after these.
    Values values{{"ammo_class", "ammo_a, ammo_b"}, {"hit_power", "0.5, 0.4, 0.3, 0.2"}};
    values.insert(values.end(), more.begin(), more.end());
    // The weapon comes first so that Build returns it; the two ammunition sections follow so that
    // their names resolve.
    return {Weapon(values), AmmoA, AmmoB};
}

// Index 0 is hit_power at the level × best0 (0.5 × 1.5 = 0.75; at level 3, 0.2 × 1.5 = 0.3), and
// names that find no ammunition give 0.5 × -1. Index 2 is damage × rpm when fire_modes is present
// (0.75 × 600 = 450), and index 3 is damage × magazine (0.75 × 30). Index 4 is hit_power × best4 ×
// accuracy. Index 5 is 1/(cam_dispersion + cam_dispersion_inc): 1/(0.5 + 1.5) = 0.5. Index 6 is
// 1/(condition_shot_dec × misfire_probability): 1/(0.5 × 0.02) = 100, and a product of zero gives
// 1e20. Without ammunition, only indices 1, 5 and 6 still give values.
const DerivedCase WeaponCases[] = {
    // Without ammunition only the weapon's own values exist.
    {"NoAmmoDamage", {Weapon({{"ammo_class", ""}, {"hit_power", "0.5"}})}, 0, -1.0},
    {"NoAmmoRateOfFire", {Weapon({{"ammo_class", ""}, {"hit_power", "0.5"}, {"fire_modes", "1"}, {"rpm", "600"}})}, 2, -1.0},
    {"NoAmmoMagazine", {Weapon({{"ammo_class", ""}, {"hit_power", "0.5"}, {"ammo_mag_size", "30"}})}, 3, -1.0},
    {"NoAmmoAccuracyDamage", {Weapon({{"ammo_class", ""}, {"hit_power", "0.5"}})}, 4, -1.0},
    {"NoAmmoBestAmmo", {Weapon({{"ammo_class", ""}})}, 7, -1.0},
    {"NoAmmoAccuracy", {Weapon({{"ammo_class", ""}, {"fire_dispersion_base", "0.5"}})}, 1, 2.0},
    {"NoAmmoRecoil", {Weapon({{"ammo_class", ""}, {"cam_dispersion", "1"}, {"cam_dispersion_inc", "1"}})}, 5, 0.5},
    {"NoAmmoReliability",
     {Weapon({{"ammo_class", ""}, {"condition_shot_dec", "0.5"}, {"misfire_probability", "0.02"}})}, 6, 100.0},
    {"CommasOnlyIsNoAmmo", {Weapon({{"ammo_class", ",,"}, {"hit_power", "0.5"}})}, 0, -1.0},
    // A blank piece is a piece: a name of no section, not "no ammunition".
    {"BlankPieceIsAnUnknownName", {Weapon({{"ammo_class", ", ,"}, {"hit_power", "0.5"}})}, 0, -0.5},
    // Names that are no ammunition leave best0 at -1.
    {"UnknownAmmoDamage", {Weapon({{"ammo_class", "nothing_1, nothing_2"}, {"hit_power", "0.5"}})}, 0, -0.5},
    {"UnknownAmmoBestAmmo", {Weapon({{"ammo_class", "nothing_1"}, {"hit_power", "0.5"}})}, 7, -1.0},
    {"NonAmmoSectionSkipped", {Weapon({{"ammo_class", "not_ammo"}, {"hit_power", "0.5"}}), NotAmmo}, 0, -0.5},
    {"UnknownAmmoAccuracyDamage",
     {Weapon({{"ammo_class", "nothing_1"}, {"hit_power", "0.25"}, {"fire_dispersion_base", "0.5"}})}, 4, -0.5},
    {"AmmoNamesTrimmed", {Weapon({{"ammo_class", "  ammo_b  ,nothing"}, {"hit_power", "2"}}), AmmoB}, 0, 3.0},
    {"BestAmmo", Armed({}), 7, 1.5},
    {"DamageMaster", Armed({}), 0, 0.75, 0},
    {"DamageVeteran", Armed({}), 0, 0.6, 1},
    {"DamageExperienced", Armed({}), 0, 0.45, 2},
    {"DamageNovice", Armed({}), 0, 0.3, 3},
    {"DamageLevelMissing", {Weapon({{"ammo_class", "ammo_a"}, {"hit_power", "0.5, 0.4"}}), AmmoA}, 0, -1.0, 3},
    {"DamageWithoutHitPower", {Weapon({{"ammo_class", "ammo_a"}}), AmmoA}, 0, 0.0},
    {"RateOfFire", Armed({{"fire_modes", "1, -1"}, {"rpm", "600"}}), 2, 450.0},
    {"RateOfFireNeedsFireModes", Armed({{"rpm", "600"}}), 2, 0.75},
    {"RateOfFireNotANumber", Armed({{"fire_modes", "1"}, {"rpm", "fast"}}), 2, -1.0},
    {"Magazine", Armed({{"ammo_mag_size", "30"}}), 3, 22.5},
    {"MagazineAbsent", Armed({}), 3, 0.75},
    {"MagazineNotANumber", Armed({{"ammo_mag_size", "x"}}), 3, -1.0},
    // hit_power 0.5 × best4 3 × accuracy 2
    {"AccuracyDamage", Armed({{"fire_dispersion_base", "0.5"}}), 4, 3.0},
    {"AccuracyDispersionZero", {Weapon({{"fire_dispersion_base", "0"}})}, 1, 100.0},
    {"AccuracyWithoutDispersion", {Weapon({})}, 1, 0.25},
    {"AccuracyDispersionNotANumber", {Weapon({{"fire_dispersion_base", "wide"}})}, 1, 0.25},
    {"RecoilZero", {Weapon({{"cam_dispersion", "0"}, {"cam_dispersion_inc", "0"}})}, 5, 100.0},
    {"RecoilSum", {Weapon({{"cam_dispersion", "0.5"}, {"cam_dispersion_inc", "1.5"}})}, 5, 0.5},
    {"RecoilWithoutIncrement", {Weapon({{"cam_dispersion", "0.5"}})}, 5, -1.0},
    {"RecoilOverflowFails", {Weapon({{"cam_dispersion", "1e308"}, {"cam_dispersion_inc", "1e308"}})}, 5, -1.0},
    {"ReliabilityNoMisfire", {Weapon({{"condition_shot_dec", "0.002"}, {"misfire_probability", "0"}})}, 6, 1e20},
    {"ReliabilityNotANumber", {Weapon({{"condition_shot_dec", "0.002"}, {"misfire_probability", "x"}})}, 6, -1.0},
    {"ReliabilityOverflowFails",
     {Weapon({{"condition_shot_dec", "1e200"}, {"misfire_probability", "1e200"}})}, 6, -1.0},
    {"IndexPastTheValues", Armed({}), 8, -1.0},
};
// Instantiates the weapon table; its labels may repeat those of other tables, since the prefix
// keeps the names apart.
INSTANTIATE_TEST_SUITE_P(ItemSpecialWeapon, ItemSpecialDerived, ::testing::ValuesIn(WeaponCases), CaseName);

// --- armour profiles ------------------------------------------------------------

SectionDef Profile(Values values, std::string parent = "")
{
    // Profiles are built as the damages class and named "profile", which is the name that outfits
    // refer to.
    return {K::Damages, "profile", std::move(values), std::move(parent)};
}

// Second fields average 0.6.
const Values Bones{{"bip01_head", "1.0, 0.5, 0"}, {"bip01_spine", "1.0, 0.7"}, {"jaw_1", "0, 0.6"}};

// Appends more after values, so a key repeated in more is loaded later and ends up as the value.
Values With(Values values, Values more)
{
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

const DerivedCase ArmourCases[] = {
    {"NoBoneKey", {Profile({{"hit_fraction", "0.3"}})}, 0, -1.0},
    {"NoBoneKeyAtAll", {Profile({})}, 0, -1.0},
    {"HitFractionWins", {Profile(With(Bones, {{"hit_fraction", "0.5"}}))}, 0, 0.5},
    {"BonesWin", {Profile(With(Bones, {{"hit_fraction", "0.1"}}))}, 0, 0.6},
    {"WithoutHitFraction", {Profile(Bones)}, 0, 0.6},
    {"HitFractionNotANumber", {Profile(With(Bones, {{"hit_fraction", "x"}}))}, 0, -1.0},
    {"BoneWithoutSecondField", {Profile({{"bip01_head", "1.0"}})}, 0, -1.0},
    {"BoneSecondFieldNotANumber", {Profile({{"bip01_head", "1.0, x"}})}, 0, -1.0},
    {"BoneQuotedFirstField", {Profile({{"bip01_head", "\"1,2\", 0.7"}})}, 0, 0.7},
    {"OtherKeysIgnored", {Profile({{"bip01_tail", "1, 0.9"}, {"eye_left", "1, 0.2"}})}, 0, 0.2},
    {"BonesThroughParent", {Profile({{"eye_right", "0, 0.9"}}, "base"), {K::Plain, "base", Bones, ""}}, 0, 0.675},
    {"BoneSumOverflowFails", {Profile({{"bip01_head", "1, 1e308"}, {"jaw_1", "1, 1e308"}})}, 0, -1.0},
    {"EveryIndexTheSame", {Profile(Bones)}, 4, 0.6},
    {"WeightFromBase", {Profile(With(Bones, {{"inv_weight", "3"}}))}, -1, 3.0},
};
// Instantiates the armour-profile table into the shared fixture.
INSTANTIATE_TEST_SUITE_P(ItemSpecialArmour, ItemSpecialDerived, ::testing::ValuesIn(ArmourCases), CaseName);

// --- outfits -------------------------------------------------------------------

SectionDef Outfit(Values values)
{
    // Every outfit under test is named "outfit", so a profile or another outfit can point back to
    // it by that name.
    return {K::Outfit, "outfit", std::move(values), ""};
}

// Its mean of second fields, (0.5 + 0.7 + 0.6) / 3, gives 0.6 for outfits that name "profile".
const SectionDef BonesProfile{K::Damages, "profile", Bones, ""};  // value 0.6

// Index 0 takes the value of the damages-class section named by bones_koeff_protection. A plain
// section, a profile without bones, the outfit naming itself, or two outfits naming each other all
// give -1, and the lookup must end. Indices 1 to 8 each read one protection key, and a list is not
// a number. Index 9 is the sum of indices 0 to 8 divided by 9: absent protections add 0, a failed
// armour adds -1 ((-1 + 0.3 + 0.7) / 9 = 0), and any protection key that is not a number fails the
// whole total.
const DerivedCase OutfitCases[] = {
    {"ArmourFromProfile", {Outfit({{"bones_koeff_protection", "profile"}}), BonesProfile}, 0, 0.6},
    {"ArmourProfileMissing", {Outfit({{"bones_koeff_protection", "nothing"}})}, 0, -1.0},
    {"ArmourWithoutKey", {Outfit({}), BonesProfile}, 0, -1.0},
    {"ArmourFromPlainSection",
     {Outfit({{"bones_koeff_protection", "plain"}}), {K::Plain, "plain", Bones, ""}}, 0, -1.0},
    {"ArmourFromProfileWithoutBones",
     {Outfit({{"bones_koeff_protection", "profile"}}), Profile({{"hit_fraction", "0.3"}})}, 0, -1.0},
    {"ArmourProfileNamingItself", {Outfit({{"bones_koeff_protection", "outfit"}})}, 0, -1.0},
    {"ArmourProfilesInACircle",
     {Outfit({{"bones_koeff_protection", "other"}}), {K::Outfit, "other", {{"bones_koeff_protection", "outfit"}}, ""}},
     0, -1.0},
    {"Burn", {Outfit({{"burn_protection", "0.1"}})}, 1, 0.1},
    {"ChemicalBurn", {Outfit({{"chemical_burn_protection", "0.2"}})}, 2, 0.2},
    {"Explosion", {Outfit({{"explosion_protection", "0.3"}})}, 3, 0.3},
    {"Radiation", {Outfit({{"radiation_protection", "0.4"}})}, 4, 0.4},
    {"Strike", {Outfit({{"strike_protection", "0.5"}})}, 5, 0.5},
    {"Shock", {Outfit({{"shock_protection", "0.6"}})}, 6, 0.6},
    {"Telepatic", {Outfit({{"telepatic_protection", "0.7"}})}, 7, 0.7},
    {"Wound", {Outfit({{"wound_protection", "0.8"}})}, 8, 0.8},
    {"ProtectionAbsent", {Outfit({{"burn_protection", "0.1"}})}, 8, -1.0},
    {"ProtectionNotANumber", {Outfit({{"burn_protection", "0.1, 0.2"}})}, 1, -1.0},
    {"TotalWithNothing", {Outfit({{"bones_koeff_protection", "nothing"}})}, 9, -1.0 / 9},
    {"TotalAlwaysOverNine",
     {Outfit({{"bones_koeff_protection", "profile"}, {"burn_protection", "0.3"}, {"strike_protection", "0.2"}}),
      BonesProfile},
     9, 1.1 / 9},
    {"TotalWithFailedArmour", {Outfit({{"burn_protection", "0.3"}, {"wound_protection", "0.7"}})}, 9, 0.0},
    {"TotalProtectionNotANumber", {Outfit({{"burn_protection", "0.3"}, {"wound_protection", "x"}})}, 9, -1.0},
    {"CarriedWeight", {Outfit({{"additional_inventory_weight", "20"}})}, 10, 20.0},
    {"CarriedWeightAbsent", {Outfit({})}, 10, -1.0},
    {"IndexPastTheValues", {Outfit({{"additional_inventory_weight", "20"}})}, 11, -1.0},
};
// Instantiates the outfit table into the shared fixture.
INSTANTIATE_TEST_SUITE_P(ItemSpecialOutfit, ItemSpecialDerived, ::testing::ValuesIn(OutfitCases), CaseName);

// --- grenades and explosives ------------------------------------------------------

SectionDef Grenade(Values values)
{
    // Every grenade under test is named "grenade" and has no parent.
    return {K::Grenade, "grenade", std::move(values), ""};
}

// Blast 2 over radius 3 gives index 0 = 6; index 1 is expected to be 2, and index 2, their sum, 8.
const Values Explosive{{"blast", "2"}, {"blast_r", "3"}, {"frags", "10"}, {"frags_r", "2"}, {"frag_hit", "0.5"}};

// Blast is taken per level ("4, 3, 2, 1" at level 2 gives 2 × 2 = 4), and without blast index 0
// gives 0. When blast or the fragment product cannot be computed, k_hit at the level is used
// instead (0.7, or 0.6 at level 1). The sum then uses the fallback: 0.7 + 2 = 2.7.
const DerivedCase GrenadeCases[] = {
    {"Blast", {Grenade(Explosive)}, 0, 6.0},
    {"Fragments", {Grenade(Explosive)}, 1, 2.0},
    {"Both", {Grenade(Explosive)}, 2, 8.0},
    {"BlastPerLevel", {Grenade({{"blast", "4, 3, 2, 1"}, {"blast_r", "2"}})}, 0, 4.0, 2},
    {"BlastAbsent", {Grenade({{"blast_r", "2"}})}, 0, 0.0},
    {"BlastNotANumberFallsBackOnHit", {Grenade({{"blast", "big"}, {"blast_r", "2"}, {"k_hit", "0.7"}})}, 0, 0.7},
    {"HitNotANumberEither", {Grenade({{"blast", "big"}, {"k_hit", "x"}})}, 0, -1.0},
    {"HitPerLevelFallback", {Grenade({{"frags", "big"}, {"k_hit", "0.7, 0.6"}})}, 1, 0.6, 1},
    {"BothWithFallenBackBlast", {Grenade(With(Explosive, {{"blast", "big"}, {"k_hit", "0.7"}}))}, 2, 2.7},
    {"FragmentOverflowFallsBackOnHit",
     {Grenade({{"frags", "1e200"}, {"frags_r", "1e200"}, {"frag_hit", "1"}, {"k_hit", "0.7"}})}, 1, 0.7},
    {"IndexPastTheValues", {Grenade(With(Explosive, {{"k_hit", "0.7"}}))}, 3, -1.0},
};
// Instantiates the grenade table into the shared fixture.
INSTANTIATE_TEST_SUITE_P(ItemSpecialGrenade, ItemSpecialDerived, ::testing::ValuesIn(GrenadeCases), CaseName);

// --- artefacts --------------------------------------------------------------------

SectionDef Artefact(Values values, std::string parent = "")
{
    // Every artefact under test is named "af"; its parent, if any, is listed as a second section.
    return {K::Artefact, "af", std::move(values), std::move(parent)};
}

// Each immunity key here sets up one case: 0 and 1e-13 give 100, 0.5 gives its inverse 2, "x" and
// a list give -1, and an immunity with no key here gives -1.
const SectionDef Absorption{K::Plain,
                            "af_absorb",
                            {{"burn_immunity", "0"},
                             {"strike_immunity", "0.5"},
                             {"shock_immunity", "x"},
                             {"fire_wound_immunity", "1e-13"},
                             {"explosion_immunity", "0.8, 0.9"}},
                            ""};

// Built by a function because the immunity cases past the table are generated from
// ArtefactParamKeys. Indices 0 to 5 read the artefact's own keys, including through a parent, and
// a list is not a number. Indices 6 to 14 read immunities from the section named by
// hit_absorbation_sect and invert them.
std::vector<DerivedCase> ArtefactCases()
{
    std::vector<DerivedCase> cases = {
        {"Radioactivity", {Artefact({{"inventory_radiation", "0.002"}})}, 0, 0.002},
        {"Health", {Artefact({{"health_restore_speed", "0.0005"}})}, 1, 0.0005},
        {"Power", {Artefact({{"power_restore_speed", "-0.01"}})}, 2, -0.01},
        {"Radiation", {Artefact({{"radiation_restore_speed", "0.3"}})}, 3, 0.3},
        {"Satiety", {Artefact({{"satiety_restore_speed", "0.4"}})}, 4, 0.4},
        {"Bleeding", {Artefact({{"bleeding_restore_speed", "0.5"}})}, 5, 0.5},
        {"OwnValueThroughParent", {Artefact({}, "af_base"), {K::Plain, "af_base", {{"bleeding_restore_speed", "2"}}, ""}},
         5, 2.0},
        {"OwnValueAbsent", {Artefact({})}, 1, -1.0},
        {"OwnValueNotANumber", {Artefact({{"health_restore_speed", "0.1, 0.2"}})}, 1, -1.0},
        {"ImmunityZero", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 6, 100.0},
        {"ImmunityInverse", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 7, 2.0},
        {"ImmunityNotANumber", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 8, -1.0},
        {"ImmunityAbsent", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 9, -1.0},
        {"ImmunityBelowZeroLimit", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 14, 100.0},
        {"ImmunityListIsNotANumber", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 13, -1.0},
        {"ImmunitySectionMissing", {Artefact({{"hit_absorbation_sect", "nothing"}})}, 7, -1.0},
        {"IndexPastTheValues", {Artefact({{"hit_absorbation_sect", "af_absorb"}}), Absorption}, 15, -1.0},
    };
    // String literals keep each case's const char* label valid after the function returns.
    static const char* const withoutSection[] = {"NoAbsorption6",  "NoAbsorption7",  "NoAbsorption8",
                                                 "NoAbsorption9",  "NoAbsorption10", "NoAbsorption11",
                                                 "NoAbsorption12", "NoAbsorption13", "NoAbsorption14"};
    // For each immunity index, the artefact holds the immunity's own key set to 0.5 but no
    // hit_absorbation_sect. The expected -1 shows that an immunity is read only through the
    // absorption section, never from the artefact itself.
    for (int i = 6; i < 15; ++i)
        cases.push_back({withoutSection[i - 6], {Artefact({{ArtefactParamKeys[i].Key, "0.5"}}), Absorption}, i, -1.0});
    // The cases are copied out as a vector; ValuesIn takes them when the instantiation below is
    // set up.
    return cases;
}
// Calls ArtefactCases once to instantiate the artefact table into the shared fixture.
INSTANTIATE_TEST_SUITE_P(ItemSpecialArtefact, ItemSpecialDerived, ::testing::ValuesIn(ArtefactCases()), CaseName);

// --- monsters ---------------------------------------------------------------------

SectionDef Monster(Values values)
{
    // Every monster under test is named "monster" and has no parent.
    return {K::Monster, "monster", std::move(values), ""};
}

// Only values with a comma count as attacks, and their second fields are 20 and 40: mean 30,
// largest 40. "bite" has no comma and is skipped.
const SectionDef Attacks{K::Plain, "attacks", {{"hit1", "1, 20, 0.5"}, {"hit2", "1, 40"}, {"name", "bite"}}, ""};
// "default" fills the body groups that have no key of their own; here pelvis, spine and neck each
// take 1.0 and the head 3.0.
const SectionDef Damage{K::Plain, "dmg", {{"default", "1.0, 0"}, {"bip01_head", "3.0"}}, ""};
const SectionDef OnlyDefault{K::Plain, "dmg_default", {{"default", "0.5"}}, ""};
const SectionDef Immunities{K::Plain, "immune", {{"fire_wound_immunity", "0.8"}}, ""};

// Index 0 is the mean, and index 1 the largest, of the second fields in the section named by
// attack_params. A single number ending in a comma is skipped, and a negative largest gives -1. An
// inherited key counts once, with its own value: (20 + 40) / 2 = 30. Index 2 is 1/(mean group
// damage × fire_wound_immunity): 1/0.5 = 2 and 1/(0.5 × 0.8) = 2.5. Groups with no value are left
// out (head 2, neck 0.5 give 1/1.25). A missing immunities section is ignored, while a present one
// without the key gives -1, and a zero product gives 1e20.
const DerivedCase MonsterCases[] = {
    {"AttackMean", {Monster({{"attack_params", "attacks"}}), Attacks}, 0, 30.0},
    {"AttackLargest", {Monster({{"attack_params", "attacks"}}), Attacks}, 1, 40.0},
    {"AttackSectionMissing", {Monster({{"attack_params", "nothing"}})}, 0, -1.0},
    {"AttackNoCommaValuesMean", {Monster({{"attack_params", "a"}}), {K::Plain, "a", {{"x", "1"}}, ""}}, 0, -1.0},
    {"AttackNoCommaValuesLargest", {Monster({{"attack_params", "a"}}), {K::Plain, "a", {{"x", "1"}}, ""}}, 1, -1.0},
    {"AttackSingleNumberWithCommaSkipped",
     {Monster({{"attack_params", "a"}}), {K::Plain, "a", {{"x", "5,"}, {"y", "1, 40"}}, ""}}, 0, 40.0},
    {"AttackNotANumber", {Monster({{"attack_params", "a"}}), {K::Plain, "a", {{"x", "1, big"}}, ""}}, 1, -1.0},
    {"AttackNegativeLargest", {Monster({{"attack_params", "a"}}), {K::Plain, "a", {{"x", "1, -5"}}, ""}}, 1, -1.0},
    // An overridden key counts once, with its current value.
    {"AttackInheritedKeysOnce",
     {Monster({{"attack_params", "a"}}), {K::Plain, "a", {{"x", "1, 20"}}, "a_base"},
      {K::Plain, "a_base", {{"x", "1, 100"}, {"y", "1, 40"}}, ""}},
     0, 30.0},
    {"VulnerabilityOnlyDefault", {Monster({{"damage", "dmg_default"}}), OnlyDefault}, 2, 2.0},
    {"VulnerabilityWithImmunity", {Monster({{"damage", "dmg_default"}, {"immunities_sect", "immune"}}), OnlyDefault, Immunities},
     2, 2.5},
    {"VulnerabilityImmunitySectionMissing", {Monster({{"damage", "dmg_default"}, {"immunities_sect", "none"}}), OnlyDefault},
     2, 2.0},
    // default 1 for pelvis, spine and neck, head 3: mean 1.4
    {"VulnerabilityGroups", {Monster({{"damage", "dmg"}}), Damage}, 2, 1 / 1.4},
    {"VulnerabilityNoGroups", {Monster({{"damage", "d"}}), {K::Plain, "d", {{"bip01_tail", "1"}}, ""}}, 2, -1.0},
    {"VulnerabilityGroupWithoutDefault",
     {Monster({{"damage", "d"}}), {K::Plain, "d", {{"bip01_head", "2"}, {"bip01_neck", "0.5"}}, ""}}, 2, 1 / 1.25},
    {"VulnerabilityDamageMissing", {Monster({{"damage", "nothing"}})}, 2, -1.0},
    {"VulnerabilityZero", {Monster({{"damage", "d"}}), {K::Plain, "d", {{"default", "0"}}, ""}}, 2, 1e20},
    {"VulnerabilityImmunityZero",
     {Monster({{"damage", "dmg_default"}, {"immunities_sect", "i"}}), OnlyDefault,
      {K::Plain, "i", {{"fire_wound_immunity", "0"}}, ""}},
     2, 1e20},
    {"VulnerabilityImmunityNotANumber",
     {Monster({{"damage", "dmg_default"}, {"immunities_sect", "i"}}), OnlyDefault, {K::Plain, "i", {}, ""}}, 2, -1.0},
    {"VulnerabilityGroupNotANumber", {Monster({{"damage", "d"}}), {K::Plain, "d", {{"default", "x, 1"}}, ""}}, 2, -1.0},
    {"VulnerabilityEmptyGroup", {Monster({{"damage", "d"}}), {K::Plain, "d", {{"default", ""}}, ""}}, 2, -1.0},
    {"IndexPastTheValues", {Monster({{"damage", "dmg_default"}}), OnlyDefault}, 3, -1.0},
};
// Instantiates the monster table into the shared fixture.
INSTANTIATE_TEST_SUITE_P(ItemSpecialMonster, ItemSpecialDerived, ::testing::ValuesIn(MonsterCases), CaseName);

// --- trader lists -----------------------------------------------------------------

const DerivedCase TradeCases[] = {
    {"Cost", {{K::Trade, "list", {{"cost", "12"}}, ""}}, -2, 12.0},
    {"NoValuesOfItsOwn", {{K::Trade, "list", {{"cost", "12"}}, ""}}, 0, -1.0},
};
// Instantiates the trade table into the shared fixture.
INSTANTIATE_TEST_SUITE_P(ItemSpecialTrade, ItemSpecialDerived, ::testing::ValuesIn(TradeCases), CaseName);

// --- counts, captions, clones ----------------------------------------------------

TEST(ItemSpecial, DerivedCount)
{
    // Ammunition has 3 values, and an artefact 15, when the container is in the configs layout at
    // AddItem; the other classes have the same count in either layout.
    struct Case {
        K kind;
        bool configsLayout;
        int count;
    } cases[] = {
        {K::Weapon, false, 7},   {K::Ammo, false, 2},    {K::Ammo, true, 3},     {K::Outfit, false, 11},
        {K::Damages, false, 1},  {K::Grenade, false, 3}, {K::Artefact, true, 15}, {K::Monster, false, 3},
        {K::Trade, false, 0},
    };
    TVrnkContainer container;
    for (const Case& c : cases) {
        container.SetConfigsLayout(c.configsLayout);
        auto made = Make(c.kind, &container);
        // Names are made unique through the growing item count, so each AddItem gets a new section
        // name.
        made->SetName("item_" + std::to_string(container.ItemCount()));
        TVRNKItemBase* item = container.AddItem(std::move(made));
        container.SetConfigsLayout(!c.configsLayout);  // only the moment of coming in counts
        EXPECT_EQ(item->DerivedCount, c.count) << static_cast<int>(c.kind) << " layout " << c.configsLayout;
    }
    // Ammunition of no folder, or not yet in one, counts as in a "config" folder.
    EXPECT_EQ(Make(K::Ammo, nullptr)->DerivedCount, 2);
    container.SetConfigsLayout(true);
    // The container is in the configs layout, yet a section not added to it still has 2, so the
    // layout is taken only by AddItem.
    EXPECT_EQ(Make(K::Ammo, &container)->DerivedCount, 2);
}

TEST(ItemSpecial, Captions)
{
    // Each caption is checked in both layouts. An index past a class's values gives an empty
    // caption. -1 and -2 show the base's captions because inv_weight and cost are set, while -3
    // gives none.
    struct Case {
        K kind;
        int index;
        const char* caption;  // plain Russian
    } cases[] = {
        {K::Weapon, 0, "Убойность"},
        {K::Weapon, 1, "Точность"},
        {K::Weapon, 2, "-Убойность+Скорострельность"},
        {K::Weapon, 3, "Убойность+Магазин"},
        {K::Weapon, 4, "Убойность+Точность"},
        {K::Weapon, 5, "-Отдача"},
        {K::Weapon, 6, "Надежность"},
        {K::Weapon, 7, ""},
        {K::Ammo, 0, "Убойность"},
        {K::Ammo, 1, "Кучность"},
        {K::Ammo, 2, "Бронебойность"},
        {K::Ammo, 3, ""},
        {K::Outfit, 0, "Бронезащита"},
        {K::Outfit, 1, "Защита от ожогов"},
        {K::Outfit, 2, "Химическая защита"},
        {K::Outfit, 3, "Защита от взрыва"},
        {K::Outfit, 4, "Защита от радиации"},
        {K::Outfit, 5, "Защита от удара"},
        {K::Outfit, 6, "Защита от электрошока"},
        {K::Outfit, 7, "Защита от телепатии"},
        {K::Outfit, 8, "Защита от ранений"},
        {K::Outfit, 9, "-Общая защита"},
        {K::Outfit, 10, "Переносимый вес"},
        {K::Outfit, 11, ""},
        {K::Damages, 0, "Бронезащита"},
        {K::Damages, 1, ""},
        {K::Grenade, 0, "Поражение волной"},
        {K::Grenade, 1, "Поражение осколками"},
        {K::Grenade, 2, "Общее поражение"},
        {K::Grenade, 3, ""},
        {K::Artefact, 0, "Радиоактивность"},
        {K::Artefact, 5, "Кровотечение"},
        {K::Artefact, 6, "-Защита от ожога"},
        {K::Artefact, 12, "Защита от хим. ожога"},
        {K::Artefact, 14, "Защита от огнестрела"},
        {K::Artefact, 15, ""},
        {K::Monster, 0, "Сила Атаки"},
        {K::Monster, 1, "Максимальная Атака"},
        {K::Monster, 2, "Уязвимость"},
        {K::Monster, 3, ""},
        {K::Trade, 0, ""},
        // The base's captions, present keys only.
        {K::Weapon, -1, "Вес в рюкзаке"},
        {K::Monster, -2, "Стоимость"},
        {K::Trade, -2, "Стоимость"},
        {K::Outfit, -3, ""},
    };
    TVrnkContainer container;
    for (bool layout : {false, true}) {
        container.SetConfigsLayout(layout);
        for (const Case& c : cases) {
            auto item = Make(c.kind, &container);
            // SetValue here, on a fresh section, gives it own weight and cost keys, so that the
            // base's captions for -1 and -2 exist.
            item->SetValue("inv_weight", "1");
            item->SetValue("cost", "2");
            EXPECT_EQ(item->GetDerivedCaption(c.index), Win(c.caption))
                << static_cast<int>(c.kind) << " index " << c.index << " layout " << layout;
        }
    }
    // A weapon with no inv_weight gives no caption at -1.
    auto bare = Make(K::Weapon, &container);
    EXPECT_EQ(bare->GetDerivedCaption(-1), "");
}

TEST(ItemSpecial, CloneKeepsClass)
{
    // A trade list clones as a bare TVRNKItemBase, while each other class keeps its own type.
    struct Case {
        K kind;
        const std::type_info& cloneType;
    } cases[] = {
        {K::Weapon, typeid(TVRNKItemWeapon)},     {K::Ammo, typeid(TVRNKItemAmmo)},
        {K::Outfit, typeid(TVRNKItemOutfit)},     {K::Damages, typeid(TVRNKItemDamages)},
        {K::Grenade, typeid(TVRNKItemGrenade)},   {K::Artefact, typeid(TVRNKItemArtefact)},
        {K::Monster, typeid(TVRNKItemMonster)},   {K::Trade, typeid(TVRNKItemBase)},
    };
    TVrnkContainer container;
    // The parent lives in the container, so it outlives every source and clone that points to it.
    TVRNKItemBase* parent = container.AddItem(std::make_unique<TVRNKItemBase>(&container));
    for (const Case& c : cases) {
        auto item = Make(c.kind, &container);
        item->SetName("source");
        item->SetHeaderLine(4);
        item->AddParent(parent);
        item->SetValue("k_hit", "1.5");
        std::unique_ptr<TVRNKItemBase> copy = item->Clone();
        // typeid on a reference gives the dynamic type; on the unique_ptr itself it would give the
        // pointer type.
        const TVRNKItemBase& ref = *copy;
        EXPECT_EQ(typeid(ref), c.cloneType) << static_cast<int>(c.kind);
        EXPECT_EQ(copy->Owner, &container);
        EXPECT_EQ(copy->DerivedCount, item->DerivedCount);
        EXPECT_EQ(copy->GetValue("k_hit"), "1.5");
        EXPECT_EQ(copy->GetParent(0), parent);
        EXPECT_EQ(copy->Name(), "");  // marked new
        EXPECT_EQ(copy->HeaderLine(), 0);
    }
}

TEST(ItemSpecial, ValuesFollowEdits)
{
    TVrnkContainer container;
    // The ammunition is loaded with k_hit 1.5, so the first derived value below is read from a
    // loaded value.
    TVRNKItemBase* ammo = Build(container, {Ammo({{"k_hit", "1.5"}})});
    EXPECT_DOUBLE_EQ(ammo->DerivedValue(0), 1.5);
    // A later edit must show in the derived value: k_hit goes from 1.5 to 2, and index 0 follows.
    ammo->SetValue("k_hit", "2");
    EXPECT_DOUBLE_EQ(ammo->DerivedValue(0), 2.0);
}

}  // namespace

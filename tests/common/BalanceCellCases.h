// The cases of the weapon tables' cell formula: a weapon with one ammunition
// against an armour profile (and no armour), or with a grenade against a
// monster, and the texts their cells show. The model's tests run them all; the
// frames' tests run a few, to show that each input of the page reaches the model.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vrnk_test {

struct ArmorCellCase {
    const char* name;
    bool configs;
    int level;
    const char* hitPower;
    const char* kHit;
    const char* kAp;
    const char* buckShot;  // nullptr: the ammunition has none
    const char* hitFraction;
    const char* pelvis;  // the profile's bip01_pelvis
    const char* kh;      // the typed coefficient
    const char* target;  // sections of the target's side
    bool actor;
    const char* profileCell;
    const char* noArmourCell;

    // system.ltx without its include of the profiles, and the profiles "prof_t".
    std::string System() const
    {
        std::string system = "[wpn_t]\nclass = WP_AK74\nammo_class = ammo_t\nhit_power = " + std::string(hitPower) +
                             "\n[ammo_t]\nclass = AMMO\nk_hit = " + kHit + "\nk_ap = " + kAp + "\n";
        if (buckShot)
            system += "buck_shot = " + std::string(buckShot) + "\n";
        return system + target;
    }
    std::string Profiles() const
    {
        return "[prof_t]\nhit_fraction = " + std::string(hitFraction) + "\nbip01_pelvis = " + pelvis + "\n";
    }
};

// Test output names a case by its name, not by its bytes.
inline void PrintTo(const ArmorCellCase& c, std::ostream* os) { *os << c.name; }

inline const ArmorCellCase ArmorCellCases[] = {
    // r = larger(hf*hp*kHit, hp*kHit - bn)
    {"plain", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "1.0", "", false, "25.0% / 4", "50.0% / 2"},
    // the armour-piercing rule: larger(hf, hp*kHit*(kAp-bn)/kAp); kAp not above bn: hp*kHit*hf
    {"ap_above", true, 0, "0.5", "1", "0.5", "1", "0.25", "0, 0.25", "1.0", "", false, "25.0% / 4", "100.0% / 1"},
    {"ap_not_above", true, 0, "0.5", "1", "0.25", "1", "0.25", "0, 0.25", "1.0", "", false, "12.5% / 8", "100.0% / 1"},
    {"ap_hf_floor", true, 0, "0.5", "1", "0.5", "1", "0.5", "0, 0.25", "1.0", "", false, "50.0% / 2", "100.0% / 1"},
    // single-precision hit fraction: 0.01f is a little below 0.01
    {"single_precision", true, 0, "1", "1", "0", "1", "0.01", "0, 0", "1.0", "", false, "1.0% / 101", "100.0% / 1"},
    // per-level lists: level 3 takes the fourth element; a short list empties the row
    // 0.35 - 0.25 is a little below 0.1 in binary: 11 hits
    {"level_list", false, 3, "0.5, 0.45, 0.4, 0.35", "1", "0", "1", "0.125", "0, 0.25", "1.0", "", false, "10.0% / 11",
     "35.0% / 3"},
    {"level_list_short", false, 3, "0.5, 0.45, 0.4", "1", "0", "1", "0.125", "0, 0.25", "1.0", "", false, "", ""},
    {"single_number_any_level", false, 2, "0.5", "1", "0", "1", "0.125", "0, 0.25", "1.0", "", false, "25.0% / 4",
     "50.0% / 2"},
    // the coefficient: not a number counts as 1, "2" doubles hp before the armour
    {"kh_not_number", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "abc", "", false, "25.0% / 4", "50.0% / 2"},
    {"kh_two", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "2", "", false, "75.0% / 2", "100.0% / 1"},
    // blanks may lead the coefficient; a tab or another control byte makes it no number
    {"kh_leading_blanks", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "  2", "", false, "75.0% / 2",
     "100.0% / 1"},
    {"kh_leading_tab", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "\t2", "", false, "25.0% / 4", "50.0% / 2"},
    {"kh_trailing_blank", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "2 ", "", false, "25.0% / 4",
     "50.0% / 2"},
    // failures inside the calculation leave the cell empty
    {"k_hit_not_number", false, 0, "0.5", "abc", "0", "1", "0.125", "0, 0.25", "1.0", "", false, "", ""},
    {"no_buck_shot", false, 0, "0.5", "1", "0", nullptr, "0.125", "0, 0.25", "1.0", "", false, "", ""},
    {"k_ap_not_number", true, 0, "0.5", "1", "x", "1", "0.125", "0, 0.25", "1.0", "", false, "", ""},
    // armour that is no number counts as 0; a hit fraction that is none makes the share none
    {"bone_list_tail", false, 0, "0.5", "1", "0", "1", "0.125", "0.5, 0.3, 0.1", "1.0", "", false, "50.0% / 2",
     "50.0% / 2"},
    {"negative_bone", false, 0, "0.5", "1", "0", "1", "0.125", "0, -0.3", "1.0", "", false, "50.0% / 2", "50.0% / 2"},
    {"hf_not_number", false, 0, "0.5", "1", "0", "1", "abc", "0, 0.25", "1.0", "", false, "NaN%", "50.0% / 2"},
    // the shotgun: buck_shot multiplies the body-part factor
    {"buck_shot", false, 0, "0.5", "0.125", "0", "8", "0.125", "0, 0", "1.0", "", false, "50.0% / 2", "50.0% / 2"},
    // non-player factors: immunity x health_hit_part x the body part's damage scale
    {"npc_factors", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "1.0",
     "[varnock_immunities]\nfire_wound_immunity = 0.5\n[varnock_condition]\nhealth_hit_part = 1\n"
     "[varnock_damage]\ndefault = 1.0\nbip01_pelvis = 1.5, 0.5\n",
     false, "18.8% / 6", "37.5% / 3"},
    // a present section without its key makes the factor 0
    {"npc_no_immunity_key", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "1.0",
     "[varnock_immunities]\nother = 1\n", false, "0.0%", "0.0%"},
    // the player at level 1 reads the veteran immunities
    {"actor_level1", false, 1, "0.5", "1", "0", "1", "0.125", "0, 0.25", "1.0",
     "[actor_immunities_gd_master]\nfire_wound_immunity = 2\n[actor_immunities_gd_veteran]\nfire_wound_immunity = 0.5\n"
     "[actor_condition]\nhealth_hit_part = 0.5, 1, 1, 1\n[varnock_immunities]\nfire_wound_immunity = 4\n",
     true, "12.5% / 8", "25.0% / 4"},
    {"actor_default_scale", false, 0, "0.5", "1", "0", "1", "0.125", "0, 0.25", "1.0",
     "[actor_damage]\ndefault = 2.0, 0.1\nbip01_head = 10\n", true, "50.0% / 2", "100.0% / 1"},
};

struct MonsterCellCase {
    const char* name;
    int level;
    const char* hitPower;
    const char* kHit;
    const char* buckShot;  // nullptr: the ammunition has none
    const char* monster;   // the monster's own keys
    const char* damage;    // keys of its damage section
    const char* immunity;  // keys of its immunity section ("" for none)
    int part;              // of the monster table's body parts
    const char* kh;
    const char* cell;
    const char* grenadeCell;  // the grenade's row with blast = hit_power

    // system.ltx: the weapon "wpn_t", the grenade "gren_t" and the monster "bloodsucker".
    std::string System() const
    {
        std::string system = "[wpn_t]\nclass = WP_AK74\nammo_class = ammo_t\nhit_power = " + std::string(hitPower) +
                             "\n[ammo_t]\nclass = AMMO\nk_hit = " + kHit + "\n";
        if (buckShot)
            system += "buck_shot = " + std::string(buckShot) + "\n";
        system += "[gren_t]\nclass = G_F1\nblast = " + std::string(hitPower) + "\n";
        system += "[bloodsucker]\nclass = SM_BLOOD\ndamage = bs_damage\n" + std::string(monster);
        if (*immunity)
            system += "immunities_sect = bs_immunities\n[bs_immunities]\n" + std::string(immunity);
        return system + "[bs_damage]\n" + damage;
    }
};

inline void PrintTo(const MonsterCellCase& c, std::ostream* os) { *os << c.name; }

inline const MonsterCellCase MonsterCellCases[] = {
    // r = hp x buck_shot x k_hit x bn x im x hhp
    {"plain", 0, "0.5", "1", "1", "health_hit_part = 1\n", "default = 1.0\n", "fire_wound_immunity = 0.5\n", 0, "1.0",
     "25.0% / 4", "25.0% / 4"},
    {"shotgun", 0, "0.5", "0.125", "8", "health_hit_part = 1\n", "default = 1.0\n", "fire_wound_immunity = 0.5\n", 0,
     "1.0", "25.0% / 4", "25.0% / 4"},
    // the body part's own key, else default; "Другое (default)" reads default itself
    {"body_part_key", 0, "0.5", "1", "1", "health_hit_part = 1\n", "default = 1.0\nbip01_head = 2.0, 0.5\n",
     "fire_wound_immunity = 0.5\n", 13, "1.0", "50.0% / 2", "50.0% / 2"},
    {"default_part", 0, "0.5", "1", "1", "health_hit_part = 1\n", "default = 0.5\nbip01_head = 2.0\n",
     "fire_wound_immunity = 1\n", 19, "1.0", "25.0% / 4", "25.0% / 4"},
    {"level_list", 3, "0.5, 0.4, 0.3, 0.2", "1", "1", "health_hit_part = 1, 1, 1, 0.5\n", "default = 1.0\n",
     "fire_wound_immunity = 1\n", 0, "2", "20.0% / 5", "20.0% / 5"},
    // a missing health_hit_part gives 0; an immunity that is a list or missing gives no number
    {"no_health_hit_part", 0, "0.5", "1", "1", "", "default = 1.0\n", "fire_wound_immunity = 0.5\n", 0, "1.0", "0.0%",
     "0.0%"},
    {"immunity_list", 0, "0.5", "1", "1", "health_hit_part = 1\n", "default = 1.0\n", "fire_wound_immunity = 0.5, 1\n",
     0, "1.0", "NaN%", "NaN%"},
    {"no_immunity_section", 0, "0.5", "1", "1", "health_hit_part = 1\n", "default = 1.0\n", "", 0, "1.0", "NaN%",
     "NaN%"},
    {"no_buck_shot", 0, "0.5", "1", nullptr, "health_hit_part = 1\n", "default = 1.0\n", "fire_wound_immunity = 0.5\n",
     0, "1.0", "", "25.0% / 4"},
    {"k_hit_not_number", 0, "0.5", "x", "1", "health_hit_part = 1\n", "default = 1.0\n",
     "fire_wound_immunity = 0.5\n", 0, "1.0", "", "25.0% / 4"},
};

// The cases of a table with the given names, in the table's order; a name
// the table lacks fails the test rather than leaving its case out unseen.
template <class Case, size_t N>
std::vector<Case> CasesNamed(const Case (&cases)[N], std::initializer_list<std::string_view> names)
{
    std::vector<Case> chosen;
    for (const Case& c : cases)
        for (std::string_view name : names)
            if (name == c.name)
                chosen.push_back(c);
    for (std::string_view name : names)
        if (std::none_of(std::begin(cases), std::end(cases), [&](const Case& c) { return name == c.name; }))
            ADD_FAILURE() << "no case named " << name;
    return chosen;
}

}  // namespace vrnk_test

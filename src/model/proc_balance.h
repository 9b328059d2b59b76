// The balance values of the weapon tables: which shots the checked weapons and
// grenades make, the share of health one shot takes from an armour profile, an
// outfit or a monster on one body part at the container's difficulty level, and
// the writing of the values behind a cell; the comparison's derived parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TVRNKItemBase;
class TVrnkContainer;

// One item of a table's body-part list: its caption (Windows-1251) and the key
// mask it stands for ("*" any run of characters, case ignored, the whole key).
struct TBodyPartMask {
    const char* Caption;
    const char* Mask;
};
// The body parts of the armour table and of the monster table.
constexpr int BodyPartCount = 16;
extern const TBodyPartMask BodyPartMasks[BodyPartCount];
constexpr int MonsterBodyPartCount = 20;
extern const TBodyPartMask MonsterBodyPartMasks[MonsterBodyPartCount];

// The player's immunity section by difficulty level.
extern const char* const ActorImmunitySections[4];

// --- texts of values ---
// The number of a text with "." and nothing else around it but leading blanks.
std::optional<double> ExactNumber(std::string_view text);
// ExactNumber as a stored value: no number is NaN.
float NumberOrNaN(std::string_view text);
// The process's own reading; raises EConvertError when it is no number.
double StrictNumber(std::string_view text);
// Part after the first ",", trimmed; the whole text without a comma.
std::string AfterFirstComma(std::string_view value);
// Text before the first ",", trimmed.
std::string FirstField(std::string_view value);
// A body part mask ("bip01*hand") over a key: "*" stands for any run of
// characters, every other character for itself, letter case aside.
bool MatchesBodyPartMask(std::string_view key, std::string_view mask);
// The first of the section's keys (own, then inherited) that fits the mask; "" when none.
std::string FirstMatchingKey(const TVRNKItemBase& section, std::string_view mask);
// The hits that kill when one takes the share r of health; none for a share
// that is no number, not above 0, or too small for a count.
std::optional<long long> HitsToKill(double r);
// "25.0% / 4": the share of health one hit takes and the hits that kill;
// "NaN%" for a share that is no number.
std::string ShareText(double r);
// A table cell: the share's text, empty when the share could not be computed.
std::string ShareCellText(std::optional<double> share);
// The coefficient typed for a weapon's damage: its exact number, else 1.
float DamageCoefficient(std::string_view text);

// --- one row of a table ---
// A weapon with one of its checked ammunitions, or one power key of a grenade.
struct TBalanceShot {
    TVRNKItemBase* Weapon = nullptr;  // the weapon or the grenade
    TVRNKItemBase* Ammo = nullptr;    // none for a grenade
    const char* GrenadeKey = nullptr;  // "blast", "frag_hit" or "k_hit" of a grenade
    int GrenadeCode = 0;               // 1, 2, 3 for those keys

    bool IsGrenade() const { return Ammo == nullptr; }
    // The key of the weapon (or grenade) that holds the hit power.
    const char* HitPowerKey() const { return GrenadeKey ? GrenadeKey : "hit_power"; }
};
// The shots of the checked weapons (each checked ammunition "ammo_class" names)
// and grenades (each power key with a value), in the container's order.
std::vector<TBalanceShot> BalanceShots(const TVrnkContainer& container);
// The grenade power key of a code 1..3; nullptr for another code.
const char* GrenadeKeyOfCode(long long code);
// A section whose rows the tables show: a weapon, an ammunition, a grenade.
bool IsBalanceRowSection(const TVRNKItemBase& section);

// The values a row shows and a user edits in place.
enum class TShotValue { HitPower, KHit, KAp };
// Where a value of a shot lives; no section for a value the shot has none of
// (the ammunition's values on a grenade's row).
struct TShotValueRef {
    TVRNKItemBase* Section = nullptr;
    const char* Key = nullptr;
};
TShotValueRef ShotValueRef(const TBalanceShot& shot, TShotValue value);
// The text a row shows for a value: the section's current one, "" for none.
std::string ShotValueText(const TBalanceShot& shot, TShotValue value);
// Whether an edit of the edited shot's row changes what the shot's row shows:
// the same weapon's hit power, the same ammunition's values.
bool SharesShotValues(const TBalanceShot& shot, const TBalanceShot& edited);

// --- the armour table ---
// An armour profile (a damages section) that the table shows.
bool HasHitFraction(const TVRNKItemBase* Section);
// A column of the armour table: an outfit when it shows outfits, else a
// profile with a hit fraction.
bool IsArmorTargetSection(const TVRNKItemBase& section, bool outfits);
// The key a profile's hit fraction is read from: "hit_fraction" when the
// section has it, else "hit_fraction_npc".
const char* HitFractionKey(const TVRNKItemBase* Section);

// A target column of the armour table: an outfit (with its profile) or a profile.
struct TArmorTarget {
    TVRNKItemBase* Outfit = nullptr;
    TVRNKItemBase* Profile = nullptr;
};
// The target a section of the table stands for; no profile when it stands for none.
TArmorTarget ArmorTargetOf(const TVrnkContainer& container, TVRNKItemBase* section, bool outfits);
// The section and key the target's hit fraction is kept under.
TVRNKItemBase* HitFractionSection(const TVrnkContainer& container, const TArmorTarget& target);
const char* HitFractionKey(const TVrnkContainer& container, const TArmorTarget& target);
// The armour of the profile on the body part: the value of its first matching key after the comma.
std::string BoneArmorText(const TVRNKItemBase* profile, std::string_view mask);
// The player's ("actor_damage") or the NPCs' ("varnock_damage") damage section.
const char* HitDamageSectionName(bool npc);
TVRNKItemBase* HitDamageSection(const TVrnkContainer& container, bool npc);

// What a shot meets in one column: its hit fraction and bone armour.
struct TArmorFactors {
    float HitFraction = 1.0f;
    float BoneArmor = 0.0f;
};
// No armour at all: the column of no outfit.
inline TArmorFactors NoArmorFactors()
{
    return {};
}
TArmorFactors ArmorFactors(const TVrnkContainer& container, const TArmorTarget& target, std::string_view mask);
// The part of a hit that reaches health: immunity, health hit part and damage scale.
float BoneDamage(const TVrnkContainer& container, bool npc, std::string_view mask);
// The share of health one shot takes, at the container's difficulty level, its
// power times kh; none when a value it needs is no number.
std::optional<double> ArmorShare(const TVrnkContainer& container, const TBalanceShot& shot, TArmorFactors target,
                                 float boneDamage, float kh);

// --- the monster table ---
bool IsMonsterTargetSection(const TVRNKItemBase& section);
struct TMonsterTarget {
    TVRNKItemBase* Monster = nullptr;
    TVRNKItemBase* Damage = nullptr;    // "damage"
    TVRNKItemBase* Immunity = nullptr;  // "immunities_sect"
};
// The target of a monster section; no monster for another section.
TMonsterTarget MonsterTargetOf(const TVrnkContainer& container, TVRNKItemBase* section);
// The bullet immunity and damage scale of a monster on a body part.
struct TMonsterFactors {
    float Immunity = 0.0f;
    float BoneScale = 0.0f;
};
TMonsterFactors MonsterFactors(const TMonsterTarget& target, std::string_view mask);
std::optional<double> MonsterShare(const TVrnkContainer& container, const TBalanceShot& shot,
                                   const TMonsterTarget& target, TMonsterFactors factors, float kh);

// --- damage scales ---
// The damage scale of a damage section for a mask: "1.0", else "default",
// else the first matching key, each when it reads as a number.
std::string DamageScaleText(const TVRNKItemBase* damage, std::string_view mask);

// --- writing the values behind a cell ---
// What a write of a typed value did, or would do: written, or why not. No
// write makes a section, and none makes a key but a value's own.
enum class TValueWrite {
    Written,
    NoSection,  // there is no section to write into
    NoKey,      // the section has no key the value goes into
};
// The armour of every key of the profile that fits the mask, written where
// the key is owned: in the profile, else in each direct parent that owns it.
TValueWrite SetBoneArmor(TVRNKItemBase* profile, std::string_view mask, const std::string& text);
// The text as the first field of every key of a damage section that fits the
// mask, or of "default" when none fits.
TValueWrite SetBoneHitScale(TVRNKItemBase* damageSection, std::string_view mask, const std::string& text);
// A typed value of a key; an empty one never makes a key the section did not have.
TValueWrite WriteBalanceValue(TVRNKItemBase* section, const std::string& key, const std::string& text);

// Where a typed value of a table goes: a key of a section, or the armour or
// damage scale of the body parts a mask stands for.
struct TBalanceTarget {
    enum class TKind { Value, BoneArmor, BoneHitScale };
    TKind Kind = TKind::Value;
    TVRNKItemBase* Section = nullptr;  // the section, the armour profile or the damage section
    std::string Key;                   // a value's key, else the body-part mask
    std::string SectionName;           // the section's name, also when there is none
};
// What writing the text into the target does; CanWriteBalance writes nothing.
TValueWrite CanWriteBalance(const TBalanceTarget& target, const std::string& text);
TValueWrite WriteBalance(const TBalanceTarget& target, const std::string& text);

// --- the comparison ---
// The derived value a parameter of a section stands for in the comparison.
std::optional<int> DerivedParamIndex(const TVRNKItemBase* item, std::string_view name);

/*
 * Computes the balance table: for each shot, meaning a weapon with one of its ammo sections or a
 * grenade with one of its hit keys, it gives the share of a target's health that one hit takes.
 * The target is an armour profile or outfit, or a monster. BalanceShots builds the rows.
 * ArmorTargetOf and MonsterTargetOf resolve the sections related to a target, and ArmorFactors,
 * BoneDamage and MonsterFactors read its per-bone numbers. ArmorShare or MonsterShare combine
 * these with the difficulty level's hit power, and ShareText formats the result. Edits made in the
 * table go back into the sections through CanWriteBalance and WriteBalance, which pick the keys
 * that each kind of cell owns.
 */
#include "model/proc_balance.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "model/typ_sectionRelations.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "platform/numText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// Indexed by the container's difficulty level modulo 4 in BoneDamage, giving the actor one
// immunity section per level.
const char* const ActorImmunitySections[4] = {"actor_immunities_gd_master", "actor_immunities_gd_veteran",
                                              "actor_immunities_gd_varnock", "actor_immunities_gd_novice"};

// Caption and key mask for each body part. A "*" mask covers both sides: "bip01*clavicle" fits
// both "bip01_l_clavicle" and "bip01_r_clavicle" of BoneNames.
const TBodyPartMask BodyPartMasks[BodyPartCount] = {
    {"\xD2\xE0\xE7 (bip01_pelvis)", "bip01_pelvis"},  // Таз (bip01_pelvis)
    {"\xCF\xEE\xFF\xF1\xED\xE8\xF6\xE0-\xE6\xE8\xE2\xEE\xF2 (bip01_spine)", "bip01_spine"},  // Поясница-живот (bip01_spine)
    {"\xCD\xE8\xE7 \xF2\xEE\xF0\xF1\xE0 (bip01_spine1)", "bip01_spine1"},  // Низ торса (bip01_spine1)
    {"\xC2\xE5\xF0\xF5 \xF2\xEE\xF0\xF1\xE0 (bip01_spine2)", "bip01_spine2"},  // Верх торса (bip01_spine2)
    {"\xCA\xEB\xFE\xF7\xE8\xF6\xE0 (bip01_clavicle)", "bip01*clavicle"},  // Ключица (bip01_clavicle)
    {"\xCF\xEB\xE5\xF7\xEE (bip01_upperarm)", "bip01*upperarm"},  // Плечо (bip01_upperarm)
    {"\xCF\xF0\xE5\xE4\xEF\xEB\xE5\xF7\xFC\xE5 (bip01_forearm)", "bip01*forearm"},  // Предплечье (bip01_forearm)
    {"\xCA\xE8\xF1\xF2\xFC (bip01_hand)", "bip01*hand"},  // Кисть (bip01_hand)
    {"\xC1\xE5\xE4\xF0\xEE (bip01_thigh)", "bip01*thigh"},  // Бедро (bip01_thigh)
    {"\xC3\xEE\xEB\xE5\xED\xFC (bip01_calf)", "bip01*calf"},  // Голень (bip01_calf)
    {"\xD1\xF2\xEE\xEF\xE0 (bip01_foot)", "bip01*foot"},  // Стопа (bip01_foot)
    {"\xD8\xE5\xFF (bip01_neck)", "bip01_neck"},  // Шея (bip01_neck)
    {"\xC3\xEE\xEB\xEE\xE2\xE0 (bip01_head)", "bip01_head"},  // Голова (bip01_head)
    {"\xC2\xE5\xEA\xE8 (eyelid)", "eyelid*"},  // Веки (eyelid)
    {"\xC3\xEB\xE0\xE7 (eye)", "eye_*"},  // Глаз (eye)
    {"\xD7\xE5\xEB\xFE\xF1\xF2\xFC (jaw)", "jaw*"},  // Челюсть (jaw)
};

// The monster list adds spine3, horselink, ponytail and a "default" entry to the body parts of the
// armour list.
const TBodyPartMask MonsterBodyPartMasks[MonsterBodyPartCount] = {
    {"\xD2\xE0\xE7 (bip01_pelvis)", "bip01_pelvis"},  // Таз (bip01_pelvis)
    {"\xCF\xEE\xFF\xF1\xED\xE8\xF6\xE0-\xE6\xE8\xE2\xEE\xF2 (bip01_spine)", "bip01_spine"},  // Поясница-живот (bip01_spine)
    {"\xCD\xE8\xE7 \xF2\xEE\xF0\xF1\xE0 (bip01_spine1)", "bip01_spine1"},  // Низ торса (bip01_spine1)
    {"\xC2\xE5\xF0\xF5 \xF2\xEE\xF0\xF1\xE0 (bip01_spine2)", "bip01_spine2"},  // Верх торса (bip01_spine2)
    {"\xD2\xEE\xF0\xF1 (bip01_spine3)", "bip01_spine3"},  // Торс (bip01_spine3)
    {"\xCA\xEB\xFE\xF7\xE8\xF6\xE0 (bip01_clavicle)", "bip01*clavicle"},  // Ключица (bip01_clavicle)
    {"\xCF\xEB\xE5\xF7\xEE (bip01_upperarm)", "bip01*upperarm"},  // Плечо (bip01_upperarm)
    {"\xCF\xF0\xE5\xE4\xEF\xEB\xE5\xF7\xFC\xE5 (bip01_forearm)", "bip01*forearm"},  // Предплечье (bip01_forearm)
    {"\xCA\xE8\xF1\xF2\xFC (bip01_hand)", "bip01*hand"},  // Кисть (bip01_hand)
    {"\xC1\xE5\xE4\xF0\xEE (bip01_thigh)", "bip01*thigh"},  // Бедро (bip01_thigh)
    {"\xC3\xEE\xEB\xE5\xED\xFC (bip01_calf)", "bip01*calf"},  // Голень (bip01_calf)
    {"\xD1\xF2\xEE\xEF\xE0 (bip01_foot)", "bip01*foot"},  // Стопа (bip01_foot)
    {"\xD8\xE5\xFF (bip01_neck)", "bip01_neck"},  // Шея (bip01_neck)
    {"\xC3\xEE\xEB\xEE\xE2\xE0 (bip01_head)", "bip01_head"},  // Голова (bip01_head)
    {"\xC2\xE5\xEA\xE8 (eyelid)", "eyelid*"},  // Веки (eyelid)
    {"\xC3\xEB\xE0\xE7 (eye)", "eye_*"},  // Глаз (eye)
    {"\xD7\xE5\xEB\xFE\xF1\xF2\xFC (jaw)", "jaw*"},  // Челюсть (jaw)
    {"\xD1\xEF\xE8\xED\xE0 (bip01_horselink)", "bip01*horselink"},  // Спина (bip01_horselink)
    {"\xD5\xE2\xEE\xF1\xF2 (bip01_ponytail)", "bip01_ponytail*"},  // Хвост (bip01_ponytail)
    {"\xC4\xF0\xF3\xE3\xEE\xE5 (default)", "default"},  // Другое (default)
};

namespace {

// B when B >= A, else A: a hit fraction that is no number stays no number.
double Larger(double a, double b)
{
    // A comparison with NaN is false, so a NaN `b` yields `a`, and a NaN `a` yields `a` as well.
    // Example: Larger(0.3, 0.4) is 0.4.
    return b >= a ? b : a;
}

// Grenade codes 1 to 3 index this table minus one. BalanceShots and GrenadeKeyOfCode both depend
// on this order.
const char* const GrenadeKeys[3] = {"blast", "frag_hit", "k_hit"};

// Every distinct key of the section (own, then inherited) that fits the mask.
std::vector<std::string> MatchingKeys(const TVRNKItemBase& section, std::string_view mask)
{
    // GetAllValueNames may list a key again for an inherited copy, so duplicates are dropped while
    // the first-seen order is kept.
    std::vector<std::string> keys;
    section.GetAllValueNames(keys);
    std::vector<std::string> matching;
    for (const std::string& key : keys)
        if (MatchesBodyPartMask(key, mask) && std::find(matching.begin(), matching.end(), key) == matching.end())
            matching.push_back(key);
    return matching;
}

}  // namespace

// ---------------------------------------------------------------- texts of values

std::optional<double> ExactNumber(std::string_view text)
{
    // Blanks may lead; any other control byte, or anything after the number, may not.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // After leading spaces are stripped, a first byte at or below space is some other control
    // byte, and a last such byte is trailing blank. Example: " 1.5" gives 1.5, but "1.5 " gives
    // nothing.
    if (text.empty() || static_cast<unsigned char>(text.front()) <= ' ' ||
        static_cast<unsigned char>(text.back()) <= ' ')
        return std::nullopt;
    return TextToFloat(text, '.');
}

float NumberOrNaN(std::string_view text)
{
    const auto n = ExactNumber(text);
    // A value that is not a number becomes NaN, so it flows through the share formulas instead of
    // stopping them.
    return n ? static_cast<float>(*n) : std::numeric_limits<float>::quiet_NaN();
}

double StrictNumber(std::string_view text)
{
    // Unlike ExactNumber, this parses with the process's separator and raises EConvertError
    // instead of returning nothing.
    const auto n = TextToFloat(text, ProcessDecimalSeparator());
    if (!n)
        throw EConvertError("'" + GameText(text) + "' не является числом");
    return *n;
}

std::string AfterFirstComma(std::string_view value)
{
    // Example: "0, 0.5" gives "0.5". With no comma, the whole value is trimmed and returned.
    const size_t comma = value.find(',');
    return Trim(comma == std::string_view::npos ? value : value.substr(comma + 1));
}

std::string FirstField(std::string_view value)
{
    // Example: "2, 10" gives "2". When find returns npos, substr keeps the whole value.
    return Trim(value.substr(0, value.find(',')));
}

bool MatchesBodyPartMask(std::string_view key, std::string_view mask)
{
    return Cp1251MatchesMask(key, mask, false);
}

// Keys are tried in the order GetAllValueNames gives them. The result is empty when no key fits.
std::string FirstMatchingKey(const TVRNKItemBase& section, std::string_view mask)
{
    std::vector<std::string> keys;
    section.GetAllValueNames(keys);
    for (const std::string& key : keys)
        if (MatchesBodyPartMask(key, mask))
            return key;
    return std::string();
}

std::optional<long long> HitsToKill(double r)
{
    // The negated test also rejects zero, negative values and NaN. Example: r = 0.3 gives
    // ceil(3.33) = 4 hits.
    if (!(r > 0))
        return std::nullopt;
    const double hits = std::ceil(1 / r);
    // A share so small that the count would reach 9e18 gives no count, which keeps the cast within
    // long long.
    if (hits < 9.0e18)
        return static_cast<long long>(hits);
    return std::nullopt;
}

std::string ShareText(double r)
{
    if (std::isnan(r))
        return "NaN%";
    // Written without the user's locale: "." whatever the desktop uses.
    char buf[400];
    // The value is written in fixed notation with one decimal, times 100. Example: 0.3 gives
    // "30.0% / 4", while 0 gives "0.0%" with no hit count.
    const auto end = std::to_chars(buf, buf + sizeof buf, r * 100, std::chars_format::fixed, 1).ptr;
    std::string text(buf, end);
    text += '%';
    if (const auto hits = HitsToKill(r))
        text += " / " + std::to_string(*hits);
    return text;
}

std::string ShareCellText(std::optional<double> share)
{
    return share ? ShareText(*share) : std::string();
}

float DamageCoefficient(std::string_view text)
{
    const auto kh = ExactNumber(text);
    // A value that is not a number counts as 1, so multiplying by it changes nothing.
    return kh ? static_cast<float>(*kh) : 1.0f;
}

// ---------------------------------------------------------------- rows

std::vector<TBalanceShot> BalanceShots(const TVrnkContainer& container)
{
    // Unchecked sections add no rows. A grenade adds one row per non-empty key of GrenadeKeys,
    // carrying its code. A weapon adds one row per checked ammo section listed in its
    // "ammo_class"; a listed section that is not a TVRNKItemAmmo is skipped.
    std::vector<TBalanceShot> shots;
    for (int i = 0; i < container.ItemCount(); ++i) {
        TVRNKItemBase* section = container.GetItem(i);
        if (!section->Checked)
            continue;
        const std::uint8_t kind = section->GetKind();
        if (kind == kindGrenade) {
            for (int code = 1; code <= 3; ++code)
                if (!section->GetValue(GrenadeKeys[code - 1]).empty())
                    shots.push_back({section, nullptr, GrenadeKeys[code - 1], code});
        } else if (kind == kindWeapon) {
            for (TVRNKItemBase* listed : ListedSections(container, section->GetValue("ammo_class"))) {
                auto* ammo = dynamic_cast<TVRNKItemAmmo*>(listed);
                if (ammo && ammo->Checked)
                    shots.push_back({section, ammo, nullptr, 0});
            }
        }
    }
    return shots;
}

const char* GrenadeKeyOfCode(long long code)
{
    // Gives null for any code outside 1 to 3, which includes the code 0 that weapon rows carry.
    return code >= 1 && code <= 3 ? GrenadeKeys[code - 1] : nullptr;
}

bool IsBalanceRowSection(const TVRNKItemBase& section)
{
    const std::uint8_t kind = section.GetKind();
    return kind == kindWeapon || kind == kindAmmo || kind == kindGrenade;
}

TShotValueRef ShotValueRef(const TBalanceShot& shot, TShotValue value)
{
    // Hit power always comes from the weapon row's section. k_hit and k_ap come from the ammo; a
    // grenade has none, so its reference is empty and ShotValueText returns an empty text.
    switch (value) {
    case TShotValue::HitPower:
        return {shot.Weapon, shot.HitPowerKey()};
    case TShotValue::KHit:
        return shot.IsGrenade() ? TShotValueRef() : TShotValueRef{shot.Ammo, "k_hit"};
    case TShotValue::KAp:
        return shot.IsGrenade() ? TShotValueRef() : TShotValueRef{shot.Ammo, "k_ap"};
    }
    return {};
}

std::string ShotValueText(const TBalanceShot& shot, TShotValue value)
{
    const TShotValueRef ref = ShotValueRef(shot, value);
    return ref.Section ? ref.Section->GetValue(ref.Key) : std::string();
}

bool SharesShotValues(const TBalanceShot& shot, const TBalanceShot& edited)
{
    // A grenade's rows each show a key of their own.
    if (edited.IsGrenade())
        return shot.Weapon == edited.Weapon && shot.GrenadeCode == edited.GrenadeCode;
    // A weapon row shows hit power from its weapon and k_hit and k_ap from its ammo. Editing one
    // row therefore changes every row sharing either section, but never a grenade row.
    return !shot.IsGrenade() && (shot.Weapon == edited.Weapon || shot.Ammo == edited.Ammo);
}

// ---------------------------------------------------------------- armour

bool HasHitFraction(const TVRNKItemBase* Section)
{
    // A null section has no hit fraction.
    return Section && (Section->HasValue("hit_fraction") || Section->HasValue("hit_fraction_npc"));
}

const char* HitFractionKey(const TVRNKItemBase* Section)
{
    // The plain key wins when both are present. "hit_fraction_npc" is used only when the plain key
    // is absent, and a null section gets "hit_fraction".
    if (Section && !Section->HasValue("hit_fraction") && Section->HasValue("hit_fraction_npc"))
        return "hit_fraction_npc";
    return "hit_fraction";
}

bool IsArmorTargetSection(const TVRNKItemBase& section, bool outfits)
{
    const std::uint8_t kind = section.GetKind();
    // In outfit mode every outfit qualifies. Otherwise only damage sections that carry a hit
    // fraction qualify.
    return outfits ? kind == kindOutfit : kind == kindDamages && HasHitFraction(&section);
}

TArmorTarget ArmorTargetOf(const TVrnkContainer& container, TVRNKItemBase* section, bool outfits)
{
    TArmorTarget target;
    if (!section)
        return target;
    if (outfits) {
        // A section that is not an outfit gives an empty target in this mode. The profile is the
        // section named by "bones_koeff_protection", and is null when no section has that name.
        target.Outfit = dynamic_cast<TVRNKItemOutfit*>(section);
        if (target.Outfit)
            target.Profile = container.FindItem(target.Outfit->GetValue("bones_koeff_protection"));
    } else {
        // The profile is the section itself; it stays null when the cast fails.
        target.Profile = dynamic_cast<TVRNKItemDamages*>(section);
    }
    return target;
}

TVRNKItemBase* HitFractionSection(const TVrnkContainer& container, const TArmorTarget& target)
{
    // An outfit of the "configs" layout keeps its own hit fraction.
    return container.ConfigsLayout() && target.Outfit ? target.Outfit : target.Profile;
}

const char* HitFractionKey(const TVrnkContainer& container, const TArmorTarget& target)
{
    // Must match HitFractionSection: a configs-layout outfit uses "hit_fraction_actor", and any
    // other target uses its profile's key.
    return container.ConfigsLayout() && target.Outfit ? "hit_fraction_actor" : HitFractionKey(target.Profile);
}

std::string BoneArmorText(const TVRNKItemBase* profile, std::string_view mask)
{
    if (!profile)
        return std::string();
    // The armour is everything after the first comma of the first matching key. Example: "0, 0.5"
    // gives "0.5".
    const std::string key = FirstMatchingKey(*profile, mask);
    return key.empty() ? std::string() : AfterFirstComma(profile->GetValue(key));
}

namespace {

// The keys the armour write changes, each with the section that owns it.
std::vector<std::pair<TVRNKItemBase*, std::string>> BoneArmorKeys(TVRNKItemBase& profile, std::string_view mask)
{
    // A key the profile owns is written there. Otherwise each direct parent that owns it gets its
    // own entry, so the same key can be written in two parents.
    std::vector<std::pair<TVRNKItemBase*, std::string>> keys;
    for (const std::string& key : MatchingKeys(profile, mask)) {
        if (profile.HasOwnValue(key)) {
            keys.emplace_back(&profile, key);
            continue;
        }
        // A key only a more distant ancestor owns is not written.
        for (int p = 0; p < profile.ParentCount(); ++p) {
            TVRNKItemBase* parent = profile.GetParent(p);
            if (parent && parent->HasOwnValue(key))
                keys.emplace_back(parent, key);
        }
    }
    return keys;
}

// The keys the damage-scale write changes.
std::vector<std::string> BoneHitScaleKeys(const TVRNKItemBase& damage, std::string_view mask)
{
    // When no key fits the mask, "default" is used if the section has it, so the write still lands
    // somewhere.
    std::vector<std::string> keys = MatchingKeys(damage, mask);
    if (keys.empty() && damage.HasValue("default"))
        keys.push_back("default");
    return keys;
}

}  // namespace

TValueWrite SetBoneArmor(TVRNKItemBase* profile, std::string_view mask, const std::string& text)
{
    if (!profile)
        return TValueWrite::NoSection;
    const auto keys = BoneArmorKeys(*profile, mask);
    if (keys.empty())
        return TValueWrite::NoKey;
    for (const auto& [section, key] : keys) {
        const std::string v = section->GetValue(key);
        const size_t comma = v.find(',');
        // A value without a comma is replaced whole.
        if (comma == std::string::npos) {
            section->SetValue(key, text);
            continue;
        }
        // No blank after the comma when nothing follows it: the file would not give it back.
        section->SetValue(key, v.substr(0, comma + 1) + (text.empty() ? "" : " " + text));
    }
    return TValueWrite::Written;
}

const char* HitDamageSectionName(bool npc)
{
    return npc ? "varnock_damage" : "actor_damage";
}

TVRNKItemBase* HitDamageSection(const TVrnkContainer& container, bool npc)
{
    return container.FindItem(HitDamageSectionName(npc));
}

TArmorFactors ArmorFactors(const TVrnkContainer& container, const TArmorTarget& target, std::string_view mask)
{
    const TVRNKItemBase* section = HitFractionSection(container, target);
    TArmorFactors factors;
    // The hit fraction is NaN when there is no section. The bone armour is NaN when no key fits,
    // since the empty text is not a number.
    factors.HitFraction = section ? NumberOrNaN(section->GetValue(HitFractionKey(container, target)))
                                  : std::numeric_limits<float>::quiet_NaN();
    factors.BoneArmor = NumberOrNaN(BoneArmorText(target.Profile, mask));
    return factors;
}

float BoneDamage(const TVrnkContainer& container, bool npc, std::string_view mask)
{
    // The result is fire_wound_immunity × health_hit_part × the bone's damage scale. An empty
    // value reads as 0, and a failed conversion leaves `b` as it was before that step. Example:
    // 0.8 × 0.5 × "2" gives 0.8.
    const std::uint8_t level = container.DifficultyLevel();
    const TVRNKItemBase* immunity =
        container.FindItem(npc ? "varnock_immunities" : ActorImmunitySections[level % 4]);
    const TVRNKItemBase* condition = container.FindItem(npc ? "varnock_condition" : "actor_condition");
    float b = 1.0f;
    try {
        if (immunity)
            b = static_cast<float>(ValueToFloat(immunity->GetValue("fire_wound_immunity"), 0, level));
    } catch (const EConvertError&) {
    }
    try {
        if (condition)
            b = static_cast<float>(ValueToFloat(condition->GetValue("health_hit_part"), 0, level) * b);
    } catch (const EConvertError&) {
    }
    if (const TVRNKItemBase* damage = HitDamageSection(container, npc)) {
        const auto scale = ExactNumber(DamageScaleText(damage, mask));
        // DamageScaleText falls back to "1.0", so a missing bone leaves `b` unchanged.
        b = static_cast<float>(b * (scale ? *scale : 1.0));
    }
    return b;
}

std::optional<double> ArmorShare(const TVrnkContainer& container, const TBalanceShot& shot, TArmorFactors target,
                                 float boneDamage, float kh)
{
    float bn = target.BoneArmor;
    const float hf = target.HitFraction;
    // Negative or NaN bone armour counts as 0.
    if (bn < 0 || std::isnan(bn))
        bn = 0;
    float bd = boneDamage;
    try {
        const std::uint8_t level = container.DifficultyLevel();
        // `kh` scales the weapon's hit power for the difficulty level read from the container.
        const double hp = ValueToFloat(shot.Weapon->GetValue(shot.HitPowerKey()), 0, level) * kh;
        double kHit = 1;
        double kAp = 0;
        if (!shot.IsGrenade()) {
            // A non-number in any of the ammo values raises EConvertError, and the whole share
            // becomes nullopt.
            kHit = StrictNumber(shot.Ammo->GetValue("k_hit"));
            if (container.ConfigsLayout())
                kAp = StrictNumber(shot.Ammo->GetValue("k_ap"));
            // The buck_shot value multiplies the bone damage, so a multi-pellet shot counts each
            // pellet.
            bd = static_cast<float>(StrictNumber(shot.Ammo->GetValue("buck_shot")) * bd);
        }
        double r;
        if (container.ConfigsLayout()) {
            // Example with hf 0.1, hp 0.6, k_hit 1, k_ap 0.5 and bn 0.2: 0.6 × 1 × 0.3 / 0.5 =
            // 0.36, which exceeds 0.1, so r is 0.36. When k_ap does not exceed the armour, only
            // the hit fraction applies.
            if (kAp > 0 && kAp > bn)
                r = Larger(hf, hp * kHit * (kAp - bn) / kAp);
            else
                r = hp * kHit * hf;
        } else {
            // Example with hf 0.5, hp 0.6, k_hit 1 and bn 0.2: Larger(0.3, 0.4) gives r = 0.4.
            r = Larger(hf * hp * kHit, hp * kHit - bn);
        }
        return r * bd;
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- monsters

bool IsMonsterTargetSection(const TVRNKItemBase& section)
{
    return section.GetKind() == kindMonster;
}

TMonsterTarget MonsterTargetOf(const TVrnkContainer& container, TVRNKItemBase* section)
{
    TMonsterTarget target;
    target.Monster = dynamic_cast<TVRNKItemMonster*>(section);
    if (target.Monster) {
        target.Damage = container.FindItem(target.Monster->GetValue("damage"));
        target.Immunity = container.FindItem(target.Monster->GetValue("immunities_sect"));
    }
    return target;
}

TMonsterFactors MonsterFactors(const TMonsterTarget& target, std::string_view mask)
{
    TMonsterFactors factors;
    factors.Immunity = target.Immunity ? NumberOrNaN(target.Immunity->GetValue("fire_wound_immunity"))
                                       : std::numeric_limits<float>::quiet_NaN();
    factors.BoneScale = NumberOrNaN(DamageScaleText(target.Damage, mask));
    return factors;
}

std::optional<double> MonsterShare(const TVrnkContainer& container, const TBalanceShot& shot,
                                   const TMonsterTarget& target, TMonsterFactors factors, float kh)
{
    try {
        const std::uint8_t level = container.DifficultyLevel();
        // health_hit_part follows the difficulty level, like hit power.
        const double hhp = ValueToFloat(target.Monster->GetValue("health_hit_part"), 0, level);
        const double hp = ValueToFloat(shot.Weapon->GetValue(shot.HitPowerKey()), 0, level) * kh;
        double kHit = 1;
        if (!shot.IsGrenade())
            kHit = StrictNumber(shot.Ammo->GetValue("buck_shot")) * StrictNumber(shot.Ammo->GetValue("k_hit"));
        // NaN factors from MonsterFactors make the share NaN, which ShareText writes as "NaN%".
        return hp * kHit * factors.BoneScale * factors.Immunity * hhp;
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- damage scales

std::string DamageScaleText(const TVRNKItemBase* damage, std::string_view mask)
{
    // "1.0" is the fallback. It is replaced by the first field of "default" when that is a number,
    // and then by the matching key's first field when that is a number. Example: default "0.5" and
    // head "2, 10" give "2".
    std::string result = "1.0";
    if (!damage)
        return result;
    std::string v = FirstField(damage->GetValue("default"));
    if (ExactNumber(v))
        result = v;
    const std::string key = FirstMatchingKey(*damage, mask);
    if (!key.empty()) {
        v = FirstField(damage->GetValue(key));
        if (ExactNumber(v))
            result = v;
    }
    return result;
}

TValueWrite SetBoneHitScale(TVRNKItemBase* damageSection, std::string_view mask, const std::string& text)
{
    if (!damageSection)
        return TValueWrite::NoSection;
    const std::vector<std::string> keys = BoneHitScaleKeys(*damageSection, mask);
    if (keys.empty())
        return TValueWrite::NoKey;
    for (const std::string& key : keys) {
        const std::string v = damageSection->GetValue(key);
        const size_t comma = v.find(',');
        // Only the first field is replaced. Example: "2, 10" with text "3" becomes "3, 10".
        damageSection->SetValue(key, comma == std::string::npos ? text : text + v.substr(comma));
    }
    return TValueWrite::Written;
}

TValueWrite WriteBalanceValue(TVRNKItemBase* section, const std::string& key, const std::string& text)
{
    // The value is written only when CanWriteBalance allows it.
    const TValueWrite can = CanWriteBalance({TBalanceTarget::TKind::Value, section, key, key}, text);
    if (can == TValueWrite::Written)
        section->SetValue(key, text);
    return can;
}

TValueWrite CanWriteBalance(const TBalanceTarget& target, const std::string& text)
{
    if (!target.Section)
        return TValueWrite::NoSection;
    bool keys = false;
    switch (target.Kind) {
    case TBalanceTarget::TKind::Value:
        // An empty text on a key the section lacks gives NoKey, so clearing never creates a key.
        keys = !text.empty() || target.Section->HasValue(target.Key);
        break;
    case TBalanceTarget::TKind::BoneArmor:
        // The bone kinds need at least one key their write would change.
        keys = !BoneArmorKeys(*target.Section, target.Key).empty();
        break;
    case TBalanceTarget::TKind::BoneHitScale:
        keys = !BoneHitScaleKeys(*target.Section, target.Key).empty();
        break;
    }
    return keys ? TValueWrite::Written : TValueWrite::NoKey;
}

TValueWrite WriteBalance(const TBalanceTarget& target, const std::string& text)
{
    // Plain values go through WriteBalanceValue, so they get the same check as CanWriteBalance.
    switch (target.Kind) {
    case TBalanceTarget::TKind::BoneArmor:
        return SetBoneArmor(target.Section, target.Key, text);
    case TBalanceTarget::TKind::BoneHitScale:
        return SetBoneHitScale(target.Section, target.Key, text);
    case TBalanceTarget::TKind::Value:
        break;
    }
    return WriteBalanceValue(target.Section, target.Key, text);
}

// ---------------------------------------------------------------- the comparison

std::optional<int> DerivedParamIndex(const TVRNKItemBase* item, std::string_view name)
{
    // The first cast that succeeds decides the class. For artefacts, only the keys at positions 6
    // to 14 of ArtefactParamKeys are looked for, and their position is returned.
    if (dynamic_cast<const TVRNKItemOutfit*>(item)) {
        if (name == "bones_koeff_protection")
            return 0;
    } else if (dynamic_cast<const TVRNKItemWeapon*>(item)) {
        if (name == "ammo_class")
            return 7;
    } else if (dynamic_cast<const TVRNKItemMonster*>(item)) {
        if (name == "attack_params")
            return 1;
        if (name == "immunities_sect")
            return 2;
    } else if (dynamic_cast<const TVRNKItemArtefact*>(item)) {
        for (int i = 6; i <= 14; ++i)
            if (name == ArtefactParamKeys[i].Key)
                return i;
    }
    return std::nullopt;
}

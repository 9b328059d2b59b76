// Derived balance values of the item classes. Every value is recomputed from
// the current parameters at each call, so edits show at once; any failure in a
// computation (a value that is not a number, a missing field, an overflow or a
// 0/0) leaves the value at -1.0 unless the value has a fallback of its own.
#include "model/typ_vrnkItemSpecial.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "platform/numText.h"
#include "support/FileNames.h"
#include "support/Suport.h"
#include "support/tokenizer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Builds a copy of the same item class with the same owner. Assign takes the values and the name,
// and MarkAsNew then clears the name, so the order matters. DerivedCount is copied again because
// the constructor sets its own count, which may differ from the source's (ammunition changed by
// CountArmourPiercing, for instance).
template <class T>
std::unique_ptr<TVRNKItemBase> CloneAs(const T& source)
{
    auto copy = std::make_unique<T>(source.Owner);
    copy->Assign(source);
    copy->DerivedCount = source.DerivedCount;  // as its source's folder counts
    copy->MarkAsNew();
    return copy;
}

// Every failure in a computation is raised as EConvertError, the one type that Guarded and the
// grenade's handler catch, so the derived value falls back instead of the exception escaping.
[[noreturn]] void Fail(const char* what)
{
    throw EConvertError(what);
}

// Float arithmetic raises nothing here: an infinite or NaN step is the failure
// the computation must end with.
double Finite(double x)
{
    // For example, 1e200 * 1e200 gives infinity here, and the whole computation fails to its
    // fallback.
    if (!std::isfinite(x))
        Fail("invalid floating point operation");
    return x;
}

// A tolerance rather than == 0, so a tiny read value such as 1e-13 takes the callers' fixed result
// (100 or 1e20) instead of producing a huge reciprocal.
bool IsZero(double x)
{
    return std::fabs(x) <= 1e-12;
}

// A plain number with "."; empty or malformed text is a failure.
double Number(std::string_view text)
{
    // Parsed with '.' as the decimal separator; a result without a value means the text did not
    // parse.
    auto value = TextToFloat(text, '.');
    if (!value)
        Fail("not a valid floating point value");
    return *value;
}

// GetValue looks in the section and then its parents, so an inherited number counts as well.
double KeyNumber(const TVRNKItemBase& item, const char* key)
{
    return Number(item.GetValue(key));
}

// A per-level value; `defaultValue` for an empty one.
double Level(const TVRNKItemBase& item, const char* key, double defaultValue)
{
    // Unlike KeyNumber, an empty value here gives `defaultValue` instead of a failure.
    return ValueToFloat(item.GetValue(key), defaultValue, DifficultyLevelOf(item));
}

// The section whose name is the value of `key`; nullptr when there is none.
TVRNKItemBase* NamedSection(const TVRNKItemBase& item, const char* key)
{
    // An item with no owner has nothing to search, and the callers then return their result.
    return item.Owner ? item.Owner->FindItem(item.GetValue(key)) : nullptr;
}

// Runs `compute` and returns its result; a failure leaves `result` as it was.
template <class Compute>
double Guarded(double result, Compute&& compute)
{
    // Only EConvertError is caught; any other exception passes through to the caller.
    try {
        return compute();
    } catch (const EConvertError&) {
        return result;
    }
}

}  // namespace

// --- weapons ----------------------------------------------------------------

namespace {

// Seven captions, one for each weapon index 0 to 6 that DerivedCount counts.
const char* const WeaponCaptions[] = {
    "\xD3\xE1\xEE\xE9\xED\xEE\xF1\xF2\xFC",  // Убойность
    "\xD2\xEE\xF7\xED\xEE\xF1\xF2\xFC",  // Точность
    "-\xD3\xE1\xEE\xE9\xED\xEE\xF1\xF2\xFC+\xD1\xEA\xEE\xF0\xEE\xF1\xF2\xF0\xE5\xEB\xFC\xED\xEE\xF1\xF2\xFC",  // -Убойность+Скорострельность
    "\xD3\xE1\xEE\xE9\xED\xEE\xF1\xF2\xFC+\xCC\xE0\xE3\xE0\xE7\xE8\xED",  // Убойность+Магазин
    "\xD3\xE1\xEE\xE9\xED\xEE\xF1\xF2\xFC+\xD2\xEE\xF7\xED\xEE\xF1\xF2\xFC",  // Убойность+Точность
    "-\xCE\xF2\xE4\xE0\xF7\xE0",  // -Отдача
    "\xCD\xE0\xE4\xE5\xE6\xED\xEE\xF1\xF2\xFC",  // Надежность
};

// The best of the weapon's ammunition: value 0, and value 0 × value 1.
struct TBestAmmo {
    // Both start at -1.0, so any computed ammunition value replaces them, and with no ammunition
    // found they stay at the "none" value.
    double Damage = -1.0;
    double DamageByGrouping = -1.0;
};

// False when "ammo_class" lists nothing at all. Names of no section and
// sections that are not ammunition are skipped.
bool ChooseAmmo(const TVRNKItemBase& weapon, TBestAmmo& best)
{
    const std::vector<std::string> names = SplitCommaList(weapon.GetValue("ammo_class"));
    // An empty list makes the caller return its result unchanged.
    if (names.empty())
        return false;
    for (const std::string& name : names) {
        const TVRNKItemBase* found = weapon.Owner ? weapon.Owner->FindItem(name) : nullptr;
        // The cast rejects both a null lookup (no such section) and a section of another class.
        const auto* ammo = dynamic_cast<const TVRNKItemAmmo*>(found);
        if (!ammo)
            continue;
        // The ammunition's own guarded value, so a failing ammunition section contributes its
        // fallback rather than throwing.
        double damage = ammo->DerivedValue(0);
        best.Damage = std::max(best.Damage, damage);
        // An overflowing product skips this ammunition.
        double product = damage * ammo->DerivedValue(1);
        // With damage 1e200 and grouping 1e200, the product is infinite and is skipped, but
        // best.Damage still takes 1e200.
        if (std::isfinite(product))
            best.DamageByGrouping = std::max(best.DamageByGrouping, product);
    }
    return true;
}

}  // namespace

TVRNKItemWeapon::TVRNKItemWeapon(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    DerivedCount = 7;
}

double TVRNKItemWeapon::GetDerivedValue(int index) const
{
    // The base value comes first. Negative indexes (inv_weight, cost) are left wholly to the base
    // class.
    double result = TVRNKItemBase::GetDerivedValue(index);
    if (index < 0)
        return result;
    return Guarded(result, [&]() -> double {
        switch (index) {
        case 1: {
            // The default dispersion of 4 gives 0.25 when the key is absent or unparsable. A zero
            // dispersion counts as 0.01, giving 100, and 0.5 gives 2.
            double d = 4.0;
            if (HasValue("fire_dispersion_base")) {
                if (auto x = TextToFloat(GetValue("fire_dispersion_base"), '.'))
                    d = IsZero(*x) ? 0.01 : *x;
            }
            return 1.0 / d;
        }
        case 5: {
            // The two dispersions are added before the reciprocal: 0.3 + 0.2 gives 2, and a zero
            // sum gives 100.
            double x = Finite(KeyNumber(*this, "cam_dispersion") + KeyNumber(*this, "cam_dispersion_inc"));
            return IsZero(x) ? 100.0 : 1.0 / x;
        }
        case 6: {
            // For example, 0.001 * 0.002 = 2e-6 gives 500000; a zero product gives 1e20.
            double x = Finite(KeyNumber(*this, "condition_shot_dec") * KeyNumber(*this, "misfire_probability"));
            return IsZero(x) ? 1e20 : 1.0 / x;
        }
        case 0:
        case 2:
        case 3:
        case 4:
        case 7: {
            TBestAmmo best;
            if (!ChooseAmmo(*this, best))
                return result;
            // Index 7 is the best raw ammunition damage, without the weapon's hit power.
            if (index == 7)
                return best.Damage;
            double hit = Level(*this, "hit_power", 0.0);
            if (index == 4)
                return Finite(hit * best.DamageByGrouping * DerivedValue(1));
            double f = 1.0;
            // rpm counts only when fire_modes is also present; otherwise f stays 1 and index 2
            // equals index 0. For example, 0.5 × 1.2 × 600 = 360.
            if (index == 2 && HasValue("fire_modes") && HasValue("rpm"))
                f = KeyNumber(*this, "rpm");
            else if (index == 3 && HasValue("ammo_mag_size"))
                f = KeyNumber(*this, "ammo_mag_size");
            return Finite(hit * best.Damage * f);
        }
        default:
            return result;
        }
    });
}

std::string TVRNKItemWeapon::GetDerivedCaption(int index) const
{
    // An index outside the table gets the base class caption.
    if (index >= 0 && index < static_cast<int>(std::size(WeaponCaptions)))
        return WeaponCaptions[index];
    return TVRNKItemBase::GetDerivedCaption(index);
}

std::unique_ptr<TVRNKItemBase> TVRNKItemWeapon::Clone() const
{
    return CloneAs(*this);
}

// --- ammunition -------------------------------------------------------------

namespace {
const char* const AmmoCaptions[] = {
    "\xD3\xE1\xEE\xE9\xED\xEE\xF1\xF2\xFC",  // Убойность
    "\xCA\xF3\xF7\xED\xEE\xF1\xF2\xFC",  // Кучность
    "\xC1\xF0\xEE\xED\xE5\xE1\xEE\xE9\xED\xEE\xF1\xF2\xFC",  // Бронебойность
};
}  // namespace

TVRNKItemAmmo::TVRNKItemAmmo(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    // Two values by default; CountArmourPiercing can make index 2 count as well.
    DerivedCount = 2;
}

// Only the count changes: GetDerivedValue answers index 2 either way.
void TVRNKItemAmmo::CountArmourPiercing(bool configsLayout)
{
    // Armour piercing counts only where the game reads it.
    DerivedCount = configsLayout ? 3 : 2;
}

double TVRNKItemAmmo::GetDerivedValue(int index) const
{
    double result = TVRNKItemBase::GetDerivedValue(index);
    if (index < 0)
        return result;
    return Guarded(result, [&]() -> double {
        switch (index) {
        case 0:
            // buck_shot defaults to 1 and k_hit to 0: buck_shot 6 and k_hit 0.3 give 1.8.
            return Finite(Level(*this, "buck_shot", 1.0) * Level(*this, "k_hit", 0.0));
        case 1: {
            // A missing or unparsable k_disp gives 0.25, and zero gives 100. For example, k_disp 2
            // gives 0.5.
            if (!HasValue("k_disp"))
                return 0.25;
            auto x = TextToFloat(GetValue("k_disp"), '.');
            if (!x)
                return 0.25;
            return IsZero(*x) ? 100.0 : 1.0 / *x;
        }
        case 2:
            // k_ap (default 0.01) scales index 0: 0.1 × 1.8 = 0.18. A failure in index 0 enters
            // here as that index's own fallback.
            return Finite(Level(*this, "k_ap", 0.01) * DerivedValue(0));
        default:
            return result;
        }
    });
}

std::string TVRNKItemAmmo::GetDerivedCaption(int index) const
{
    if (index >= 0 && index < static_cast<int>(std::size(AmmoCaptions)))
        return AmmoCaptions[index];
    return TVRNKItemBase::GetDerivedCaption(index);
}

std::unique_ptr<TVRNKItemBase> TVRNKItemAmmo::Clone() const
{
    return CloneAs(*this);
}

// --- outfits ----------------------------------------------------------------

namespace {

const char* const ArmourCaption = "\xC1\xF0\xEE\xED\xE5\xE7\xE0\xF9\xE8\xF2\xE0";  // Бронезащита
const char* const TotalProtectionCaption = "-\xCE\xE1\xF9\xE0\xFF \xE7\xE0\xF9\xE8\xF2\xE0";  // -Общая защита
const char* const CarriedWeightCaption = "\xCF\xE5\xF0\xE5\xED\xEE\xF1\xE8\xEC\xFB\xE9 \xE2\xE5\xF1";  // Переносимый вес

// Index 0 is the armour value, 1 to ProtectionCount are the protection keys in table order, and
// then come the total and the carried weight.
constexpr int OutfitTotalIndex = ProtectionCount + 1;
constexpr int OutfitWeightIndex = ProtectionCount + 2;

// Outfits whose armour value is being computed on this thread: an armour
// profile key that leads back to one of them is a failure, not an endless loop.
thread_local std::vector<const TVRNKItemBase*> ArmourChain;

// A scope guard. The constructor throws before pushing when the outfit is already on the chain, so
// no destructor runs and nothing is popped for it. Guards nest by scope, so pop_back always
// removes this guard's own entry.
struct TArmourChainEntry {
    explicit TArmourChainEntry(const TVRNKItemBase* item)
    {
        if (std::find(ArmourChain.begin(), ArmourChain.end(), item) != ArmourChain.end())
            Fail("armour profile refers back to its outfit");
        ArmourChain.push_back(item);
    }
    ~TArmourChainEntry() { ArmourChain.pop_back(); }
    TArmourChainEntry(const TArmourChainEntry&) = delete;
    TArmourChainEntry& operator=(const TArmourChainEntry&) = delete;
};

}  // namespace

TVRNKItemOutfit::TVRNKItemOutfit(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    DerivedCount = OutfitWeightIndex + 1;
}

double TVRNKItemOutfit::GetDerivedValue(int index) const
{
    double result = TVRNKItemBase::GetDerivedValue(index);
    if (index < 0)
        return result;
    return Guarded(result, [&]() -> double {
        if (index == 0) {
            // Without the key, the result is returned with no lookup.
            if (!HasValue("bones_koeff_protection"))
                return result;
            const TVRNKItemBase* profile = NamedSection(*this, "bones_koeff_protection");
            if (!profile)
                return result;
            // The outfit stays on the chain while the profile computes. If that computation
            // reaches this outfit's index 0 again, the guard throws there, and the repeated call's
            // own Guarded gives its fallback.
            TArmourChainEntry entry(this);
            return profile->DerivedValue(0);
        }
        if (index <= ProtectionCount) {
            // Index 1 reads the first protection key, matching the caption order.
            const char* key = ProtectionKeys[index - 1].Key;
            return HasValue(key) ? KeyNumber(*this, key) : result;
        }
        if (index == OutfitTotalIndex) {
            // Always over nine, however many protections the outfit has.
            double sum = DerivedValue(0);
            for (const TKeyCaption& protection : ProtectionKeys) {
                if (HasValue(protection.Key))
                    sum = Finite(sum + KeyNumber(*this, protection.Key));
            }
            return sum / 9;
        }
        // A missing key fails to parse, so the result is returned.
        if (index == OutfitWeightIndex)
            return KeyNumber(*this, "additional_inventory_weight");
        return result;
    });
}

std::string TVRNKItemOutfit::GetDerivedCaption(int index) const
{
    if (index == 0)
        return ArmourCaption;
    if (index >= 1 && index <= ProtectionCount)
        return ProtectionKeys[index - 1].Caption;
    if (index == OutfitTotalIndex)
        return TotalProtectionCaption;
    if (index == OutfitWeightIndex)
        return CarriedWeightCaption;
    return TVRNKItemBase::GetDerivedCaption(index);
}

std::unique_ptr<TVRNKItemBase> TVRNKItemOutfit::Clone() const
{
    return CloneAs(*this);
}

// --- armour profiles --------------------------------------------------------

TVRNKItemDamages::TVRNKItemDamages(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    DerivedCount = 1;
}

double TVRNKItemDamages::GetDerivedValue(int index) const
{
    double result = TVRNKItemBase::GetDerivedValue(index);
    if (index < 0)
        return result;
    return Guarded(result, [&]() -> double {
        // Averages the second field of each bone value present; m is one minus that average.
        double sum = 0;
        int count = 0;
        for (const char* bone : BoneNames) {
            if (!HasValue(bone))
                continue;
            std::vector<std::string> fields = DelimitedTextStrict(GetValue(bone));
            // A single malformed bone value fails the whole computation, not just that bone.
            if (fields.size() < 2)
                Fail("bone value without a second field");
            sum = Finite(sum + Number(fields[1]));
            ++count;
        }
        if (count == 0)
            Fail("no bone value (0/0)");
        double m = Finite(1 - sum / count);
        double h = HasValue("hit_fraction") ? KeyNumber(*this, "hit_fraction") : 0.0;
        // 1 - m works out to min(average, 1 - hit_fraction). Second fields 0.4 and 0.6 average
        // 0.5, and hit_fraction 0.7 makes it 0.3.
        if (h > m)
            m = h;
        return 1 - m;
    });
}

std::string TVRNKItemDamages::GetDerivedCaption(int index) const
{
    if (index == 0)
        return ArmourCaption;
    return TVRNKItemBase::GetDerivedCaption(index);
}

std::unique_ptr<TVRNKItemBase> TVRNKItemDamages::Clone() const
{
    return CloneAs(*this);
}

// --- grenades and explosives ------------------------------------------------

namespace {
const char* const GrenadeCaptions[] = {
    "\xCF\xEE\xF0\xE0\xE6\xE5\xED\xE8\xE5 \xE2\xEE\xEB\xED\xEE\xE9",  // Поражение волной
    "\xCF\xEE\xF0\xE0\xE6\xE5\xED\xE8\xE5 \xEE\xF1\xEA\xEE\xEB\xEA\xE0\xEC\xE8",  // Поражение осколками
    "\xCE\xE1\xF9\xE5\xE5 \xEF\xEE\xF0\xE0\xE6\xE5\xED\xE8\xE5",  // Общее поражение
};
}  // namespace

TVRNKItemGrenade::TVRNKItemGrenade(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    DerivedCount = 3;
}

double TVRNKItemGrenade::GetDerivedValue(int index) const
{
    double result = TVRNKItemBase::GetDerivedValue(index);
    if (index < 0)
        return result;
    // A plain try instead of Guarded, so that any failure can fall to a second computation.
    try {
        switch (index) {
        case 0:
            result = Finite(Level(*this, "blast", 0.0) * Level(*this, "blast_r", 0.0));
            break;
        case 1:
            // For example, 100 frags × radius 10 × frag_hit 0.5 / 5 = 100.
            result = Finite(Level(*this, "frags", 0.0) * Level(*this, "frags_r", 0.0) *
                            Level(*this, "frag_hit", 0.0) / 5);
            break;
        case 2:
            // Each term carries its own fallback, so only an infinite sum sends index 2 to the
            // k_hit value.
            result = Finite(DerivedValue(0) + DerivedValue(1));
            break;
        default:
            break;
        }
    } catch (const EConvertError&) {
        // Whatever fails, the plain hit value of the explosive is the next best answer.
        result = Guarded(result, [&] { return Level(*this, "k_hit", 0.0); });
    }
    return result;
}

std::string TVRNKItemGrenade::GetDerivedCaption(int index) const
{
    if (index >= 0 && index < static_cast<int>(std::size(GrenadeCaptions)))
        return GrenadeCaptions[index];
    return TVRNKItemBase::GetDerivedCaption(index);
}

std::unique_ptr<TVRNKItemBase> TVRNKItemGrenade::Clone() const
{
    return CloneAs(*this);
}

// --- artefacts --------------------------------------------------------------

namespace {
// Indexes up to this one read the artefact itself, the others its absorption section.
constexpr int ArtefactOwnParamCount = 6;
}  // namespace

TVRNKItemArtefact::TVRNKItemArtefact(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    DerivedCount = ArtefactParamCount;
}

double TVRNKItemArtefact::GetDerivedValue(int index) const
{
    double result = TVRNKItemBase::GetDerivedValue(index);
    // An index at or past ArtefactParamCount gets the base value without reading
    // ArtefactParamKeys.
    if (index < 0 || index >= ArtefactParamCount)
        return result;
    return Guarded(result, [&]() -> double {
        const char* key = ArtefactParamKeys[index].Key;
        // The first ArtefactOwnParamCount indexes are plain numbers of the artefact, own or
        // inherited.
        if (index < ArtefactOwnParamCount)
            return KeyNumber(*this, key);
        const TVRNKItemBase* absorption = NamedSection(*this, "hit_absorbation_sect");
        if (!absorption)
            return result;
        double x = KeyNumber(*absorption, key);
        // The rest are reciprocals from the absorption section: 0.25 gives 4, and zero gives 100.
        return IsZero(x) ? 100.0 : 1.0 / x;
    });
}

std::string TVRNKItemArtefact::GetDerivedCaption(int index) const
{
    if (index >= 0 && index < ArtefactParamCount)
        return ArtefactParamKeys[index].Caption;
    return TVRNKItemBase::GetDerivedCaption(index);
}

std::unique_ptr<TVRNKItemBase> TVRNKItemArtefact::Clone() const
{
    return CloneAs(*this);
}

// --- monsters ---------------------------------------------------------------

namespace {

const char* const MonsterCaptions[] = {
    "\xD1\xE8\xEB\xE0 \xC0\xF2\xE0\xEA\xE8",  // Сила Атаки
    "\xCC\xE0\xEA\xF1\xE8\xEC\xE0\xEB\xFC\xED\xE0\xFF \xC0\xF2\xE0\xEA\xE0",  // Максимальная Атака
    "\xD3\xFF\xE7\xE2\xE8\xEC\xEE\xF1\xF2\xFC",  // Уязвимость
};

// The second field of every list value of the attack section, own or inherited,
// each key once.
std::vector<double> AttackValues(const TVRNKItemBase& attacks)
{
    std::vector<std::string> names;
    // GetAllValueNames repeats keys overridden along the parents. The set keeps one of each, and
    // GetValue returns the value in effect anyway.
    attacks.GetAllValueNames(names);
    std::set<std::string> seen;
    std::vector<double> values;
    for (const std::string& name : names) {
        if (!seen.insert(name).second)
            continue;
        std::string value = attacks.GetValue(name);
        // Values with no comma are not attack lists and are skipped.
        if (value.find(',') == std::string::npos)
            continue;
        const std::vector<std::string> pieces = SplitCommaList(value);
        if (pieces.size() >= 2)
            values.push_back(Number(pieces[1]));
    }
    return values;
}

double Vulnerability(const TVRNKItemBase& monster, double result)
{
    // Without an immunities section, the factor stays 1.
    double f = 1.0;
    if (const TVRNKItemBase* immunities = NamedSection(monster, "immunities_sect"))
        f = KeyNumber(*immunities, "fire_wound_immunity");
    const TVRNKItemBase* damage = NamedSection(monster, "damage");
    if (!damage)
        return result;
    double sum = 0;
    int count = 0;
    for (const char* group : MonsterDamageGroups) {
        // A damage group absent from the damage section uses its "default" key. With neither
        // present, the group is not counted.
        const char* key = damage->HasValue(group) ? group : damage->HasValue("default") ? "default" : nullptr;
        if (!key)
            continue;
        std::vector<std::string> fields = DelimitedTextStrict(damage->GetValue(key));
        if (fields.empty())
            Fail("damage value without a field");
        sum = Finite(sum + Number(fields[0]));
        ++count;
    }
    if (count == 0)
        Fail("no damage group (0/0)");
    // For example, three groups reading 0.8 and an immunity of 0.5 give 0.4, so the result is 2.5.
    // A zero gives 1e20.
    double x = Finite(sum / count * f);
    return IsZero(x) ? 1e20 : 1.0 / x;
}

}  // namespace

TVRNKItemMonster::TVRNKItemMonster(TVrnkContainer* owner) : TVRNKItemBase(owner)
{
    DerivedCount = 3;
}

double TVRNKItemMonster::GetDerivedValue(int index) const
{
    double result = TVRNKItemBase::GetDerivedValue(index);
    if (index < 0)
        return result;
    return Guarded(result, [&]() -> double {
        switch (index) {
        case 0:
        case 1: {
            const TVRNKItemBase* attacks = NamedSection(*this, "attack_params");
            if (!attacks)
                return result;
            std::vector<double> values = AttackValues(*attacks);
            if (index == 1) {
                // Index 1 is the largest attack value, or -1.0 when the attack section lists none.
                double largest = -1.0;
                for (double v : values)
                    largest = std::max(largest, v);
                return largest;
            }
            double sum = 0;
            for (double v : values)
                sum = Finite(sum + v);
            // Index 0 is the mean. An empty list fails rather than dividing 0 by 0.
            if (values.empty())
                Fail("no attack value (0/0)");
            return Finite(sum / static_cast<double>(values.size()));
        }
        case 2:
            return Vulnerability(*this, result);
        default:
            return result;
        }
    });
}

std::string TVRNKItemMonster::GetDerivedCaption(int index) const
{
    if (index >= 0 && index < static_cast<int>(std::size(MonsterCaptions)))
        return MonsterCaptions[index];
    return TVRNKItemBase::GetDerivedCaption(index);
}

// Like every Clone here, this keeps the monster class, so the copy computes the same derived
// values as its source.
std::unique_ptr<TVRNKItemBase> TVRNKItemMonster::Clone() const
{
    return CloneAs(*this);
}

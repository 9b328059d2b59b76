/*
 * Answers which sections relate to a given one. Related follows a weapon's ammo_class and addon
 * keys and an outfit's bones_koeff_protection forward. It answers the reverse questions (which
 * weapons use an ammo or addon, which outfits use a profile) from user maps that Users builds
 * once, on first need, and never rebuilds. Named scans every value of a section for names of other
 * sections. All lookups go through the container's FindItem.
 */
#include "model/typ_sectionRelations.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/numText.h"

#include <algorithm>
#include <unordered_map>

namespace {

// These are read in this order by both the forward and the reverse lookups, so scopes come before
// silencers and grenade launchers.
const char* const kAddonKeys[] = {"scope_name", "silencer_name", "grenade_launcher_name"};

using TUserMap = std::unordered_map<const TVRNKItemBase*, std::vector<TVRNKItemBase*>>;

// Sorting by pointer only serves deduplication: "a,b,a" records the weapon once under a. Each map
// list still follows the container's order, because users are added during that single pass.
void AddUsers(TUserMap& map, std::vector<TVRNKItemBase*> used, TVRNKItemBase* user)
{
    // A list naming a section twice still makes one user.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (TVRNKItemBase* s : used)
        map[s].push_back(user);
}

// An unknown section gets a shared empty list.
const std::vector<TVRNKItemBase*>& UsersOf(const TUserMap& map, const TVRNKItemBase& section)
{
    static const std::vector<TVRNKItemBase*> none;
    auto it = map.find(&section);
    return it == map.end() ? none : it->second;
}

}  // namespace

// Duplicates are kept: "ammo_a,missing,ammo_a" gives ammo_a twice.
std::vector<TVRNKItemBase*> ListedSections(const TVrnkContainer& container, std::string_view value)
{
    std::vector<TVRNKItemBase*> found;
    for (const std::string& name : SplitCommaList(value))
        if (TVRNKItemBase* s = container.FindItem(name))
            found.push_back(s);
    return found;
}

int AmmoMagSize(const TVRNKItemBase& weapon)
{
    return TextToInt(weapon.GetValue("ammo_mag_size")).value_or(-1);
}

// Users in the container's section order, each list built in one pass.
struct TSectionRelations::TUsers {
    // Maps an ammo_class section to the weapons listing it.
    TUserMap Ammo;
    // Maps an addon section to the weapons naming it, once per key.
    TUserMap Addon;
    // Maps a protection profile to the outfits naming it.
    TUserMap Protection;
};

TSectionRelations::TSectionRelations(const TVrnkContainer& container) : m_container(container) {}

TSectionRelations::~TSectionRelations() = default;

const TSectionRelations::TUsers& TSectionRelations::Users() const
{
    if (m_users)
        return *m_users;
    auto users = std::make_unique<TUsers>();
    for (int i = 0; i < m_container.ItemCount(); ++i) {
        TVRNKItemBase* item = m_container.GetItem(i);
        const std::uint8_t kind = item->GetKind();
        // No "WP_" class or magazine check is made here, unlike in Related, so a weapon with
        // ammo_mag_size 0 still counts as a user of its ammo.
        if (kind == kindWeapon) {
            AddUsers(users->Ammo, ListedSections(m_container, item->GetValue("ammo_class")), item);
            for (const char* key : kAddonKeys)
                AddUsers(users->Addon, ListedSections(m_container, item->GetValue(key)), item);
        } else if (kind == kindOutfit) {
            // The whole value is looked up as one name, not split as a list.
            if (TVRNKItemBase* p = m_container.FindItem(item->GetValue("bones_koeff_protection")))
                users->Protection[p].push_back(item);
        }
    }
    m_users = std::move(users);
    return *m_users;
}

std::vector<TVRNKItemBase*> TSectionRelations::Related(const TVRNKItemBase& section) const
{
    std::vector<TVRNKItemBase*> related;
    switch (section.GetKind()) {
    case kindWeapon:
        // rfind at 0 is a prefix test; a weapon whose class lacks "WP_" relates to nothing.
        if (section.GetSectionClass().rfind("WP_", 0) != 0)
            break;
        // The filter is the object's class, not its kind. A missing or non-numeric magazine (-1)
        // shows no ammunition, but addons still follow.
        if (AmmoMagSize(section) > 0)
            for (TVRNKItemBase* s : ListedSections(m_container, section.GetValue("ammo_class")))
                if (dynamic_cast<TVRNKItemAmmo*>(s) || dynamic_cast<TVRNKItemGrenade*>(s))
                    related.push_back(s);
        for (const char* key : kAddonKeys)
            for (TVRNKItemBase* s : ListedSections(m_container, section.GetValue(key)))
                if (s->GetKind() == kindAddon)
                    related.push_back(s);
        break;
    case kindAddon:
        related = UsersOf(Users().Addon, section);
        break;
    case kindAmmo:
        related = UsersOf(Users().Ammo, section);
        break;
    case kindOutfit:
        if (TVRNKItemBase* p = m_container.FindItem(section.GetValue("bones_koeff_protection")))
            related.push_back(p);
        break;
    case kindDamages:
        related = UsersOf(Users().Protection, section);
        break;
    default:
        break;
    }
    return related;
}

std::vector<TNamedSection> TSectionRelations::Named(const TVRNKItemBase& section) const
{
    // Sorting gives byte order and lets unique drop a key listed twice, so each key's value is
    // read once.
    std::vector<std::string> keys;
    section.GetAllValueNames(keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<TNamedSection> named;
    for (const std::string& key : keys) {
        if (key == "ammo_class")
            continue;
        const std::string value = section.GetValue(key);
        if (value.empty() || value == "spawn_group")
            continue;
        // One key can yield several sections, in list order; unknown names and the section itself
        // are dropped.
        for (const std::string& name : SplitSectionList(value))
            if (TVRNKItemBase* s = m_container.FindItem(name); s && s != &section)
                named.push_back({key, s});
    }
    return named;
}

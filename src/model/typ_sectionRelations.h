// Which sections a section is related to by the game data: a weapon's
// ammunition and addons, an outfit's armour profile, the users of each, and
// the sections any of its values names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVRNKItemBase;
class TVrnkContainer;

// The sections a comma list value names, in the order of the list; names of
// no section are left out.
std::vector<TVRNKItemBase*> ListedSections(const TVrnkContainer& container, std::string_view value);

// The magazine of a weapon; -1 when "ammo_mag_size" is no whole number.
int AmmoMagSize(const TVRNKItemBase& weapon);

// A section named by one of another section's values.
struct TNamedSection {
    std::string Key;
    TVRNKItemBase* Section = nullptr;
};

class TSectionRelations {
public:
    // Who uses a section is found in one pass over all sections, on the first
    // question that needs it, and kept: the answers describe the sections as
    // they were then.
    explicit TSectionRelations(const TVrnkContainer& container);
    ~TSectionRelations();
    TSectionRelations(const TSectionRelations&) = delete;
    TSectionRelations& operator=(const TSectionRelations&) = delete;

    // The related sections in the order they are shown: a "WP_" weapon's
    // ammunition and grenades (with a magazine above 0) then its scopes,
    // silencers and grenade launchers; the weapons that use an addon (once
    // per key naming it) or an ammunition; an outfit's armour profile; the
    // outfits that use a profile. None for other sections.
    std::vector<TVRNKItemBase*> Related(const TVRNKItemBase& section) const;

    // The sections the section's values name, own and inherited, by key in
    // byte order, each list in its order; "ammo_class", an empty value and
    // "spawn_group" name none, nor does a section name itself.
    std::vector<TNamedSection> Named(const TVRNKItemBase& section) const;

private:
    struct TUsers;
    const TUsers& Users() const;

    const TVrnkContainer& m_container;
    mutable std::unique_ptr<TUsers> m_users;
};

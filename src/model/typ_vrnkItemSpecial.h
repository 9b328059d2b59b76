// The item classes of the object kinds that have balance values of their own:
// each computes a few derived values from its parameters (and the sections they
// name), captions them, and clones itself as its own class. -1.0 means no value.
#pragma once

#include "model/typ_vrnkItemBase.h"

#include <memory>
#include <string>

// Weapons: 0 damage, 1 accuracy, 2 damage by rate of fire, 3 damage by magazine,
// 4 damage by accuracy, 5 recoil, 6 reliability, and the uncaptioned 7, the best
// damage among the weapon's ammunition.
class TVRNKItemWeapon : public TVRNKItemBase {
public:
    explicit TVRNKItemWeapon(TVrnkContainer* owner);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// Ammunition: 0 damage, 1 grouping, 2 armour piercing. Value 2 is always there
// but counts only in the "configs\" layout: its container says so when the
// item comes in (a load makes items on several threads; none reads the
// container then), a clone counts as its source.
class TVRNKItemAmmo : public TVRNKItemBase {
public:
    explicit TVRNKItemAmmo(TVrnkContainer* owner);
    void CountArmourPiercing(bool configsLayout);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// Outfits: 0 armour (from the armour profile), 1..8 the protections in
// ProtectionKeys order, 9 overall protection, 10 extra carried weight.
class TVRNKItemOutfit : public TVRNKItemBase {
public:
    explicit TVRNKItemOutfit(TVrnkContainer* owner);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// Armour profiles: one value, the armour over the body's bones, answered for
// every index from 0 up.
class TVRNKItemDamages : public TVRNKItemBase {
public:
    explicit TVRNKItemDamages(TVrnkContainer* owner);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// Grenades and explosives: 0 blast damage, 1 fragment damage, 2 both.
class TVRNKItemGrenade : public TVRNKItemBase {
public:
    explicit TVRNKItemGrenade(TVrnkContainer* owner);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// Artefacts: the ArtefactParamKeys values, 0..5 from the artefact itself,
// 6..14 from its absorption section.
class TVRNKItemArtefact : public TVRNKItemBase {
public:
    explicit TVRNKItemArtefact(TVrnkContainer* owner);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// Monsters: 0 mean attack, 1 strongest attack, 2 vulnerability.
class TVRNKItemMonster : public TVRNKItemBase {
public:
    explicit TVRNKItemMonster(TVrnkContainer* owner);
    double GetDerivedValue(int index) const override;
    std::string GetDerivedCaption(int index) const override;
    std::unique_ptr<TVRNKItemBase> Clone() const override;
};

// A buy or sell list of a trader file; nothing beyond the base, and its clone
// is a plain section.
class TVRNKItemTrade : public TVRNKItemBase {
public:
    using TVRNKItemBase::TVRNKItemBase;
};

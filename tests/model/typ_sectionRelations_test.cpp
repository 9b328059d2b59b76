// Which sections a section is related to and which ones its values name,
// over a small folder: weapons with ammunition, grenades and addons, an
// outfit with its armour profile, heirs, artefacts naming each other.
#include "model/typ_sectionRelations.h"

#include "common/TempFolder.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kSystemLtx =
    "#include \"creatures\\damages.ltx\"\n"
    "[base_nokind]\nfoo = 1\n"
    "[ammo_b]\nclass = AMMO_S\n"
    "[ammo_a]\nclass = AMMO_S\n"
    "[gren_1]\nclass = G_F1\n"
    "[scope_1]\nclass = W_SCOPE\n"
    "[silencer_1]\nclass = WP_SILEN\n"
    // Ammunition in the order of the value: a grenade counts, an addon does not.
    "[wpn_base]:base_nokind\nclass = WP_AK74\nammo_mag_size = 30\n"
    "ammo_class = ammo_a, gren_1,scope_1 , ammo_b, no_such_section\n"
    "scope_name = scope_1\nsilencer_name = silencer_1, , ammo_a, scope_1\n"
    "[wpn_child]:wpn_base\n"
    "[wpn_empty]\nclass = WP_PM\nammo_mag_size = 0\nammo_class = ammo_a, ammo_a\n"
    "[wpn_bad_mag]\nclass = WP_PM\nammo_mag_size = many\nammo_class = ammo_a\n"
    "[outfit_1]\nclass = E_VRNK\nbones_koeff_protection = prot_1\n"
    "[outfit_2]\nclass = E_VRNK\nbones_koeff_protection = prot_1, prot_2\n"
    "[art_a]\nclass = ARTEFACT\nlink = art_b\ngroup = spawn_group\nself = art_a\n"
    "[art_b]\nclass = ARTEFACT\nlink = art_a, {+info} art_c\nammo_class = art_a\nanother = art_c\n"
    "[art_c]\nclass = ARTEFACT\n";

const char* const kDamagesLtx = "[prot_1]\nbip01_head = 0.5\n[prot_2]\nbip01_head = 0.7\n";

class SectionRelations : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.WriteLines("config/system.ltx", kSystemLtx);
        folder.WriteLines("config/creatures/damages.ltx", kDamagesLtx);
        container.LoadConfigFolder(folder.Path() + "config/");
    }

    std::vector<std::string> Related(const char* name)
    {
        std::vector<std::string> names;
        for (const TVRNKItemBase* s : TSectionRelations(container).Related(*container.FindItem(name)))
            names.push_back(s->Name());
        return names;
    }

    TempFolder folder;
    TVrnkContainer container;
};

using Names = std::vector<std::string>;

TEST_F(SectionRelations, EachKindShowsWhatItUsesOrWhoUsesIt)
{
    const struct {
        const char* section;
        Names related;
    } cases[] = {
        // Ammunition and grenades in the order of the value, then each addon key's addons.
        {"wpn_base", {"ammo_a", "gren_1", "ammo_b", "scope_1", "silencer_1", "scope_1"}},
        {"wpn_child", {"ammo_a", "gren_1", "ammo_b", "scope_1", "silencer_1", "scope_1"}},
        // A magazine of 0, or one that is no number: no ammunition.
        {"wpn_empty", {}},
        {"wpn_bad_mag", {}},
        // Every weapon that lists the ammunition, in name order, once, magazine or not.
        {"ammo_a", {"wpn_bad_mag", "wpn_base", "wpn_child", "wpn_empty"}},
        {"gren_1", {}},
        // A weapon once for each addon key that names the addon.
        {"scope_1", {"wpn_base", "wpn_base", "wpn_child", "wpn_child"}},
        {"silencer_1", {"wpn_base", "wpn_child"}},
        // The profile is the whole value.
        {"outfit_1", {"prot_1"}},
        {"outfit_2", {}},
        {"prot_1", {"outfit_1"}},
        {"prot_2", {}},
        {"art_a", {}},
        {"base_nokind", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Related(c.section), c.related) << c.section;
}

TEST_F(SectionRelations, ValuesNameSectionsByKeyAndInListOrder)
{
    const struct {
        const char* section;
        Names named;  // key=section
    } cases[] = {
        // "spawn_group" names nothing, nor does a section name itself.
        {"art_a", {"link=art_b"}},
        // Keys in byte order, a condition in braces left out; "ammo_class" never names.
        {"art_b", {"another=art_c", "link=art_a", "link=art_c"}},
        // Inherited keys too.
        {"wpn_child", {"scope_name=scope_1", "silencer_name=silencer_1", "silencer_name=ammo_a", "silencer_name=scope_1"}},
    };
    const TSectionRelations relations(container);
    for (const auto& c : cases) {
        Names named;
        for (const TNamedSection& n : relations.Named(*container.FindItem(c.section)))
            named.push_back(n.Key + "=" + n.Section->Name());
        EXPECT_EQ(named, c.named) << c.section;
    }
}

TEST_F(SectionRelations, CommaListsAndMagazines)
{
    const struct {
        const char* value;
        Names sections;
    } lists[] = {
        {"", {}},
        {" , ,", {}},
        {"AMMO_B,ammo_a", {"ammo_b", "ammo_a"}},
        {"\tammo_a ,, no_such ,ammo_a", {"ammo_a", "ammo_a"}},
    };
    for (const auto& c : lists) {
        Names names;
        for (const TVRNKItemBase* s : ListedSections(container, c.value))
            names.push_back(s->Name());
        EXPECT_EQ(names, c.sections) << c.value;
    }
    EXPECT_EQ(AmmoMagSize(*container.FindItem("wpn_child")), 30);
    EXPECT_EQ(AmmoMagSize(*container.FindItem("wpn_empty")), 0);
    EXPECT_EQ(AmmoMagSize(*container.FindItem("wpn_bad_mag")), -1);
    EXPECT_EQ(AmmoMagSize(*container.FindItem("ammo_a")), -1);
}

}  // namespace

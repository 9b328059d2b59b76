/*
 * Builds the common sub-tabs, then an item tab for each ammunition section that the weapon's
 * ammo_class lists, and last the tab of its hud key.
 */
#include "editor/frm_vrnkWeapon.h"

#include "editor/frm_BaseGridFrame.h"
#include "model/typ_sectionRelations.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemSpecial.h"

TVRNKWeaponFrame::~TVRNKWeaponFrame()
{
    BeginDestroy();
}

void TVRNKWeaponFrame::BuildSubTabs()
{
    TBaseEditFrame::BuildSubTabs();
    // Without an item or a container, neither ammunition nor HUD tabs open.
    if (!m_item || !m_container)
        return;
    // A weapon without a positive magazine size gets no ammunition tabs, and listed sections of
    // any other type are skipped.
    if (AmmoMagSize(*m_item) > 0)
        for (TVRNKItemBase* ammo : ListedSections(*m_container, m_item->GetValue("ammo_class")))
            if (dynamic_cast<TVRNKItemAmmo*>(ammo))
                OpenItemTab(ammo, false);
    OpenKeyTab(QStringLiteral("HUD"), "hud");
}

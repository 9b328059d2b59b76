#include "editor/frm_vrnkWeapon.h"

#include "editor/frm_BaseGridFrame.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"

TVRNKWeaponFrame::~TVRNKWeaponFrame()
{
    BeginDestroy();
}

void TVRNKWeaponFrame::BuildSubTabs()
{
    TBaseEditFrame::BuildSubTabs();
    if (!m_item || !m_container)
        return;
    bool ok = false;
    int magazine = Cp1251ToUnicode(m_item->GetValue("ammo_mag_size")).toInt(&ok);
    if (!ok)
        magazine = -1;
    if (magazine > 0)
        for (const std::string& name : SplitCommaList(m_item->GetValue("ammo_class"))) {
            TVRNKItemBase* ammo = m_container->FindItem(name);
            if (dynamic_cast<TVRNKItemAmmo*>(ammo))
                OpenItemTab(ammo, false);
        }
    OpenKeyTab(QStringLiteral("HUD"), "hud");
}

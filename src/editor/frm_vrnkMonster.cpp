/*
 * Builds the common sub-tabs first, then one key tab each for damage, immunities_sect and
 * attack_params, in that order.
 */
#include "editor/frm_vrnkMonster.h"

TVRNKMonsterFrame::~TVRNKMonsterFrame()
{
    BeginDestroy();
}

void TVRNKMonsterFrame::BuildSubTabs()
{
    TBaseEditFrame::BuildSubTabs();
    OpenKeyTab(QString::fromUtf8("Уязвимость"), "damage");
    OpenKeyTab(QString::fromUtf8("Иммунитет"), "immunities_sect");
    OpenKeyTab(QString::fromUtf8("Параметры атаки"), "attack_params");
}

/*
 * Builds the common sub-tabs, then six key tabs in a fixed order: damage, immunities, condition,
 * the two vision sections and the sound perception section. The destructor calls BeginDestroy
 * first.
 */
#include "editor/frm_vrnkVarnock.h"

TVRNKVarnockFrame::~TVRNKVarnockFrame()
{
    BeginDestroy();
}

void TVRNKVarnockFrame::BuildSubTabs()
{
    TBaseEditFrame::BuildSubTabs();
    OpenKeyTab(QString::fromUtf8("Уязвимость"), "damage");
    OpenKeyTab(QString::fromUtf8("Иммунитет"), "immunities_sect");
    OpenKeyTab(QString::fromUtf8("Состояние"), "condition_sect");
    OpenKeyTab(QString::fromUtf8("Зрение в опасности"), "vision_danger_section");
    OpenKeyTab(QString::fromUtf8("Зрение в покое"), "vision_free_section");
    OpenKeyTab(QString::fromUtf8("Слух"), "sound_perceive_section");
}

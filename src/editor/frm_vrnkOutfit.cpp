/*
 * Opens the common sub-tabs, then tabs on the bones_koeff_protection, immunities_sect and
 * nightvision_sect keys, in that order.
 */
#include "editor/frm_vrnkOutfit.h"

TVRNKOutfitFrame::~TVRNKOutfitFrame()
{
    BeginDestroy();
}

void TVRNKOutfitFrame::BuildSubTabs()
{
    TBaseEditFrame::BuildSubTabs();
    OpenKeyTab(QString::fromUtf8("Бронезащита"), "bones_koeff_protection");
    OpenKeyTab(QString::fromUtf8("Износостойкость"), "immunities_sect");
    OpenKeyTab(QString::fromUtf8("ПНВ"), "nightvision_sect");
}

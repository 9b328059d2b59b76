/*
 * Adds one tab, opened on the hit_absorbation_sect key, to the common sub-tabs.
 */
#include "editor/frm_vrnkArtefact.h"

TVRNKArtefactFrame::~TVRNKArtefactFrame()
{
    BeginDestroy();
}

void TVRNKArtefactFrame::BuildSubTabs()
{
    TBaseEditFrame::BuildSubTabs();
    OpenKeyTab(QString::fromUtf8("Поглощение"), "hit_absorbation_sect");
}

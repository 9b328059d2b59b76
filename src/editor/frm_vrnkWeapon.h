// The edit frame of one group of kinds. Weapons: a tab per ammunition type the weapon fires (when it has a magazine) and its HUD.
#pragma once

#include "editor/frm_BaseEditFrame.h"

class TVRNKWeaponFrame : public TBaseEditFrame {
    Q_OBJECT
public:
    using TBaseEditFrame::TBaseEditFrame;
    ~TVRNKWeaponFrame() override;
    void BuildSubTabs() override;
};

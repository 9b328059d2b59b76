// The edit frame of one group of kinds. Outfits: the armour profile, the immunities and the night vision.
#pragma once

#include "editor/frm_BaseEditFrame.h"

class TVRNKOutfitFrame : public TBaseEditFrame {
    Q_OBJECT
public:
    using TBaseEditFrame::TBaseEditFrame;
    ~TVRNKOutfitFrame() override;
    void BuildSubTabs() override;
};

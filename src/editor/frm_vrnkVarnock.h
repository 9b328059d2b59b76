// The edit frame of one group of kinds. Characters and the player: vulnerability, immunities, condition, vision and hearing.
#pragma once

#include "editor/frm_BaseEditFrame.h"

class TVRNKVarnockFrame : public TBaseEditFrame {
    Q_OBJECT
public:
    using TBaseEditFrame::TBaseEditFrame;
    ~TVRNKVarnockFrame() override;
    void BuildSubTabs() override;
};

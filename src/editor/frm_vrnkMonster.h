// The edit frame of one group of kinds. Monsters: vulnerability, immunities and attack parameters.
#pragma once

#include "editor/frm_BaseEditFrame.h"

class TVRNKMonsterFrame : public TBaseEditFrame {
    Q_OBJECT
public:
    using TBaseEditFrame::TBaseEditFrame;
    ~TVRNKMonsterFrame() override;
    void BuildSubTabs() override;
};

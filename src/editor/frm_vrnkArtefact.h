// The edit frame of one group of kinds. Artefacts: the section of the hits they absorb.
#pragma once

#include "editor/frm_BaseEditFrame.h"

class TVRNKArtefactFrame : public TBaseEditFrame {
    Q_OBJECT
public:
    using TBaseEditFrame::TBaseEditFrame;
    ~TVRNKArtefactFrame() override;
    void BuildSubTabs() override;
};

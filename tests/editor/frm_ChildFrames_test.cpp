// Every frame of the editor as it goes: its destroy hook sees it as its own
// class, with its parts still there.
#include <gtest/gtest.h>

#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_Dialogs.h"
#include "editor/frm_DialogsAll.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_IconEditor.h"
#include "editor/frm_WeaponArmor.h"
#include "editor/frm_WeaponMonster.h"
#include "editor/frm_vrnkArtefact.h"
#include "editor/frm_vrnkMonster.h"
#include "editor/frm_vrnkOutfit.h"
#include "editor/frm_vrnkVarnock.h"
#include "editor/frm_vrnkWeapon.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// One frame class to check: the name its metaObject must report, and a factory that builds a fresh
// frame on each call, owned by the caller.
struct FrameCase {
    const char* name;
    std::function<TChildFrame*()> make;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Binds a frame type to its expected class name; the lambda captures nothing, so the case copies
// freely into the parameter list.
template <class TFrame>
FrameCase Case(const char* name)
{
    return {name, [] { return new TFrame; }};
}

class FrameGoing : public ::testing::TestWithParam<FrameCase> {};

}  // namespace

TEST_P(FrameGoing, TheDestroyHookSeesTheFrameAsItsOwnClass)
{
    std::unique_ptr<TChildFrame> frame(GetParam().make());
    // Counted while the frame is whole; the hook must see the same count, so no child widget may
    // be gone before OnDestroy fires.
    const int children = static_cast<int>(frame->findChildren<QWidget*>().size());
    int fired = 0;
    // The lambda holds fired and children by reference; both live until the end of the body, after
    // the reset that fires it.
    QObject::connect(frame.get(), &TChildFrame::OnDestroy, [&](TChildFrame* sender) {
        ++fired;
        // The class the frame was made as, so its overrides answer; its
        // components are all there.
        EXPECT_STREQ(sender->metaObject()->className(), GetParam().name);
        EXPECT_EQ(static_cast<int>(sender->findChildren<QWidget*>().size()), children);
    });
    // Deleting the frame is what raises OnDestroy; exactly one call is expected.
    frame.reset();
    EXPECT_EQ(fired, 1);
}

// Each name is both the expected className and the generated test name, so it must match the class
// exactly and be a valid identifier.
INSTANTIATE_TEST_SUITE_P(EveryFrame, FrameGoing,
                         ::testing::Values(Case<TBaseEditFrame>("TBaseEditFrame"),
                                           Case<TVRNKWeaponFrame>("TVRNKWeaponFrame"),
                                           Case<TVRNKOutfitFrame>("TVRNKOutfitFrame"),
                                           Case<TVRNKArtefactFrame>("TVRNKArtefactFrame"),
                                           Case<TVRNKMonsterFrame>("TVRNKMonsterFrame"),
                                           Case<TVRNKVarnockFrame>("TVRNKVarnockFrame"),
                                           Case<TBaseGridFrame>("TBaseGridFrame"),
                                           Case<TGridToolFrame>("TGridToolFrame"),
                                           Case<TWeaponArmorFrame>("TWeaponArmorFrame"),
                                           Case<TWeaponMonsterFrame>("TWeaponMonsterFrame"),
                                           Case<TDialogFrame>("TDialogFrame"),
                                           Case<TDialogAllFrame>("TDialogAllFrame"),
                                           Case<TIconEditorFrame>("TIconEditorFrame")),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

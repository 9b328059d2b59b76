// The main window and its frames: the focused object's frame on "Свойства",
// the comparison pages made on their first showing, the commit of pending
// edits before the focus or the page moves, and the go-to requests of frames.
#include "editor/form_BalanceToolMainVT.h"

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
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/cp1251.h"
#include "support/Cursrmn.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/PendingEdit.h"
#include "support/ui/UpdateLock.h"
#include "support/ui/dlg_message.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

namespace {

// Picks the edit frame class by the item's kind. Two kinds share one frame class, and every other
// kind value, unknown ones included, gets the plain base frame. The new frame has no parent until
// PlaceObjectFrame gives it one.
TBaseEditFrame* NewEditFrame(std::uint8_t kind)
{
    switch (kind) {
    case kindWeapon:
        return new TVRNKWeaponFrame;
    case kindOutfit:
        return new TVRNKOutfitFrame;
    case kindArtefact:
        return new TVRNKArtefactFrame;
    case kindMonster:
        return new TVRNKMonsterFrame;
    case kindVarnock:
    case kindActor:
        return new TVRNKVarnockFrame;
    default:
        return new TBaseEditFrame;
    }
}

}  // namespace

// The order is used by position: PostObjectFrames takes the first three, the frames on the
// "Свойства" page, and the last three are the comparison pages. Reordering this list changes which
// frames PostObjectFrames commits.
std::array<TChildFrame*, 6> RAzedezoDivoViriDoviZE::AllFrames() const
{
    return {DialogAllFrame, DialogFrame, EditFrame, GridToolFrame, WeaponArmorFrame, WeaponMonsterFrame};
}

// Deleting a null slot does nothing, so with no frame open this only refreshes the prompt. No
// pending edit is committed here: callers that must keep edits post them first.
void RAzedezoDivoViriDoviZE::FreeObjectFrames()
{
    // A deleted frame clears its own slot.
    delete EditFrame;
    delete DialogFrame;
    delete DialogAllFrame;
    UpdatePrompt();
}

// The comparison frames go first, then the three object frames, whose removal also brings the
// prompt back.
void RAzedezoDivoViriDoviZE::FreeAllFrames()
{
    delete WeaponMonsterFrame;
    delete WeaponArmorFrame;
    delete GridToolFrame;
    FreeObjectFrames();
}

void RAzedezoDivoViriDoviZE::UpdatePrompt()
{
    // The prompt and a frame share the page's one cell: never both at once.
    Label1->setVisible(!EditFrame && !DialogFrame && !DialogAllFrame);
}

namespace {
// Each open frame's pending edit, in order; false at the first that refuses.
bool PostFrames(std::span<TChildFrame* const> frames)
{
    // Empty slots are skipped. Frames after a refusing one are not asked, so their pending edits
    // stay as they are. An exception from SaveData passes on to the caller.
    for (TChildFrame* f : frames)
        if (f && !f->SaveData(nullptr))
            return false;
    return true;
}
}  // namespace

bool RAzedezoDivoViriDoviZE::PostObjectFrames()
{
    const auto frames = AllFrames();
    // The first three entries of AllFrames are DialogAllFrame, DialogFrame and EditFrame. The
    // comparison tables are left alone.
    return PostFrames(std::span(frames).first(3));
}

bool RAzedezoDivoViriDoviZE::PostAllFrames()
{
    const auto frames = AllFrames();
    return PostFrames(frames);
}

bool RAzedezoDivoViriDoviZE::PostAllFramesOnTheWay()
{
    TApplyOnTheWay onTheWay;
    return PostAllFrames();
}

bool RAzedezoDivoViriDoviZE::ObjectTreeFocusChanging()
{
    // A refusal has shown its message already; the focus just stays.
    try {
        // True lets the focus move. An exception counts as a refusal, so it never leaves the tree
        // view's focus change.
        return PostAllFramesOnTheWay();
    } catch (...) {
        return false;
    }
}

void RAzedezoDivoViriDoviZE::FrameModified()
{
    UpdateCaption();
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::PlaceObjectFrame(TChildFrame* frame)
{
    // tabEdit's layout is taken to be a grid. The frame shares cell (0,0) with the prompt, and the
    // slot must already be set so that UpdatePrompt hides it.
    auto* layout = static_cast<QGridLayout*>(tabEdit->layout());
    frame->setParent(tabEdit);
    frame->setAutoFillBackground(true);  // covers the hint beneath it
    layout->addWidget(frame, 0, 0);
    UpdatePrompt();
    frame->show();
    frame->raise();
}

void RAzedezoDivoViriDoviZE::WatchPending(TChildFrame* frame)
{
    // Each change of the frame's pending state recomputes the caption.
    connect(frame, &TChildFrame::OnPendingChanged, this, [this] { UpdateCaption(); });
}

void RAzedezoDivoViriDoviZE::SetEditFrameEvents(TBaseEditFrame* frame)
{
    WatchPending(frame);
    connect(frame, &TBaseEditFrame::OnModified, this, [this] { Guarded([this] { FrameModified(); }); });
    connect(frame, &TBaseEditFrame::OnImageClick, this, [this] { Guarded([this] { ShowItemIcon(); }); });
    connect(frame, &TBaseEditFrame::OnImageDblClick, this, [this] {
        Guarded([this] {
            if (PageControl->isTabVisible(PageControl->indexOf(tabIcons)))
                PageControl->setCurrentWidget(tabIcons);
        });
    });
    // The frame's go-to requests are answered by FrameOpenLink, which also serves the comparison
    // frames.
    frame->SetOnMoveTo([this](TBaseGridFrame* sender, const QString& name) { return FrameOpenLink(sender, name); });
}

void RAzedezoDivoViriDoviZE::ShowSelectedObject()
{
    THourGlass hourGlass;
    // Whatever brought the frame's replacement about (a click that kept the
    // focus on its node, say), its pending edit is committed first; a refused
    // one keeps the frame, which has shown its message.
    {
        TApplyOnTheWay onTheWay;
        if (!PostObjectFrames())
            return;
    }
    TUpdateLock lock(this);
    QString activeParam;
    // The name of the active parameter survives the swap, so the next item's frame can reopen the
    // same field. For example, moving from one weapon to another keeps the same parameter in view.
    if (EditFrame) {
        activeParam = EditFrame->GetActiveParamName();
        delete EditFrame;
        // The deleted frame's pending state no longer counts, so the caption is recomputed.
        UpdateCaption();
    }
    delete DialogFrame;
    delete DialogAllFrame;

    const TTreeNode* node = FocusedNode();
    TModelObject* object = GetFocusedObject();
    // Every caption and image of the tree may have changed (dialog availability).
    auto onStateChanged = [this] { ObjectTree->viewport()->update(); };
    // Items come first, then dialogs, then characters. Any other focused object, or none, gets no
    // frame.
    if (TVRNKItemBase* item = GetFocusedItem()) {
        TBaseEditFrame* frame = NewEditFrame(item->GetKind());
        // The slot is set before PlaceObjectFrame so that its UpdatePrompt hides the prompt. The
        // container, dictionary and image provider are set before LoadData reads the item.
        EditFrame = frame;
        SetEditFrameEvents(frame);
        PlaceObjectFrame(frame);
        frame->SetContainer(m_container.get());
        frame->SetDictionary(m_dictionary.get());
        frame->SetImageProvider(m_imageProvider.get());
        frame->LoadData(item);
        if (!activeParam.isEmpty())
            frame->LocateActiveParam(activeParam);
    } else if (auto* dialog = dynamic_cast<TDialog*>(object)) {
        // When the dialog's node sits under a character's node, the frame gets that character's
        // name and whether this dialog is its start dialog. Otherwise it gets an empty name and
        // false.
        const TModelObject* parent = node->Parent && node->Parent->Data ? node->Parent->Data->Object : nullptr;
        const auto* character = dynamic_cast<const TCharacter*>(parent);
        auto* frame = new TDialogFrame;
        DialogFrame = frame;
        frame->SetContainer(m_dialogs.get());
        if (character)
            frame->SetDialog(dialog->ID, character->Name, character->IsStartDialog(dialog->ID));
        else
            frame->SetDialog(dialog->ID, "", false);
        connect(frame, &TDialogFrame::OnStateChanged, this, onStateChanged);
        PlaceObjectFrame(frame);
        frame->LoadData(nullptr);
    } else if (auto* character = dynamic_cast<TCharacter*>(object)) {
        auto* frame = new TDialogAllFrame;
        DialogAllFrame = frame;
        frame->SetContainer(m_dialogs.get());
        frame->SetCharacter(character);
        connect(frame, &TDialogAllFrame::OnStateChanged, this, onStateChanged);
        PlaceObjectFrame(frame);
        frame->LoadData(nullptr);
    }
    // A group node gets no frame: the page shows its prompt.
    UpdatePrompt();
    UpdateMenus();
}

// Does nothing without an edit frame. The callers in this window pass nullptr.
void RAzedezoDivoViriDoviZE::RefreshEditFrame(TModelObject* object)
{
    if (!EditFrame)
        return;
    THourGlass hourGlass;
    TUpdateLock lock(this);
    EditFrame->LoadData(object);
    UpdateMenus();
}

// Makes the page's frame on first request only. Because the slot is a QPointer, it becomes null
// when the frame is deleted, so the next request after FreeAllFrames builds a new frame. The page
// gets a margin-free layout if it has none. The grid tool's check changes resync the tree's marks,
// while the other two tables get go-to links.
template <class TFrame>
TFrame* RAzedezoDivoViriDoviZE::ComparisonFrame(QPointer<TFrame>& frame, QWidget* page)
{
    if (!frame) {
        auto* made = new TFrame(page);
        frame = made;
        if (!page->layout()) {
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        page->layout()->addWidget(made);
        made->SetContainer(m_container.get());
        made->SetDictionary(m_dictionary.get());
        connect(made, &TFrame::OnModified, this, [this] { Guarded([this] { FrameModified(); }); });
        WatchPending(made);
        if constexpr (std::is_same_v<TFrame, TGridToolFrame>)
            connect(made, &TGridToolFrame::OnCheckedChanged, this, [this] {
                Guarded([this] {
                    SyncTreeChecks();
                    UpdateCaption();
                });
            });
        else
            made->OnGoto = [this](TChildFrame* sender, const QString& name) { return FrameOpenLink(sender, name); };
        made->show();
    }
    return frame;
}

// Acts only when the current page is one of the three comparison pages. The frame is made if
// needed, and all pending edits are committed before it reloads. After a refusal the frame keeps
// its old contents.
void RAzedezoDivoViriDoviZE::RefreshComparisonTab()
{
    QWidget* page = PageControl->currentWidget();
    TChildFrame* frame = nullptr;
    if (page == tabGridTool)
        frame = ComparisonFrame(GridToolFrame, page);
    else if (page == tabWeaponArmor)
        frame = ComparisonFrame(WeaponArmorFrame, page);
    else if (page == tabWeaponMonster)
        frame = ComparisonFrame(WeaponMonsterFrame, page);
    if (!frame || !PostAllFramesOnTheWay())
        return;
    TUpdateLock lock(this);
    frame->LoadData(nullptr);
}

// m_shownPage is the last page that was accepted. Switching back after a refusal calls this
// handler again, and the early return then stops it. If the old page is hidden, the user stays on
// the new page without its refresh.
void RAzedezoDivoViriDoviZE::PageControlChange()
{
    QWidget* page = PageControl->currentWidget();
    if (page == m_shownPage)
        return;  // back from a change refused
    if (!PostAllFramesOnTheWay()) {
        // A refused text keeps the user on the page where it stands, as it
        // keeps the tree's focus: the other page would show nothing new.
        if (m_shownPage && PageControl->isTabVisible(PageControl->indexOf(m_shownPage)))
            PageControl->setCurrentWidget(m_shownPage);
        return;
    }
    m_shownPage = page;
    RefreshComparisonTab();
    // "Свойства" reloads its frame because a comparison table may have changed the item it shows.
    if (PageControl->currentWidget() == tabEdit)
        RefreshEditFrame(nullptr);
    else if (PageControl->currentWidget() == tabIcons)
        ScrollBox->setFocus();
}

bool RAzedezoDivoViriDoviZE::FrameOpenLink(QObject*, const QString& value)
{
    // The text is converted to cp1251 and split as a section list. Only the first name is
    // followed. False means nothing was focused: an empty list, an unknown section, or a section
    // with no node in the tree.
    const std::vector<std::string> names = SplitSectionList(UnicodeToCp1251Lossy(value));
    if (names.empty())
        return false;
    const TVRNKItemBase* section = m_container->FindItem(names.front());
    if (!section)
        return false;
    TTreeNode* node = FindObjectNode(section);
    if (!node)
        return false;
    // Focusing the node frees the asking frame: that waits until its handler is done.
    const QPersistentModelIndex index(TreeModel->IndexOf(node));
    QMetaObject::invokeMethod(
        this, [this, index] { Guarded([&] { WMFocusNode(false, index); }); }, Qt::QueuedConnection);
    return true;
}

// Runs from the queue. showProperties also brings the "Свойства" page forward after focusing.
void RAzedezoDivoViriDoviZE::WMFocusNode(bool showProperties, const QPersistentModelIndex& node)
{
    // A rebuild in between leaves the index invalid: nothing to focus then.
    if (node.isValid())
        FocusNode(TreeModel->NodeOf(node));
    if (showProperties)
        PageControl->setCurrentWidget(tabEdit);
}

void RAzedezoDivoViriDoviZE::ShowItemIcon()
{
    IconFrame->ShowItemIcon();
}

// The icon frame asks this window for the focused item. Its focus requests use the same queued
// path as links, but also switch to "Свойства". An icon assignment reloads the edit frame only
// when that frame shows the same item.
void RAzedezoDivoViriDoviZE::SetIconFrameEvents()
{
    IconFrame->GetFocusedItem = [this] { return GetFocusedItem(); };
    IconFrame->OnFocusObject = [this](TVRNKItemBase* item) {
        TTreeNode* node = FindObjectNode(item);
        if (!node)
            return false;
        const QPersistentModelIndex index(TreeModel->IndexOf(node));
        QMetaObject::invokeMethod(
            this, [this, index] { Guarded([&] { WMFocusNode(true, index); }); }, Qt::QueuedConnection);
        return true;
    };
    connect(IconFrame, &TIconEditorFrame::OnIconAssigned, this, [this](TVRNKItemBase* item) {
        if (EditFrame && EditFrame->Item() == item)
            RefreshEditFrame(nullptr);
    });
    connect(IconFrame, &TIconEditorFrame::OnModified, this, [this] { UpdateCaption(); });
}

/*
 * Tests the item editing frame: its header (name, section, class, parents, description, icon), the
 * delayed commit of typed texts into the string table, the sub-section tabs each kind of section
 * gets, and opening and closing extra section tabs. The EditFrame fixture loads a game folder from
 * Sections and Texts, and Open builds the frame class for the item's kind inside a shown host
 * window, records every OnModified sender in senders and loads the item. Tests drive the frame
 * with real clicks and keys, and fire the name and description timers by hand through Fire instead
 * of waiting a second. Messages the frame would show go to the scripted answerer, so the tests
 * count and read them in answerer.Requests.
 */
#include <gtest/gtest.h>

#include "common/ScriptedAnswerer.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_testGameFolder.h"
#include "editor/frm_vrnkArtefact.h"
#include "editor/frm_vrnkMonster.h"
#include "editor/frm_vrnkOutfit.h"
#include "editor/frm_vrnkVarnock.h"
#include "editor/frm_vrnkWeapon.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A click into the box, Ctrl+A, and the text typed over its old one; a line
// break is Enter.
void TypeOver(QWidget* box, const QString& text)
{
    // A plain text edit takes mouse clicks on its viewport, not on itself, so the click goes
    // there; for a line edit the cast yields null and the box itself is clicked.
    auto* area = qobject_cast<QAbstractScrollArea*>(box);
    QWidget* target = area ? area->viewport() : box;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    // The click must have given the box focus, or the keys below would go to another widget; a
    // failed ASSERT returns only from this helper, and the calling test goes on.
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Selecting all first makes the first typed character replace the old text instead of adding
    // to it.
    userInput::Press(Qt::Key_A, Qt::ControlModifier);
    // Example: "Первая\nВторая" splits into two lines, so the helper types Первая, presses Return,
    // then types Вторая.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            userInput::Press(Qt::Key_Return);
        userInput::Type(lines[i]);
    }
}

// thing inherits from par_named, which has an inv_name, and from par_plain, which has none;
// wpn_gun's ammo list mixes ammo sections with not_ammo, and its link value names sections;
// collide_gun lists ammo.c and ammoc; the outfit, artefact, monster, npc and actor sections point
// at sub-sections shown as tabs; bare has no text ids, and new_text_thing's id has no string.
const char* const Sections =
    "[par_named]\n"
    "inv_name = st_par_named\n"
    "\n"
    "[par_plain]\n"
    "cost = 1\n"
    "\n"
    "[thing]:par_named,par_plain\n"
    "class = II_FOOD\n"
    "inv_name = st_thing\n"
    "description = st_thing_descr\n"
    "inv_grid_x = 0\n"
    "inv_grid_y = 0\n"
    "inv_grid_width = 1\n"
    "inv_grid_height = 1\n"
    "\n"
    "[a_rifle_whose_section_name_is_long]\n"
    "class = II_RATHER_LONG_CLASS\n"
    "inv_name = st_thing\n"
    "inv_grid_x = 0\n"
    "inv_grid_y = 0\n"
    "inv_grid_width = 5\n"
    "inv_grid_height = 2\n"
    "\n"
    "[bare]\n"
    "class = II_FOOD\n"
    "cost = 5\n"
    "\n"
    "[new_text_thing]\n"
    "class = II_FOOD\n"
    "inv_name = st_brand_new\n"
    "\n"
    "[ammo_a]\n"
    "class = AMMO\n"
    "inv_name = st_ammo_a\n"
    "\n"
    "[ammo_b]\n"
    "class = AMMO\n"
    "\n"
    "[ammo.c]\n"
    "class = AMMO\n"
    "\n"
    "[ammoc]\n"
    "class = AMMO\n"
    "\n"
    "[not_ammo]\n"
    "class = II_FOOD\n"
    "\n"
    "[wpn_hud]\n"
    "hud_x = 1\n"
    "\n"
    "[wpn_gun]\n"
    "class = WP_AK74\n"
    "ammo_mag_size = 30\n"
    "ammo_class = ammo_a, not_ammo, ammo_b\n"
    "hud = wpn_hud\n"
    "link = ammo_b, bare\n"
    "\n"
    "[collide_gun]\n"
    "class = WP_PM\n"
    "ammo_mag_size = 8\n"
    "ammo_class = ammo.c, ammoc\n"
    "\n"
    "[outfit_prot]\n"
    "head = 1\n"
    "\n"
    "[outfit_imm]\n"
    "burn_immunity = 1\n"
    "\n"
    "[outfit_x]\n"
    "class = E_VRNK\n"
    "bones_koeff_protection = outfit_prot\n"
    "immunities_sect = outfit_imm\n"
    "\n"
    "[af_abs]\n"
    "burn_immunity = 0.9\n"
    "\n"
    "[af_x]\n"
    "class = ARTEFACT\n"
    "hit_absorbation_sect = af_abs\n"
    "\n"
    "[mon_damage]\n"
    "k = 1\n"
    "\n"
    "[mon_imm]\n"
    "k = 2\n"
    "\n"
    "[mon_attack]\n"
    "k = 3\n"
    "\n"
    "[mon_x]\n"
    "class = SM_DOG\n"
    "damage = mon_damage\n"
    "immunities_sect = mon_imm\n"
    "attack_params = mon_attack\n"
    "\n"
    "[npc_x]\n"
    "class = AI_STL\n"
    "damage = mon_damage\n"
    "immunities_sect = mon_imm\n"
    "condition_sect = mon_attack\n"
    "vision_danger_section = af_abs\n"
    "vision_free_section = outfit_imm\n"
    "sound_perceive_section = outfit_prot\n"
    "\n"
    "[actor]\n"
    "class = O_ACTOR\n"
    "damage = mon_damage\n";

// st_thing_descr holds a backslash and n, which the header is expected to show as a line break;
// st_brand_new has no string here, so new_text_thing's name field shows the bare id.
const char* const Texts =
    "<string id=\"st_par_named\"><text>Именованный</text></string>\n"
    "<string id=\"st_thing\"><text>Вещь</text></string>\n"
    "<string id=\"st_thing_descr\"><text>Строка1\\nСтрока2</text></string>\n"
    "<string id=\"st_ammo_a\"><text>Патрон А</text></string>\n";

// The frame class the main window picks for a section's kind.
std::unique_ptr<TBaseEditFrame> MakeFrame(std::uint8_t kind)
{
    // Kinds without a frame of their own get the base frame; varnock and actor share one class.
    switch (kind) {
    case kindWeapon:
        return std::make_unique<TVRNKWeaponFrame>();
    case kindOutfit:
        return std::make_unique<TVRNKOutfitFrame>();
    case kindArtefact:
        return std::make_unique<TVRNKArtefactFrame>();
    case kindMonster:
        return std::make_unique<TVRNKMonsterFrame>();
    case kindVarnock:
    case kindActor:
        return std::make_unique<TVRNKVarnockFrame>();
    default:
        return std::make_unique<TBaseEditFrame>();
    }
}

struct EditFrame : ::testing::Test {
    EditFrame()
    {
        // The icon sheet comes from the sample game data, so sections with inventory grid values
        // can show a picture in the header.
        game.dir.WriteBytes("textures/ui/ui_icon_equipment.dds",
                            TempFolder::ReadBytes(VRNK_SOURCE_DIR "/samples/gamedata/textures/ui/ui_icon_equipment.dds"));
        game.Load(Sections, Texts);
    }

    // Each call replaces the frame and item, destroying the previous frame. The object name
    // defaults to the test's name; two Open calls given one name, as the stored-page test does,
    // let the second frame find the page the first one stored.
    TBaseEditFrame& Open(const char* section, const char* name = nullptr)
    {
        item = game.Item(section);
        EXPECT_NE(item, nullptr);
        frame = MakeFrame(item->GetKind());
        frame->setParent(&host);  // the frame's window, whose focused control the header asks for
        frame->setObjectName(name ? QString::fromLatin1(name)
                                  : QString::fromLatin1(
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // senders keeps every OnModified sender in order, so tests can compare the whole list,
        // null senders included.
        QObject::connect(frame.get(), &TBaseEditFrame::OnModified,
                         [this](TChildFrame* sender) { senders.push_back(sender); });
        // Container and dictionary must be set before LoadData, which reads the item's parents,
        // sub-sections and texts through them.
        frame->SetContainer(&game.container);
        frame->SetDictionary(&game.dictionary);
        frame->resize(900, 600);
        host.resize(900, 600);
        host.show();
        frame->show();
        // Loading after show, then processing events, lets layout and pending events settle before
        // tests read sizes, visibility or focus.
        frame->LoadData(item);
        QApplication::processEvents();
        return *frame;
    }

    // Tab captions in page order; in every test here the first one is the parameters page.
    QStringList Tabs() const
    {
        QStringList captions;
        for (int i = 0; i < frame->PageControl->count(); ++i)
            captions << frame->PageControl->tabText(i);
        return captions;
    }

    // The timer must already run, started by an edit, with a one-second delay; invoking its
    // timeout directly runs the commit now. A failed ASSERT returns only from Fire.
    static void Fire(QTimer* timer)
    {
        ASSERT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1000);
        QMetaObject::invokeMethod(timer, "timeout");
    }

    TestGameFolder game;
    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    QWidget host;
    std::unique_ptr<TBaseEditFrame> frame;
    TVRNKItemBase* item = nullptr;
    std::vector<TChildFrame*> senders;
};

}  // namespace

// Checks layout at two page widths for a one-cell icon and a five-by-two icon beside a long
// section name and class.
TEST_F(EditFrame, TheIconNeverCoversTheSectionAndClassFields)
{
    // A one-cell icon, and a wide one beside a long section name and class.
    for (const char* section : {"thing", "a_rifle_whose_section_name_is_long"}) {
        SCOPED_TRACE(section);
        TBaseEditFrame& f = Open(section);
        ASSERT_TRUE(f.imgItem->isVisible());
        // The page's width at the default window size and at the smallest one.
        for (const int width : {777, 553}) {
            SCOPED_TRACE(width);
            host.resize(width, 600);
            f.resize(width, 600);
            QApplication::processEvents();
            // Nothing pushes the page past the window's edge: the icon gives way, whole.
            EXPECT_LE(f.minimumSizeHint().width(), width);
            // The icon's rectangle in the frame's coordinates; its right edge must stay inside the
            // page and its pixmap must fit it unclipped.
            const QRect icon(f.imgItem->mapTo(&f, QPoint(0, 0)), f.imgItem->size());
            EXPECT_LE(icon.right(), width - 1);
            EXPECT_LE(f.imgItem->pixmap().width(), icon.width());
            for (QLabel* field : {f.pnlSection, f.pnlClass}) {
                EXPECT_GE(field->width(), field->sizeHint().width()) << field->objectName().toStdString();
                // Each field's right edge must lie at or left of the icon's left edge, and each
                // field must be at least as wide as its text needs.
                EXPECT_LE(field->mapTo(&f, QPoint(field->width(), 0)).x(), icon.left())
                    << field->objectName().toStdString();
            }
        }
    }
}

TEST_F(EditFrame, TheHeaderShowsNameParentsClassDescriptionAndIcon)
{
    TBaseEditFrame& f = Open("thing");
    EXPECT_EQ(f.edtName->text(), Q("Вещь"));
    EXPECT_FALSE(f.edtName->isReadOnly());
    EXPECT_TRUE(f.btnUndoName->isEnabled());
    EXPECT_EQ(f.pnlSection->text(), "thing");
    EXPECT_EQ(f.pnlClass->text(), "II_FOOD");
    // Parents are listed by translated name where one exists and by section otherwise, as this
    // expected text shows.
    EXPECT_EQ(f.edtParent->text(), Q("Именованный, par_plain (par_named)"));
    EXPECT_EQ(f.memDesc->toPlainText(), Q("Строка1\nСтрока2"));
    EXPECT_FALSE(f.memDesc->isReadOnly());
    EXPECT_TRUE(f.btnUndoDesc->isEnabled());
    EXPECT_TRUE(f.imgItem->isVisible());
    EXPECT_FALSE(f.imgItem->pixmap().isNull());
    EXPECT_EQ(Tabs(), (QStringList{Q("Параметры")}));
    EXPECT_EQ(f.frm_P->objectName(), "frm_P");
    // The parameters grid takes the item's own kind.
    EXPECT_EQ(f.frm_P->Kind, kindUsable);

    std::vector<QObject*> clicks;
    QObject::connect(&f, &TBaseEditFrame::OnImageClick, [&](QObject* s) { clicks.push_back(s); });
    QObject::connect(&f, &TBaseEditFrame::OnImageDblClick, [&](QObject* s) { clicks.push_back(s); });
    QTest::mouseClick(f.imgItem, Qt::LeftButton);
    QTest::mouseDClick(f.imgItem, Qt::LeftButton);
    // At least two, because a double click also delivers press and release events that may count
    // as clicks.
    EXPECT_GE(clicks.size(), 2u);
    EXPECT_EQ(clicks.front(), f.imgItem);

    // A reload that finds no icon hides the old one.
    item->SetValue("inv_grid_width", "x");
    // A null item reloads the one already loaded, which later tests rely on too.
    f.LoadData(nullptr);
    EXPECT_FALSE(f.imgItem->isVisible());
}

// Without inv_name or description ids there is nothing to edit, so both boxes are read-only and
// both undo buttons disabled.
TEST_F(EditFrame, AnObjectWithoutTextIdsHasAReadOnlyHeader)
{
    TBaseEditFrame& f = Open("bare");
    EXPECT_EQ(f.edtName->text(), "");
    EXPECT_TRUE(f.edtName->isReadOnly());
    EXPECT_FALSE(f.btnUndoName->isEnabled());
    EXPECT_TRUE(f.memDesc->isReadOnly());
    EXPECT_FALSE(f.btnUndoDesc->isEnabled());
    EXPECT_EQ(f.edtParent->text(), "");
    EXPECT_FALSE(f.imgItem->isVisible());
}

TEST_F(EditFrame, ATypedNameIsAppliedAfterTheDelayAndSavedInTheStringTable)
{
    TBaseEditFrame& f = Open("thing");
    // The trailing blank is typed on purpose: after the commit both the table and the field hold
    // the trimmed text.
    TypeOver(f.edtName, Q("Новая вещь "));
    EXPECT_EQ(game.dictionary.GetText("st_thing"), Cp("Вещь"));  // not before the time-out
    Fire(f.tmName);
    EXPECT_EQ(game.dictionary.GetText("st_thing"), Cp("Новая вещь"));
    EXPECT_EQ(f.edtName->text(), Q("Новая вещь"));
    // A header edit reports the change with a null sender, whereas a grid edit passes its grid.
    EXPECT_EQ(senders, (std::vector<TChildFrame*>{nullptr}));
    EXPECT_FALSE(f.tmName->isActive());

    // Undo puts back the loaded text in the field and in the table at once.
    f.btnUndoName->click();
    EXPECT_EQ(f.edtName->text(), Q("Вещь"));
    EXPECT_EQ(game.dictionary.GetText("st_thing"), Cp("Вещь"));

    TypeOver(f.edtName, Q("Новая вещь"));
    Fire(f.tmName);
    // Saving writes the changed string into the rus table file that holds st_thing.
    game.dictionary.Save();
    const std::string xml = TempFolder::ReadBytes(game.dir.Path() + "config/text/rus/st_test.xml");
    EXPECT_NE(xml.find(Cp("<text>Новая вещь</text>")), std::string::npos);
}

// Text set by LoadData while a box has focus is not a user edit, so neither delay timer may start.
TEST_F(EditFrame, TextsTheFrameSetsStartNoTimer)
{
    TBaseEditFrame& f = Open("thing");
    f.edtName->setFocus();
    f.LoadData(nullptr);
    EXPECT_FALSE(f.tmName->isActive());
    f.memDesc->setFocus();
    f.LoadData(nullptr);
    EXPECT_FALSE(f.tmDesc->isActive());
}

// Enter in the description is kept as a CR LF pair in the table, and SaveData leaves it so.
TEST_F(EditFrame, ADescriptionKeepsItsLineBreaksAsCrLf)
{
    TBaseEditFrame& f = Open("thing");
    TypeOver(f.memDesc, Q("Первая\nВторая"));
    Fire(f.tmDesc);
    EXPECT_EQ(game.dictionary.GetText("st_thing_descr"), Cp("Первая\r\nВторая"));
    ASSERT_TRUE(f.SaveData(nullptr));
    EXPECT_EQ(game.dictionary.GetText("st_thing_descr"), Cp("Первая\r\nВторая"));
}

// A character outside the code page gives one message naming Windows-1251, leaves the table
// unchanged, and makes SaveData fail.
TEST_F(EditFrame, ANameThatWindows1251CannotHoldIsRefused)
{
    TBaseEditFrame& f = Open("thing");
    TypeOver(f.edtName, Q("☃"));
    Fire(f.tmName);
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_TRUE(answerer.Requests[0].Msg.contains(Q("Windows-1251")));
    EXPECT_EQ(game.dictionary.GetText("st_thing"), Cp("Вещь"));
    EXPECT_FALSE(f.SaveData(nullptr));
}

// An id missing from the tables gets a file found from another object of the same kind, here the
// one holding st_thing.
TEST_F(EditFrame, ANameForAnIdNotInTheTableGoesIntoTheFileOfAnObjectOfTheSameKind)
{
    TBaseEditFrame& f = Open("new_text_thing");
    EXPECT_EQ(f.edtName->text(), "st_brand_new");
    EXPECT_FALSE(f.btnUndoName->isEnabled());
    EXPECT_EQ(f.FindStringTableFile("inv_name"), game.dir.Path() + "config/text/rus/st_test.xml");
    TypeOver(f.edtName, Q("Бренд"));
    Fire(f.tmName);
    EXPECT_TRUE(game.dictionary.Exists("st_brand_new"));
    EXPECT_EQ(game.dictionary.GetText("st_brand_new"), Cp("Бренд"));
    game.dictionary.Save();
    const std::string xml = TempFolder::ReadBytes(game.dir.Path() + "config/text/rus/st_test.xml");
    EXPECT_NE(xml.find("st_brand_new"), std::string::npos);
}

// A name for an id the string tables lack, with no table in which another
// object's name lies, has nowhere to go: it is refused in one box and waits
// in its field, where before it vanished without a word.
TEST(EditFrameText, ANameWithNoStringTableToGoIntoIsRefusedAndWaitsInItsField)
{
    // This folder has one section and no strings at all, so no table file exists to receive the
    // id.
    TestGameFolder game;
    game.Load("[thing]\nclass = II_FOOD\ninv_name = st_nowhere\n");
    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    QWidget host;
    TBaseEditFrame frame(&host);
    frame.SetContainer(&game.container);
    frame.SetDictionary(&game.dictionary);
    host.resize(900, 600);
    frame.resize(900, 600);
    host.show();
    frame.LoadData(game.Item("thing"));
    QApplication::processEvents();
    ASSERT_FALSE(frame.edtName->isReadOnly());
    TypeOver(frame.edtName, Q("Вещь"));
    // Enter commits at once, without waiting for the timer to fire.
    userInput::Press(Qt::Key_Return);
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_TRUE(answerer.Requests[0].Msg.contains(Q("\"st_nowhere\""))) << answerer.Requests[0].Msg.toStdString();
    EXPECT_EQ(frame.edtName->text(), Q("Вещь"));
    EXPECT_FALSE(game.dictionary.Exists("st_nowhere"));
    // The refused text stays pending, which keeps SaveData failing until it is dealt with.
    EXPECT_TRUE(frame.EditPending());
    EXPECT_FALSE(frame.SaveData(nullptr));
}

struct TabCase {
    const char* section;
    std::vector<const char*> tabs;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.section; }

class EditFrameTabs : public EditFrame, public ::testing::WithParamInterface<TabCase> {};

// Each case lists the tabs expected after the parameters page, in order.
TEST_P(EditFrameTabs, EachKindShowsItsSubSections)
{
    Open(GetParam().section);
    QStringList expected{Q("Параметры")};
    for (const char* t : GetParam().tabs)
        expected << Q(t);
    EXPECT_EQ(Tabs(), expected);
    // One grid a page, each showing its own section.
    for (TBaseGridFrame* grid : frame->SubFrames()) {
        EXPECT_EQ(grid->Kind, item->GetKind());
        EXPECT_EQ(std::count_if(frame->SubFrames().begin(), frame->SubFrames().end(),
                                [grid](TBaseGridFrame* g) { return g->parentWidget() == grid->parentWidget(); }),
                  1);
    }
    // The number of grids equals the number of pages after the parameters page.
    EXPECT_EQ(static_cast<int>(frame->SubFrames().size()), frame->PageControl->count() - 1);
}

// Tabs show the translated name with the section in brackets, or the bare section without a name;
// not_ammo, although listed as ammo, gets no tab, and the actor gets only its damage tab.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFrameTabs,
    ::testing::Values(
        TabCase{"wpn_gun", {"Патрон А [ammo_a]", "ammo_b", "HUD [wpn_hud]"}},
        TabCase{"collide_gun", {"ammo.c", "ammoc"}},
        TabCase{"outfit_x", {"Бронезащита [outfit_prot]", "Износостойкость [outfit_imm]"}},
        TabCase{"af_x", {"Поглощение [af_abs]"}},
        TabCase{"mon_x", {"Уязвимость [mon_damage]", "Иммунитет [mon_imm]", "Параметры атаки [mon_attack]"}},
        TabCase{"npc_x",
                {"Уязвимость [mon_damage]", "Иммунитет [mon_imm]", "Состояние [mon_attack]",
                 "Зрение в опасности [af_abs]", "Зрение в покое [outfit_imm]", "Слух [outfit_prot]"}},
        TabCase{"actor", {"Уязвимость [mon_damage]"}}, TabCase{"thing", {}}));

// Zero, non-numeric, empty and negative magazine sizes all drop the ammo tabs while the HUD tab
// stays.
class EditFrameMagazine : public EditFrame, public ::testing::WithParamInterface<const char*> {};

TEST_P(EditFrameMagazine, AWeaponWithoutAMagazineShowsOnlyItsHud)
{
    // The value is changed before Open so the frame loads it that way.
    game.Item("wpn_gun")->SetValue("ammo_mag_size", GetParam());
    Open("wpn_gun");
    EXPECT_EQ(Tabs(), (QStringList{Q("Параметры"), Q("HUD [wpn_hud]")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditFrameMagazine, ::testing::Values("0", "x", "", "-3"));

// The link value names ammo_b and bare; ammo_b already has a tab, so only bare is added and made
// current, and no message appears.
TEST_F(EditFrame, OpenSectionOpensATabPerNamedSectionAndCloseSectionClosesIt)
{
    TBaseEditFrame& f = Open("wpn_gun");
    EXPECT_FALSE(f.mnuCloseSect->isEnabled());
    TBaseGridFrame& grid = *f.frm_P;
    grid.LocateParam("link");
    grid.gridData->SetFocusedColumn(TBaseGridFrame::fParamValue);
    grid.mnuOpenSect->trigger();
    EXPECT_TRUE(answerer.Requests.empty());
    EXPECT_EQ(Tabs(), (QStringList{Q("Параметры"), Q("Патрон А [ammo_a]"), "ammo_b", Q("HUD [wpn_hud]"), "bare"}));
    EXPECT_EQ(f.PageControl->tabText(f.PageControl->currentIndex()), "bare");
    EXPECT_TRUE(f.mnuCloseSect->isEnabled());

    // Opening again reuses the tabs; the user's tab survives a rebuild.
    grid.mnuOpenSect->trigger();
    EXPECT_EQ(f.PageControl->count(), 5);
    f.LoadData(nullptr);
    EXPECT_EQ(f.PageControl->count(), 5);

    // The bare tab added above; closing it leaves the four fixed tabs, and the close action is
    // disabled again on the parameters page.
    f.PageControl->setCurrentIndex(4);
    f.mnuCloseSect->trigger();
    EXPECT_EQ(Tabs(), (QStringList{Q("Параметры"), Q("Патрон А [ammo_a]"), "ammo_b", Q("HUD [wpn_hud]")}));
    f.PageControl->setCurrentIndex(0);
    EXPECT_FALSE(f.mnuCloseSect->isEnabled());
}

// The value 30 names no section, so one warning quotes it and the four tabs stay.
TEST_F(EditFrame, AValueNamingNoSectionOpensNothingAndWarns)
{
    TBaseEditFrame& f = Open("wpn_gun");
    f.frm_P->LocateParam("ammo_mag_size");
    f.frm_P->mnuOpenSect->trigger();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Msg, Q("Секция \"30\" не найдена."));
    EXPECT_EQ(f.PageControl->count(), 4);
}

// Adding a row and typing only its value leaves the name empty; switching pages commits the row,
// which is refused with one message, and the page stays on parameters.
TEST_F(EditFrame, ARefusedRowKeepsTheUserOnThePage)
{
    TBaseEditFrame& f = Open("outfit_x");
    TBaseGridFrame& grid = *f.frm_P;
    grid.mnuAdd->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // from the name's editor to the value's
    ASSERT_EQ(grid.gridData->FocusedColumn(), +TBaseGridFrame::fParamValue);
    QTest::keyClicks(QApplication::focusWidget(), "1");
    f.PageControl->setCurrentIndex(1);
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Msg, Q("Параметр не может быть пустым."));
    EXPECT_EQ(f.PageControl->currentWidget(), f.tab_P);
    EXPECT_FALSE(f.SaveData(nullptr));
}

// The new value is committed by Enter and reported by the parameters grid, but the tab still shows
// the old section until the user leaves the parameters page.
TEST_F(EditFrame, LeavingParametersAfterAChangeRebuildsTheFixedTabs)
{
    TBaseEditFrame& f = Open("outfit_x");
    TBaseGridFrame& grid = *f.frm_P;
    grid.LocateParam("bones_koeff_protection");
    userInput::ClickCell(grid.gridData, grid.gridData->model()->index(grid.gridData->currentIndex().row(),
                                                                      TBaseGridFrame::fParamValue));
    userInput::Press(Qt::Key_Return);  // the editor opens with the old text selected
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    userInput::Type(QStringLiteral("af_abs"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(senders, (std::vector<TChildFrame*>{f.frm_P}));
    EXPECT_EQ(f.PageControl->tabText(1), Q("Бронезащита [outfit_prot]"));
    f.PageControl->setCurrentIndex(1);
    // After the rebuild the tab shows af_abs, its grid holds that section, and its first parameter
    // is active.
    EXPECT_EQ(f.PageControl->tabText(1), Q("Бронезащита [af_abs]"));
    EXPECT_EQ(f.ActiveGrid()->Item(), game.Item("af_abs"));
    EXPECT_EQ(f.GetActiveParamName(), "burn_immunity");
}

// Page two is the immunities tab; a frame with the same name reopens on it, while af_x, which has
// no such tab, falls back to parameters.
TEST_F(EditFrame, TheActivePageIsStoredForTheNextFrame)
{
    TBaseEditFrame& f = Open("outfit_x", "StoredPageFrame");
    f.PageControl->setCurrentIndex(2);
    ASSERT_TRUE(f.SaveData(nullptr));
    Open("outfit_x", "StoredPageFrame");
    EXPECT_EQ(frame->PageControl->currentWidget()->objectName(), "tabimmunities_sect");
    Open("af_x", "StoredPageFrame");
    EXPECT_EQ(frame->PageControl->currentWidget(), frame->tab_P);
}

// SetOnMoveTo installs the handler in every grid; the move-to action passes the focused value,
// here the hud section's name.
TEST_F(EditFrame, TheGoToHandlerReachesEveryGridAndTheActiveParameterCanBeCarriedOver)
{
    TBaseEditFrame& f = Open("wpn_gun");
    QStringList asked;
    f.SetOnMoveTo([&](TBaseGridFrame*, const QString& s) {
        asked << s;
        return true;
    });
    for (TBaseGridFrame* grid : f.SubFrames())
        EXPECT_TRUE(static_cast<bool>(grid->OnMoveTo));
    // HUD in capitals locates the hud parameter, so the lookup ignores letter case.
    f.LocateActiveParam("HUD");
    EXPECT_EQ(f.GetActiveParamName(), "hud");
    f.frm_P->gridData->SetFocusedColumn(TBaseGridFrame::fParamValue);
    f.frm_P->mnuMoveTo->trigger();
    EXPECT_EQ(asked, (QStringList{"wpn_hud"}));
}

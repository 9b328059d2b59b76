// The object search over a small folder: the dialog's options and captions, and
// what "Поиск объекта" and "Найти следующий" find, node after node, by section
// name and by translated name.
#include "common/ScriptedAnswerer.h"
#include "editor/form_SearchObj.h"
#include "editor/frm_testGameFolder.h"
#include "editor/typ_ObjectTreeModel.h"
#include "model/class_dialogs.h"
#include "model/typ_vrnkItemBase.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Weapons that list an ammunition (so it also shows under each of them), a
// section named in capitals, one without a translated name, an outfit, and a
// character with one dialog.
const char* const kSystemLtx =
    "[dialogs]\n"
    "files = dlg_test\n"
    "[profiles]\n"
    "files = chr_test\n"
    "[ammo_x]\n"
    "class = AMMO_S\n"
    "inv_name = st_ammo\n"
    "[wpn_ak74]\n"
    "class = WP_AK74\n"
    "inv_name = st_ak74\n"
    "ammo_class = ammo_x\n"
    "ammo_mag_size = 30\n"
    "[AK_CAPS]\n"
    "class = WP_AK74\n"
    "inv_name = st_caps\n"
    "ammo_class = ammo_x\n"
    "ammo_mag_size = 30\n"
    "[ak]\n"
    "class = WP_PM\n"
    "[no_name]\n"
    "class = WP_PM\n"
    "[outfit_novice]\n"
    "class = E_VRNK\n"
    "inv_name = st_novice\n";

const char* const kStrings =
    "<string id=\"st_ammo\"><text>Патроны 5.45</text></string>\n"
    "<string id=\"st_ak74\"><text>Автомат АК-74</text></string>\n"
    "<string id=\"st_caps\"><text>ТЯЖЁЛЫЙ АВТОМАТ</text></string>\n"
    "<string id=\"st_novice\"><text>Комбинезон новичка</text></string>\n"
    "<string id=\"chr_vasya\"><text>Бармен Вася</text></string>\n";

const char* const kProfiles =
    "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<xml>\n"
    "<specific_character id=\"bar_vasya\"><name>chr_vasya</name><community>stalker</community>"
    "<actor_dialog>talk_ak</actor_dialog></specific_character>\n</xml>\n";

const char* const kDialogs =
    "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<game_dialogs>\n"
    "<dialog id=\"talk_ak\"><phrase_list><phrase id=\"0\"><text>chr_vasya</text></phrase></phrase_list></dialog>\n"
    "</game_dialogs>\n";

// Where a node stands: the sections, characters and dialogs from its top
// section down to it, joined by ">".
std::string NodePath(const TTreeNode* node)
{
    std::string path;
    for (; node && node->Data; node = node->Parent) {
        const TModelObject* object = node->Data->Object;
        std::string name;
        if (const auto* s = dynamic_cast<const TVRNKItemBase*>(object))
            name = s->Name();
        else if (const auto* d = dynamic_cast<const TDialogBase*>(object))
            name = d->ID;
        else
            continue;
        path = path.empty() ? name : name + ">" + path;
    }
    return path;
}

// Fills the search form as the user would once it shows, and closes it.
void AnswerSearchForm(QWidget* owner, const QString& text, std::uint8_t options, bool ok = true)
{
    QTimer::singleShot(0, owner, [=] {
        TObjectSearchForm* form = ObjectSearchForm(owner);
        ((options & soSectionName) ? form->btnSection : form->btnName)->setChecked(true);
        ((options & soContains) ? form->btnBeginning : form->btnWhole)->setChecked(true);
        form->edtSearch->setText(text);
        if (ok && form->OKBtn->isEnabled())
            form->OKBtn->click();
        else
            form->CancelBtn->click();
    });
}

class ObjectSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.dir.WriteLines("config/gameplay/chr_test.xml", Cp(kProfiles));
        game.dir.WriteLines("config/gameplay/dlg_test.xml", Cp(kDialogs));
        game.Load(kSystemLtx, kStrings);
        dialogs.SetDictionary(&game.dictionary);
        dialogs.SetBasePath(game.dir.Path() + "config/");
        dialogs.LoadFromConfig(game.dir.Path() + "config/system.ltx");
        tree.SetModels(&game.container, &game.dictionary, &dialogs);
        tree.BuildObjectList();
        context = {&tree, &game.dictionary, [this](TTreeNode* node) { focused.push_back(NodePath(node)); }};
    }

    // Every node a search and the F3 presses after it visit, up to the
    // message that ends them; the messages in `messages`.
    std::vector<std::string> AllHits(const char* text, std::uint8_t options)
    {
        AnswerSearchForm(&owner, Q(text), options);
        EXPECT_TRUE(SearchObject(&owner, context, SearchText, SearchOptions, LastFoundNode));
        for (int i = 0; i < 50 && answerer.Requests.empty(); ++i)
            FindNextObject(context, SearchText, SearchOptions, LastFoundNode);
        for (const auto& r : answerer.Requests)
            messages.push_back(r.Msg);
        return focused;
    }

    TestGameFolder game;
    TDialogContainer dialogs;
    TObjectTreeModel tree;
    QWidget owner;
    TObjectSearchContext context;
    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    QString SearchText;
    std::uint8_t SearchOptions = 0;
    TTreeNode* LastFoundNode = nullptr;
    std::vector<std::string> focused;
    std::vector<QString> messages;
};

using Paths = std::vector<std::string>;

struct SearchCase {
    const char* name;
    const char* text;
    std::uint8_t options;
    Paths hits;  // in tree order
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class ObjectSearchCases : public ObjectSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ObjectSearchCases, FindsEveryMatchingNodeInTreeOrder)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(AllHits(c.text, c.options), c.hits);
    // The run ends with one message: nothing at all, or nothing more.
    ASSERT_EQ(messages.size(), 1u);
    const QString expected = c.hits.empty() ? Q("Объект \"%1\" не найден.") : Q("Объект \"%1\" больше не найден.");
    EXPECT_EQ(messages[0], expected.arg(Q(c.text).trimmed()));
    EXPECT_EQ(answerer.Requests[0].DlgType, mtWarning);
    EXPECT_EQ(LastFoundNode, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ObjectSearchCases,
    ::testing::Values(
        // Section names and ids contain the text in any Latin letter case; a
        // section listed under others is found at each of its nodes.
        SearchCase{"SectionContains", "ak", soSectionName | soContains,
                   {"ak", "AK_CAPS", "wpn_ak74", "ammo_x>AK_CAPS", "ammo_x>wpn_ak74", "bar_vasya>talk_ak"}},
        SearchCase{"SectionWhole", "AK", soSectionName | soWholeText, {"ak"}},
        SearchCase{"SectionWholeBlanksTrimmed", "  ammo_X ", soSectionName | soWholeText,
                   {"AK_CAPS>ammo_x", "wpn_ak74>ammo_x", "ammo_x"}},
        SearchCase{"CharacterById", "BAR_VASYA", soSectionName | soWholeText, {"bar_vasya"}},
        // Translated names ignore the case of Cyrillic letters too.
        SearchCase{"NameContainsCyrillic", "автомат", soDisplayName | soContains,
                   {"AK_CAPS", "wpn_ak74", "ammo_x>AK_CAPS", "ammo_x>wpn_ak74"}},
        SearchCase{"NameWhole", "КОМБИНЕЗОН новичка", soDisplayName | soWholeText, {"outfit_novice"}},
        SearchCase{"NameWholeIsNotContains", "Комбинезон", soDisplayName | soWholeText, {}},
        SearchCase{"CharacterByName", "вася", soDisplayName | soContains, {"bar_vasya"}},
        // A dialog answers with its id whichever field is searched.
        SearchCase{"DialogIdByName", "talk_ak", soDisplayName | soWholeText, {"bar_vasya>talk_ak"}},
        // Sections without a translated name, and community groups, are never found.
        SearchCase{"NoInvName", "no_name", soDisplayName | soWholeText, {}},
        SearchCase{"CommunityGroup", "stalker", soSectionName | soContains, {}},
        SearchCase{"NoSuchText", "zzz", soSectionName | soContains, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectSearchTest, AfterTheLastMatchFindNextStartsOverFromTheTop)
{
    AllHits("ak", soSectionName | soWholeText);
    FindNextObject(context, SearchText, SearchOptions, LastFoundNode);
    EXPECT_EQ(focused, (Paths{"ak", "ak"}));
    ASSERT_NE(LastFoundNode, nullptr);
    EXPECT_EQ(NodePath(LastFoundNode), "ak");
}

TEST_F(ObjectSearchTest, CancelKeepsTheLastSearch)
{
    AllHits("ak", soSectionName | soWholeText);
    AnswerSearchForm(&owner, Q("zzz"), soDisplayName | soContains, false);
    EXPECT_FALSE(SearchObject(&owner, context, SearchText, SearchOptions, LastFoundNode));
    EXPECT_EQ(SearchText, Q("ak"));
    EXPECT_EQ(SearchOptions, soSectionName | soWholeText);
}

TEST_F(ObjectSearchTest, ExecuteReturnsTheTrimmedTextAndTheOptions)
{
    QString text = Q("old");
    std::uint8_t options = 0;
    AnswerSearchForm(&owner, Q("  Вася "), soDisplayName | soWholeText);
    ASSERT_TRUE(ExecuteObjectSearch(&owner, text, options));
    EXPECT_EQ(text, Q("Вася"));
    EXPECT_EQ(options, soDisplayName | soWholeText);

    AnswerSearchForm(&owner, Q("other"), soSectionName | soContains, false);
    EXPECT_FALSE(ExecuteObjectSearch(&owner, text, options));
    EXPECT_EQ(text, Q("Вася"));
    EXPECT_EQ(options, soDisplayName | soWholeText);
}

TEST_F(ObjectSearchTest, TheFormRemembersTheLastTextAndChoices)
{
    QString text;
    std::uint8_t options = 0;
    AnswerSearchForm(&owner, Q("wpn"), soDisplayName | soWholeText);
    ASSERT_TRUE(ExecuteObjectSearch(&owner, text, options));

    TObjectSearchForm* form = ObjectSearchForm(&owner);
    form->open();
    EXPECT_EQ(form->edtSearch->text(), Q("wpn"));
    EXPECT_EQ(form->edtSearch->selectedText(), Q("wpn"));
    EXPECT_TRUE(form->btnName->isChecked());
    EXPECT_TRUE(form->btnWhole->isChecked());
    form->reject();
}

struct ControlsCase {
    bool sectionField;
    const char* text;
    const char* containsCaption;
    bool okEnabled;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ControlsCase& c, std::ostream* os)
{
    *os << (c.sectionField ? "section" : "name") << " text '";
    for (const char* p = c.text; *p; ++p)
        *os << (*p == '\t' ? "\\t" : std::string(1, *p));
    *os << "'";
}

class ObjectSearchControls : public ObjectSearchTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(ObjectSearchControls, CaptionFollowsTheFieldAndOkNeedsAText)
{
    const ControlsCase& c = GetParam();
    TObjectSearchForm form(&owner);
    EXPECT_EQ(form.windowTitle(), Q("Поиск объекта"));
    EXPECT_TRUE(form.btnSection->isChecked());
    EXPECT_TRUE(form.btnBeginning->isChecked());
    form.open();
    (c.sectionField ? form.btnSection : form.btnName)->setChecked(true);
    form.edtSearch->setText(Q(c.text));
    EXPECT_EQ(form.btnBeginning->text(), Q(c.containsCaption));
    EXPECT_EQ(form.OKBtn->isEnabled(), c.okEnabled);
    form.reject();
}

INSTANTIATE_TEST_SUITE_P(States, ObjectSearchControls,
                         ::testing::Values(ControlsCase{true, "", "Cекция содержит текст", false},
                                           ControlsCase{true, "   ", "Cекция содержит текст", false},
                                           ControlsCase{false, "a", "Название содержит текст", true},
                                           ControlsCase{false, " \t", "Название содержит текст", false}));

}  // namespace

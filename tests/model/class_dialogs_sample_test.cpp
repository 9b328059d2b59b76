// The bundled sample's dialogs and profiles, read and played as the program does.
#include "model/class_dialogs.h"

#include "common/TempFolder.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"
#include "platform/winPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Converts UTF-8 to the Windows-1251 bytes that the container's texts and choices are compared in.
std::string W(const char* utf8)
{
    return *UnicodeToCp1251(QString::fromUtf8(utf8));
}

// Loads the bundled sample from a temporary copy, so system.ltx can be added to without touching
// the source tree. The string tables are read from the source folder itself.
struct SampleDialogs : ::testing::Test {
    TempFolder dir;
    TVRNKDictionary dictionary;
    TDialogContainer m;

    void SetUp() override
    {
        const std::string config = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/";
        dictionary.LoadStringTables(config + "localization.ltx");
        // The sample's own "system.ltx", given its two lists when it lacks them.
        std::string system = TempFolder::ReadBytes(config + "system.ltx");
        // The sample's system.ltx is read as bytes. When it lacks a [dialogs] section in any
        // letter case, both lists, naming dialogs_sample and character_desc_sample, are appended
        // as CRLF lines.
        if (Cp1251LowerCase(system).find("[dialogs]") == std::string::npos)
            system += "\r\n[dialogs]\r\nfiles = dialogs_sample\r\n\r\n[profiles]\r\nfiles = character_desc_sample\r\n";
        dir.WriteBytes("config/system.ltx", system);
        // The gameplay folder is copied beside the written system.ltx, so the files its lists name
        // are found under the temporary base path.
        std::filesystem::copy(config + "gameplay", dir.Path() + "config/gameplay");

        // The dictionary and base path are set before LoadFromConfig reads the lists.
        m.SetDictionary(&dictionary);
        m.SetBasePath(dir.Path() + "config");
        m.LoadFromConfig(dir.Path() + "config/system.ltx");
    }
};

TEST_F(SampleDialogs, CharactersWithTheirDialogs)
{
    struct Expect {
        const char* id;
        const char* icon;
        const char* dialogs;
        const char* startDialog;
    } expected[] = {
        {"esc_trader", "ui_npc_trader", "esc_trader_start_dialog trader_job trader_about", "esc_trader_start_dialog"},
        {"bar_barman", "ui_npc_barman", "bar_barman_hello bar_barman_news", "bar_barman_hello"},
        {"army_sergeant", "ui_npc_army_1", "army_sergeant_start army_pass", "army_sergeant_start"},
        {"bandit_raider", "ui_npc_bandit_1", "bandit_threat", "bandit_threat"},
    };
    // Characters come in load order, each with its dialogs in the expected order and exactly one
    // start dialog.
    ASSERT_EQ(m.CharacterCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < m.CharacterCount(); ++i) {
        const TCharacter* c = m.GetCharacter(i);
        SCOPED_TRACE(c->ID);
        EXPECT_EQ(c->ID, expected[i].id);
        EXPECT_EQ(c->Icon, expected[i].icon);
        std::string ids;
        for (int k = 0; k < c->DialogCount(); ++k) {
            ASSERT_NE(c->GetDialog(k), nullptr);
            ids += (k ? " " : "") + c->GetDialog(k)->ID;
        }
        EXPECT_EQ(ids, expected[i].dialogs);
        EXPECT_EQ(c->StartDialogs.size(), 1u);
        EXPECT_TRUE(c->IsStartDialog(expected[i].startDialog));
    }
    // army_pass comes from dialogs_army.xml, so the sample's dialogs span more than one file.
    EXPECT_EQ(NameOfPath(m.FindDialog("army_pass")->FileName), "dialogs_army.xml");
    EXPECT_EQ(m.FindCharacter("bar_barman")->Class, "bar_barman");
    EXPECT_EQ(m.FindCharacter("army_sergeant")->Class, "sim_army");
    EXPECT_EQ(m.FindCharacter("bandit_raider")->Class, "sim_bandit");
}

TEST_F(SampleDialogs, EveryNameHasItsText)
{
    // Each character name, dialog id and phrase text is looked up in the tables the sample loads.
    for (int i = 0; i < m.CharacterCount(); ++i)
        EXPECT_TRUE(dictionary.Exists(m.GetCharacter(i)->Name)) << m.GetCharacter(i)->Name;
    for (int i = 0; i < m.DialogCount(); ++i) {
        const TDialog* d = m.GetDialog(i);
        EXPECT_TRUE(dictionary.Exists(d->ID)) << d->ID;
        for (int k = 0; k < d->PhraseCount(); ++k)
            EXPECT_TRUE(dictionary.Exists(d->GetPhrase(k)->Text)) << d->ID << " " << d->GetPhrase(k)->ID;
    }
}

TEST_F(SampleDialogs, TraderConversation)
{
    struct Log : TDialogLog {
        std::string text;
        void Append(std::string_view t, const TLogFont&) override { text += t; }
    } log;
    TChoiceList choices;
    bool breakDialog = false;
    auto offered = [&] {
        std::vector<std::string> texts;
        for (const TChoice& c : choices)
            texts.push_back(c.Text);
        return texts;
    };
    // Plays the first offered choice whose text starts with the given words, compared in
    // Windows-1251. When no choice matches, the test fails.
    auto pick = [&](const char* utf8Start) {
        const std::string start = W(utf8Start);
        for (const TChoice& c : choices)
            if (c.Text.rfind(start, 0) == 0)
                return m.Talk("esc_trader", c.Phrase.get(), &log, choices, breakDialog);
        ADD_FAILURE() << utf8Start;
    };

    // The available dialogs are collected before the first Talk. That Talk passes no phrase, so
    // the character opens.
    m.CollectAvailableDialogs("esc_trader");
    m.Talk("esc_trader", nullptr, &log, choices, breakDialog);
    EXPECT_EQ(offered(), (std::vector<std::string>{W("Покажи товар. (esc_trader_start_1)"),
                                                   W("Ничего, я пошел. (esc_trader_start_2)")}));
    pick("Покажи товар.");
    // The greeting gave "esc_trader_met", which opens the job.
    EXPECT_EQ(offered(), (std::vector<std::string>{W("Есть работа? (trader_job_0)"),
                                                   W("Расскажи о себе. (trader_about_0)")}));
    pick("Есть работа?");
    EXPECT_EQ(offered(), (std::vector<std::string>{W("А где его искать? (trader_job_3)")}));
    pick("А где его искать?");
    // Without the condition actor_has_af_medusa, trader_job_3 offers only itself again. Once the
    // condition is set, trader_job_2 joins it.
    EXPECT_EQ(offered(), (std::vector<std::string>{W("А где его искать? (trader_job_3)")}));  // asked again
    m.SetCondition("actor_has_af_medusa", true);
    pick("А где его искать?");
    EXPECT_EQ(offered(), (std::vector<std::string>{W("Вот артефакт. (trader_job_2)"),
                                                   W("А где его искать? (trader_job_3)")}));
    pick("Вот артефакт.");
    // Handing over gives esc_trader_job_done, and after that the job dialog no longer shows in the
    // menu.
    EXPECT_TRUE(m.HasInfo("esc_trader_job_done"));
    EXPECT_EQ(offered(), (std::vector<std::string>{W("Расскажи о себе. (trader_about_0)")}));  // the job is done
    pick("Расскажи о себе.");
    // trader_about leads to a phrase 7 that the dialog lacks. The error goes to the log, and the
    // conversation is not broken off.
    EXPECT_NE(log.text.find(W("ОШИБКА: Нет фразы с id = 7")), std::string::npos);
    EXPECT_FALSE(breakDialog);
}

TEST_F(SampleDialogs, BanditBreaksOff)
{
    TChoiceList choices;
    bool breakDialog = false;
    m.CollectAvailableDialogs("bandit_raider");
    // Talk also runs with a null log.
    m.Talk("bandit_raider", nullptr, nullptr, choices, breakDialog);
    ASSERT_EQ(choices.size(), 2u);
    m.Talk("bandit_raider", choices[1].Phrase.get(), nullptr, choices, breakDialog);
    // The second choice breaks off: nothing is left to choose, the flag is set and bandit_angry is
    // given.
    EXPECT_TRUE(breakDialog);
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(m.HasInfo("bandit_angry"));
}

}  // namespace

/*
 * Plays dialogs through TDialogContainer and checks the log it writes, the choices it offers, the
 * break flag and the info set afterwards. PlayPhrase is tested one phrase at a time over kDialogs,
 * and Talk over whole conversations with a character profile. Two more tests cover a duplicated
 * dialog id and a chain of 100000 phrases. RecordingLog turns each log insertion into a line that
 * carries its font, and the helpers build the expected lines in UTF-8 and convert them to
 * Windows-1251. Each test loads dialogs, then profiles, then links them, and sets the condition
 * and info sets by direct assignment.
 */
#include "model/class_dialogs.h"

#include "common/TempFolder.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Windows-1251 bytes of a UTF-8 literal.
std::string W(const std::string& utf8)
{
    return *UnicodeToCp1251(QString::fromStdString(utf8));
}

// Each insertion as "{font name, size, bold, colour}text".
struct RecordingLog : TDialogLog {
    Lines lines;
    void Append(std::string_view text, const TLogFont& f) override
    {
        std::string colour;
        switch (f.Color.Kind) {
        case TLogColor::WindowText: colour = "window-text"; break;
        case TLogColor::Unchanged: colour = "unchanged"; break;
        case TLogColor::Rgb:
            colour = std::to_string(f.Color.R) + "," + std::to_string(f.Color.G) + "," + std::to_string(f.Color.B);
            break;
        }
        // For example, a speaker line records as "{Arial 10 bold 0,0,255}Name\r\n".
        lines.push_back("{" + f.Name + " " + std::to_string(f.Size) + (f.Bold ? " bold " : " ") + colour + "}" +
                        std::string(text));
    }
};

// The line kinds, in UTF-8.
Lines Sep() { return {"{Arial 8 unchanged}\r\n"}; }
// An error is a bold line in 255,0,0 with the prefix, followed by the separator line.
Lines Error(const std::string& message) { return {"{Arial 10 bold 255,0,0}ОШИБКА: " + message + "\r\n", Sep()[0]}; }
// A spoken line is the speaker's name in bold, then the text indented by four spaces, then the
// separator. Actor uses the same form with a fixed name.
Lines Npc(const std::string& name, const std::string& text)
{
    return {"{Arial 10 bold 0,0,255}" + name + "\r\n", "{Arial 10 window-text}    " + text + "\r\n", Sep()[0]};
}
Lines Actor(const std::string& text)
{
    return {"{Arial 10 bold 0,128,0}Главный Герой\r\n", "{Arial 10 window-text}    " + text + "\r\n", Sep()[0]};
}
// Give, Disable and Action notes are small lines in 128,0,0 with no separator after them.
Lines Give(const std::string& name) { return {"{Arial 8 128,0,0}(Give Info: " + name + ")\r\n"}; }
Lines Disable(const std::string& name) { return {"{Arial 8 128,0,0}(Disable Info: " + name + ")\r\n"}; }
Lines Action(const std::string& name) { return {"{Arial 8 128,0,0}(Action: " + name + ")\r\n"}; }

// The pieces joined, converted to Windows-1251.
Lines Log(std::initializer_list<Lines> parts)
{
    // Every line is converted, so the expected and recorded logs compare as the same bytes.
    Lines out;
    for (const Lines& part : parts)
        for (const std::string& line : part)
            out.push_back(W(line));
    return out;
}

// "text -> dialog:phrase" per choice.
Lines Offered(const TChoiceList& choices)
{
    Lines out;
    for (const TChoice& c : choices)
        out.push_back(c.Text + " -> " + c.Phrase->DialogID + ":" + std::to_string(c.Phrase->PhraseID));
    return out;
}

std::string Joined(const std::set<std::string>& names)
{
    // The names arrive sorted from the std::set. For example, {"pass", "banned"} joins as
    // "banned,pass", and an empty set gives "".
    std::string s;
    for (const std::string& n : names)
        s += (s.empty() ? "" : ",") + n;
    return s;
}

// In greet, phrase 0 gives met, phrase 3 needs the vip precondition, and phrases 2 and 4 check met
// in opposite ways. nozero has no phrase 0, missing_walk names a phrase 8 it lacks, and replies
// names a phrase 9 it lacks.
const char* const kDialogs = R"(<game_dialogs>
<dialog id="greet"><phrase_list>
  <phrase id="0"><text>t_hello</text><give_info>met</give_info><next>1</next><next>2</next><next>3</next><next>4</next></phrase>
  <phrase id="1"><text>t_buy</text></phrase>
  <phrase id="2"><text>t_bye</text><has_info>met</has_info></phrase>
  <phrase id="3"><text>t_secret</text><precondition>vip</precondition></phrase>
  <phrase id="4"><text>t_gone</text><dont_has_info>met</dont_has_info></phrase>
</phrase_list></dialog>
<dialog id="silent0"><phrase_list>
  <phrase id="0"><next>1</next></phrase>
  <phrase id="1"><text>n1</text><next>2</next></phrase>
  <phrase id="2"><text>r2</text></phrase>
</phrase_list></dialog>
<dialog id="loop"><phrase_list>
  <phrase id="0"><text>q</text><next>1</next></phrase>
  <phrase id="1"><text>a</text><next>0</next></phrase>
</phrase_list></dialog>
<dialog id="self"><phrase_list>
  <phrase id="0"><text>q</text><next>1</next></phrase>
  <phrase id="1"><next>1</next></phrase>
</phrase_list></dialog>
<dialog id="branch"><phrase_list>
  <phrase id="0"><text>a</text><next>1</next><next>2</next></phrase>
  <phrase id="1"><next>3</next></phrase>
  <phrase id="2"><next>3</next></phrase>
  <phrase id="3"><text>r</text></phrase>
</phrase_list></dialog>
<dialog id="replies"><phrase_list>
  <phrase id="0"><text>q</text><next>1</next><next>2</next><next>9</next></phrase>
  <phrase id="1"><text>a</text><next>3</next></phrase>
  <phrase id="2"><text>b</text><next>3</next></phrase>
  <phrase id="3"><text>r</text></phrase>
</phrase_list></dialog>
<dialog id="brk"><phrase_list>
  <phrase id="0"><text>q</text><next>1</next></phrase>
  <phrase id="1"><text>bye</text><action>Dialogs.Break_Dialog</action><action>other</action><disable_info>met</disable_info><next>2</next></phrase>
  <phrase id="2"><text>more</text></phrase>
</phrase_list></dialog>
<dialog id="end"><phrase_list><phrase id="0"><text>q</text></phrase></phrase_list></dialog>
<dialog id="cond"><phrase_list>
  <phrase id="0"><text>q</text><precondition>armed</precondition><has_info>pass</has_info><dont_has_info>banned</dont_has_info><next>1</next></phrase>
  <phrase id="1"><text>a</text></phrase>
</phrase_list></dialog>
<dialog id="nozero"><phrase_list><phrase id="1"><text>x</text></phrase></phrase_list></dialog>
<dialog id="missing_walk"><phrase_list>
  <phrase id="0"><text>a</text><next>8</next><next>1</next></phrase>
  <phrase id="1"><text>r</text></phrase>
</phrase_list></dialog>
<dialog id="same"><phrase_list><phrase id="0"><text>t_same</text></phrase></phrase_list></dialog>
</game_dialogs>
)";

struct Simulator : ::testing::Test {
    TempFolder dir;
    TVRNKDictionary dictionary;
    TDialogContainer m;

    void SetUp() override
    {
        // Only these four texts are in the table, so t_bye, t_secret and short texts like q show
        // as bare identifiers. t_same's text differs from its identifier only in case.
        dictionary.SetEntry("npc_barman", W("Бармен"), "st.xml");
        dictionary.SetEntry("t_hello", W("Привет"), "st.xml");
        dictionary.SetEntry("t_buy", W("Что продаешь?"), "st.xml");
        dictionary.SetEntry("t_same", "T_SAME", "st.xml");
        m.SetDictionary(&dictionary);
    }
    void Load(const std::string& dialogs, const std::string& profiles = "<xml/>")
    {
        // Dialogs load first, then profiles, and only then LinkDialogs.
        m.LoadDialogFile(dir.WriteLines("d.xml", dialogs), "");
        m.LoadProfileFile(dir.WriteLines("p.xml", profiles), "");
        m.LinkDialogs();
    }
};

// ------------------------------------------------------------------ one phrase

struct PlayCase {
    const char* name;
    std::set<std::string> conditions, infos;
    const char* dialog;
    // -1 enters the dialog. A phrase id plays that phrase as the player's choice, so its text is
    // logged as the actor's.
    int phrase;
    const char* npcName;
    // With -1 this decides whether the character speaks phrase 0 or phrase 0 is only offered as a
    // choice.
    bool npcFirst;
    Lines log;
    Lines choices;
    bool breakDialog;
    // The info set after the play, joined as Joined gives it.
    const char* infosAfter;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }


const char* const kLoopMessage = "Самозацикливание во фразе %d (проверте условия)";
std::string Loop(int id)
{
    std::string s = kLoopMessage;
    // The first %d is replaced by the phrase id, as Loop(3) does for phrase 3.
    return s.replace(s.find("%d"), 2, std::to_string(id));
}

// In StartDialog the character says phrase 0, which gives met. Of its successors, 1 is offered, 2
// passes has_info met, 3 fails its vip precondition and 4 fails dont_has_info met. In branch both
// textless successors lead to 3: the first walk offers it and the second reports a loop at 3. In
// replies each successor is spoken and offers 3, so r is offered twice and 9 is reported missing.
// In brk the flag is set, yet phrase 2 is still offered.
const PlayCase kPlayCases[] = {
    {"StartDialogCharacterSpeaksFirst", {}, {}, "greet", -1, "npc_barman", true,
     Log({Npc("Бармен (npc_barman)", "Привет (t_hello)"), Give("met"), Sep()}),
     {W("Что продаешь? (t_buy)") + " -> greet:1", "t_bye -> greet:2"}, false, "met"},
    {"OtherDialogOnlyOffersPhraseZero", {}, {}, "greet", -1, "npc_barman", false, {},
     {W("Привет (t_hello)") + " -> greet:0"}, false, ""},
    {"PhraseZeroWithoutTextPassesTheTurnOn", {}, {}, "silent0", -1, "", false, Log({Npc("Непись", "n1")}),
     {"r2 -> silent0:2"}, false, ""},
    {"ReplyLeadingBackIsOfferedAgain", {}, {}, "loop", 0, "npc_barman", false,
     Log({Actor("q"), Npc("Бармен (npc_barman)", "a")}), {"q -> loop:0"}, false, ""},
    {"PhraseNamingItself", {}, {}, "self", 0, "", false, Log({Actor("q"), Error(Loop(1))}), {}, false, ""},
    {"SecondBranchOfOneWalkIsARepeat", {}, {}, "branch", -1, "", true, Log({Npc("Непись", "a"), Error(Loop(3))}),
     {"r -> branch:3"}, false, ""},
    {"EachSuccessorOfAReplyIsWalkedAfresh", {}, {}, "replies", 0, "", false,
     Log({Actor("q"), Npc("Непись", "a"), Npc("Непись", "b"), Error("Нет фразы с id = 9")}),
     {"r -> replies:3", "r -> replies:3"}, false, ""},
    {"BreakActionDoesNotStopTheWalk", {}, {"met", "kept"}, "brk", 0, "", false,
     Log({Actor("q"), Npc("Непись", "bye"), Disable("met"), Action("Dialogs.Break_Dialog"), Action("other"), Sep()}),
     {"more -> brk:2"}, true, "kept"},
    {"ReplyWithoutSuccessors", {}, {}, "end", 0, "", false, Log({Actor("q")}), {}, false, ""},
    {"ReplyPreconditionFails", {}, {}, "cond", 0, "", false,
     Log({Error("Нет условия (precondition) armed для фразы 0")}), {}, false, ""},
    {"EnteredDialogReportsPhraseMinusOne", {}, {}, "cond", -1, "", false,
     Log({Error("Нет условия (precondition) armed для фразы -1")}), {}, false, ""},
    {"RequiredInfoMissing", {"armed"}, {}, "cond", 0, "", false,
     Log({Error("Нет инфы (infoportion) pass для фразы 0")}), {}, false, ""},
    {"ForbiddenInfoPresent", {"armed"}, {"pass", "banned"}, "cond", 0, "", false,
     Log({Error("Есть инфа (infoportion) banned для фразы 0")}), {}, false, "banned,pass"},
    {"ChecksHold", {"armed"}, {"pass"}, "cond", 0, "", false, Log({Actor("q"), Npc("Непись", "a")}), {}, false,
     "pass"},
    {"NoSuchDialog", {}, {}, "nope", -1, "", false, Log({Error("Нет диалога с id = nope")}), {}, false, ""},
    {"NoPhraseZero", {}, {}, "nozero", -1, "", true, Log({Error("Нет начальной фразы (0)")}), {}, false, ""},
    {"NoRequestedPhrase", {}, {}, "greet", 7, "", false, Log({Error("Нет фразы с id = 7")}), {}, false, ""},
    {"MissingNextPhraseInAWalk", {}, {}, "missing_walk", -1, "", true,
     Log({Npc("Непись", "a"), Error("Нет фразы с id = 8")}), {"r -> missing_walk:1"}, false, ""},
    {"TextThatIsItsIdInAnotherCase", {}, {}, "same", -1, "", false, {}, {"T_SAME -> same:0"}, false, ""},
};

struct Playing : Simulator, ::testing::WithParamInterface<PlayCase> {};

TEST_P(Playing, WritesTheLogAndOffersTheChoices)
{
    const PlayCase& c = GetParam();
    Load(kDialogs);
    // Each case plays twice, with no log and with one, and both passes must give the same choices,
    // flag and infos. InfoSet and ConditionSet are reset each pass because a play changes InfoSet.
    for (bool withLog : {false, true}) {
        RecordingLog recorded;
        m.ConditionSet = c.conditions;
        m.InfoSet = c.infos;
        TChoiceList choices;
        bool breakDialog = false;
        const TCurrentPhrase current(c.dialog, c.phrase);
        m.PlayPhrase(&current, c.npcName, withLog ? &recorded : nullptr, choices, c.npcFirst, breakDialog);

        SCOPED_TRACE(withLog ? "with a log" : "without a log");
        EXPECT_EQ(recorded.lines, withLog ? c.log : Lines{});
        EXPECT_EQ(Offered(choices), c.choices);
        EXPECT_EQ(breakDialog, c.breakDialog);
        EXPECT_EQ(Joined(m.InfoSet), c.infosAfter);
    }
}

// The case name becomes the test's name, so it must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(Dialogs, Playing, ::testing::ValuesIn(kPlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Simulator, PlayPhraseOnlyAddsToChoicesAndNeverClearsTheBreakFlag)
{
    Load(kDialogs);
    TChoiceList choices;
    choices.push_back(TChoice{"old", std::make_unique<TCurrentPhrase>("x", 1)});
    bool breakDialog = true;
    const TCurrentPhrase current("greet", -1);
    m.PlayPhrase(&current, "", nullptr, choices, false, breakDialog);
    m.PlayPhrase(nullptr, "", nullptr, choices, false, breakDialog);
    // The earlier choice stays first, breakDialog stays true though nothing breaks, and a null
    // current phrase adds nothing.
    EXPECT_EQ(Offered(choices), (Lines{"old -> x:1", W("Привет (t_hello)") + " -> greet:0"}));
    EXPECT_TRUE(breakDialog);
}

// ------------------------------------------------------------------ whole conversations

const char* const kBarman = R"(<xml>
<specific_character id="barman"><name>npc_barman</name>
  <start_dialog>bar_start</start_dialog><actor_dialog>bar_news</actor_dialog><actor_dialog>bar_secret</actor_dialog>
  <actor_dialog>bar_gone</actor_dialog><actor_dialog>bar_bad</actor_dialog>
</specific_character>
</xml>
)";
// Phrase 3 comes before phrase 2 in the file, and the cases still reach it by id. The break action
// is written in lower case and still ends the conversation. bar_gone, named in the profile, has no
// dialog here. bar_bad's only phrase fails its precondition each time the menu is collected.
const char* const kBarDialogs = R"(<game_dialogs>
<dialog id="bar_start"><dont_has_info>angry</dont_has_info><phrase_list>
  <phrase id="0"><text>hi</text><next>1</next><next>2</next></phrase>
  <phrase id="1"><text>job</text><next>3</next></phrase>
  <phrase id="3"><text>ok</text></phrase>
  <phrase id="2"><text>bye</text><next>4</next></phrase>
  <phrase id="4"><text>go</text><action>dialogs.break_dialog</action></phrase>
</phrase_list></dialog>
<dialog id="bar_news"><phrase_list>
  <phrase id="0"><text>news</text><next>1</next></phrase>
  <phrase id="1"><text>nothing</text></phrase>
</phrase_list></dialog>
<dialog id="bar_secret"><has_info>trusted</has_info><phrase_list>
  <phrase id="0"><text>secret</text><next>1</next></phrase>
  <phrase id="1"><text>told</text></phrase>
</phrase_list></dialog>
<dialog id="bar_bad"><phrase_list><phrase id="0"><text>bad</text><precondition>never</precondition></phrase></phrase_list></dialog>
</game_dialogs>
)";

struct TalkCase {
    const char* name;
    std::set<std::string> infos;
    std::vector<int> picks;  // the choice taken at each step after the first
    Lines log;               // the whole conversation
    Lines choices;           // offered at the end
    bool breakDialog;
};
void PrintTo(const TalkCase& c, std::ostream* os) { *os << c.name; }


// The barman's opening of bar_start. The error after it is the one bar_bad adds each time the menu
// is offered, reported for the entered dialog as phrase -1.
const Lines kBarman1 = Npc("Бармен (npc_barman)", "hi");
const Lines kBadEntry = Error("Нет условия (precondition) never для фразы -1");

// After job and ok, bar_start has no successors left, so the menu follows. It offers bar_news, but
// not bar_secret, which lacks trusted, not bar_bad, which logs kBadEntry, and not bar_gone. In the
// last case angry shuts bar_start by its dont_has_info and trusted opens bar_secret.
const TalkCase kTalkCases[] = {
    {"StartDialogFirst", {}, {}, Log({kBarman1}), {"job -> bar_start:1", "bye -> bar_start:2"}, false},
    {"EndedStartDialogLeadsToTheMenu", {}, {0},
     Log({kBarman1, Actor("job"), Npc("Бармен (npc_barman)", "ok"), kBadEntry}), {"news -> bar_news:0"}, false},
    {"MenuDialogPlayedThroughOffersTheMenuAgain", {}, {0, 0},
     Log({kBarman1, Actor("job"), Npc("Бармен (npc_barman)", "ok"), kBadEntry, Actor("news"),
          Npc("Бармен (npc_barman)", "nothing"), kBadEntry}),
     {"news -> bar_news:0"}, false},
    {"BreakEndsTheConversation", {}, {1},
     Log({kBarman1, Actor("bye"), Npc("Бармен (npc_barman)", "go"), Action("dialogs.break_dialog"), Sep()}), {},
     true},
    {"NoStartDialogAvailableOffersTheMenuAtOnce", {"angry", "trusted"}, {}, Log({kBadEntry}),
     {"news -> bar_news:0", "secret -> bar_secret:0"}, false},
};

struct Talking : Simulator, ::testing::WithParamInterface<TalkCase> {};

TEST_P(Talking, PlaysTheConversation)
{
    const TalkCase& c = GetParam();
    Load(kBarDialogs, kBarman);
    m.InfoSet = c.infos;
    RecordingLog log;
    TChoiceList choices;
    // The flag starts true, and cases that expect false show that Talk clears it, unlike
    // PlayPhrase.
    bool breakDialog = true;
    // The available dialogs are collected before the first Talk.
    m.CollectAvailableDialogs("barman");
    m.Talk("barman", nullptr, &log, choices, breakDialog);
    for (int pick : c.picks) {
        ASSERT_LT(pick, static_cast<int>(choices.size()));
        m.Talk("barman", choices[pick].Phrase.get(), &log, choices, breakDialog);
    }
    EXPECT_EQ(log.lines, c.log);
    EXPECT_EQ(Offered(choices), c.choices);
    EXPECT_EQ(breakDialog, c.breakDialog);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Talking, ::testing::ValuesIn(kTalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Simulator, TalkWithAnUnknownCharacterDoesNothing)
{
    Load(kBarDialogs, kBarman);
    RecordingLog log;
    TChoiceList choices;
    bool breakDialog = true;
    m.Talk("nobody", nullptr, &log, choices, breakDialog);
    // For an unknown character the flag is left as it was and nothing is logged.
    EXPECT_TRUE(breakDialog);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Simulator, DuplicateDialogIdPlaysTheLastOne)
{
    m.LoadDialogFile(dir.WriteLines("d1.xml", R"(<d><dialog id="dup"><phrase_list>
        <phrase id="0"><text>old</text><next>1</next></phrase><phrase id="1"><text>answer_old</text></phrase>
        </phrase_list></dialog></d>)"), "");
    m.LoadDialogFile(dir.WriteLines("d2.xml", R"(<d><dialog id="dup"><phrase_list>
        <phrase id="0"><text>new</text><next>1</next></phrase><phrase id="1"><text>answer_new</text></phrase>
        </phrase_list></dialog></d>)"), "");
    m.LoadProfileFile(dir.WriteLines("p.xml", "<x><specific_character id=\"c\"><actor_dialog>dup</actor_dialog>"
                                              "</specific_character></x>"), "");
    m.LinkDialogs();
    // The second file's dialog, at index 1, is the one every lookup finds and the one linked to
    // the character.
    EXPECT_EQ(m.FindDialog("dup"), m.GetDialog(1));
    EXPECT_EQ(m.GetDialogByID("dup"), m.GetDialog(1));
    EXPECT_EQ(m.FindCharacter("c")->GetDialog(0), m.GetDialog(1));

    RecordingLog log;
    TChoiceList choices;
    bool breakDialog = false;
    m.CollectAvailableDialogs("c");
    m.Talk("c", nullptr, &log, choices, breakDialog);
    ASSERT_EQ(Offered(choices), (Lines{"new -> dup:0"}));
    m.Talk("c", choices[0].Phrase.get(), &log, choices, breakDialog);
    EXPECT_EQ(log.lines, Log({Actor("new"), Npc("Непись", "answer_new")}));
    // The reply has no successors, so the menu offers dup again.
    EXPECT_EQ(Offered(choices), (Lines{"new -> dup:0"}));
}

// ------------------------------------------------------------------ a long chain

TEST_F(Simulator, ChainOfOneHundredThousandPhrasesPlaysThrough)
{
    // Phrases 0 to 99997 say nothing and lead to the next; 99998 is the
    // character's line, 99999 the reply, then back to 0. Written last to first.
    constexpr int kCount = 100000;
    std::string xml = "<game_dialogs><dialog id=\"chain\"><phrase_list>\n";
    // The phrases are written from the last id to the first, so file order is the reverse of id
    // order.
    for (int id = kCount - 1; id >= 0; --id) {
        xml += "<phrase id=\"" + std::to_string(id) + "\">";
        // Phrase 99998 leads both to the reply 99999 and back to 0.
        if (id == kCount - 2)
            xml += "<text>npc_end</text><next>" + std::to_string(kCount - 1) + "</next><next>0</next>";
        else if (id == kCount - 1)
            xml += "<text>reply_end</text>";
        else
            xml += "<next>" + std::to_string(id + 1) + "</next>";
        xml += "</phrase>\n";
    }
    xml += "</phrase_list></dialog></game_dialogs>\n";
    m.LoadDialogFile(dir.WriteBytes("chain.xml", xml), "");
    const TDialog* chain = m.FindDialog("chain");
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->PhraseCount(), kCount);
    // All 100000 phrases load, and GetPhrase(0) is the phrase with id 0 although it is written
    // last.
    EXPECT_EQ(chain->GetPhrase(0)->ID, 0);

    RecordingLog log;
    TChoiceList choices;
    bool breakDialog = false;
    const TCurrentPhrase start("chain", -1);
    // Entering from -1 passes 99998 silent phrases to reach npc_end. Its successor 0 leads back to
    // the start and is reported as a loop at 0, while 99999 is offered.
    m.PlayPhrase(&start, "", &log, choices, false, breakDialog);
    EXPECT_EQ(log.lines, Log({Npc("Непись", "npc_end"), Error(Loop(0))}));
    EXPECT_EQ(Offered(choices), (Lines{"reply_end -> chain:99999"}));
}

}  // namespace

/*
 * Tests for TDialogContainer: loading dialog and character-profile XML named by a system.ltx
 * config, linking characters to dialogs, reloading single entries, and tracking condition and info
 * sets. Each test writes files into a TempFolder under config/. Load then sets the base path and
 * calls LoadFromConfig, recording every file the container reports through OnLoadFile. Characters
 * and Dialogs flatten the loaded model into short strings, so each row of kLoadCases can state a
 * whole load result. The later fixtures reuse Load, then edit files on disk to exercise reloads,
 * or query the two string sets.
 */
#include "model/class_dialogs.h"

#include "common/TempFolder.h"
#include "platform/winPath.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Reduces a path to its file name without the last extension, so ".../config/gameplay/d1.xml"
// gives "d1". This lets expected strings name files without the temp folder. With no dot, rfind
// returns npos and substr keeps the whole name.
std::string Stem(const std::string& path)
{
    std::string name(NameOfPath(path));
    return name.substr(0, name.rfind('.'));
}

// "<id>=<entry>@<file of its dialog>,...  start:<ids>" per character, "; " between.
std::string Characters(const TDialogContainer& m)
{
    std::string out;
    for (int i = 0; i < m.CharacterCount(); ++i) {
        const TCharacter* c = m.GetCharacter(i);
        // The separator goes before every character except the first. The "=" is written even for
        // an empty id, which is why a nameless character prints as "= start:".
        out += (i ? "; " : "") + c->ID + "=";
        // Each listed id is paired with the stem of the file its resolved dialog came from. A slot
        // whose GetDialog is null prints "@-", so an unresolved link stays visible instead of
        // vanishing.
        for (int k = 0; k < c->DialogCount(); ++k)
            out += (k ? "," : "") + c->Dialogs[k].ID +
                   (c->GetDialog(k) ? "@" + Stem(c->GetDialog(k)->FileName) : std::string("@-"));
        out += " start:";
        bool first = true;
        // std::exchange returns the old flag and clears it, so a comma precedes every start dialog
        // but the first.
        for (const std::string& s : c->StartDialogs)
            out += (std::exchange(first, false) ? "" : ",") + s;
    }
    return out;
}

// "<id>@<file>:<phrase ids in order>" per dialog, "; " between.
std::string Dialogs(const TDialogContainer& m)
{
    std::string out;
    for (int i = 0; i < m.DialogCount(); ++i) {
        const TDialog* d = m.GetDialog(i);
        out += (i ? "; " : "") + d->ID + "@" + Stem(d->FileName) + ":";
        // Phrase ids print in stored order, not sorted, so the tests can check where the loader
        // places each phrase.
        for (int k = 0; k < d->PhraseCount(); ++k)
            out += (k ? "," : "") + std::to_string(d->GetPhrase(k)->ID);
    }
    return out;
}

std::string Wrap(const char* root, const std::string& body)
{
    // Builds a whole document: an XML declaration with windows-1251 encoding, then the body inside
    // the named root element.
    return "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<" + std::string(root) + ">\n" + body + "</" + root +
           ">\n";
}
std::string DialogFile(const std::string& body) { return Wrap("game_dialogs", body); }
std::string ProfileFile(const std::string& body) { return Wrap("xml", body); }
// A dialog whose phrases are the given ids, each with a text.
std::string Dlg(const std::string& id, std::initializer_list<int> phrases = {0})
{
    std::string s = "<dialog id=\"" + id + "\"><phrase_list>";
    // Each phrase gets the text "t<id>". The default {0} yields one phrase 0, and {} yields a
    // phrase_list with no phrases.
    for (int p : phrases)
        s += "<phrase id=\"" + std::to_string(p) + "\"><text>t" + std::to_string(p) + "</text></phrase>";
    return s + "</phrase_list></dialog>\n";
}
std::string Chr(const std::string& id, const std::string& children = "")
{
    // A name element always comes first, and any children such as actor_dialog or start_dialog
    // follow it.
    return "<specific_character id=\"" + id + "\"><name>n_" + id + "</name>" + children + "</specific_character>\n";
}

// Names dialog files d1 and d2 and profile file p1. The cases show these resolve to
// gameplay/<name>.xml under the base path. Most tests never write d2, so loading must go on with
// it absent.
const char* const kSystem = "[dialogs]\nfiles = d1, d2\n[profiles]\nfiles = p1\n";

struct LoadCase {
    const char* name;
    Files files;  // under config/, "system.ltx" defaults to kSystem
    // Expected Characters(m) output for the row.
    const char* characters;
    // Expected Dialogs(m) output for the row.
    const char* dialogs;
};
// gtest finds this by argument lookup and prints a failing row by its name instead of its raw
// bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }


// From the first row: start dialogs a then b come out as b,a, ahead of the actor dialogs c,d. So
// each start dialog goes before those already linked, while actor dialogs keep file order. In
// IdSubstringGoesToTheFirstCharacterOnly, guard_trader_talk contains both "trader" and "guard" but
// links only to trader, the earlier character. The empty-id character gets nothing. Trader_x stays
// unlinked, so the match is case-sensitive, and listed_trader stays with guard, which listed it.
const LoadCase kLoadCases[] = {
    {"StartAndActorDialogsInOrder",
     {{"gameplay/d1.xml", DialogFile(Dlg("a") + Dlg("b") + Dlg("c") + Dlg("d"))},
      {"gameplay/p1.xml", ProfileFile(Chr("x", "<actor_dialog>c</actor_dialog><start_dialog>a</start_dialog>"
                                               "<start_dialog>b</start_dialog><actor_dialog>d</actor_dialog>"
                                               "<start_dialog>B</start_dialog>"))}},
     "x=b@d1,a@d1,c@d1,d@d1 start:a,b",
     "a@d1:0; b@d1:0; c@d1:0; d@d1:0"},
    {"DerivedStartDialogAnyCase",
     {{"gameplay/d1.xml", DialogFile(Dlg("X_Start_Dialog") + Dlg("talk"))},
      {"gameplay/p1.xml", ProfileFile(Chr("x", "<actor_dialog>talk</actor_dialog>"))}},
     "x=X_Start_Dialog@d1,talk@d1 start:X_Start_Dialog",
     "X_Start_Dialog@d1:0; talk@d1:0"},
    {"DerivedStartDialogAlreadyListedStaysWhereItWas",
     {{"gameplay/d1.xml", DialogFile(Dlg("x_start_dialog") + Dlg("talk"))},
      {"gameplay/p1.xml", ProfileFile(Chr("x", "<actor_dialog>talk</actor_dialog>"
                                               "<actor_dialog>x_start_dialog</actor_dialog>"))}},
     "x=talk@d1,x_start_dialog@d1 start:",
     "x_start_dialog@d1:0; talk@d1:0"},
    {"IdSubstringGoesToTheFirstCharacterOnly",
     {{"gameplay/d1.xml", DialogFile(Dlg("guard_trader_talk") + Dlg("listed_trader") + Dlg("Trader_x"))},
      {"gameplay/p1.xml", ProfileFile(Chr("") + Chr("trader") + Chr("guard", "<actor_dialog>listed_trader</actor_dialog>"))}},
     "= start:; trader=guard_trader_talk@d1 start:; guard=listed_trader@d1 start:",
     "guard_trader_talk@d1:0; listed_trader@d1:0; Trader_x@d1:0"},
    {"UnknownIdsAndDialogsWithoutPhrasesAreDropped",
     {{"gameplay/d1.xml", DialogFile(Dlg("empty", {}) + Dlg("ok") +
                                     "<dialog><phrase_list><phrase id=\"0\"/></phrase_list></dialog>\n"
                                     "<dialog id=\"no_list\"/>\n<other id=\"ok2\"><phrase_list/></other>\n")},
      {"gameplay/p1.xml", ProfileFile(Chr("x", "<actor_dialog>empty</actor_dialog><actor_dialog>nothing</actor_dialog>"
                                               "<actor_dialog>OK</actor_dialog><actor_dialog>ok</actor_dialog>"
                                               "<start_dialog>gone</start_dialog>") +
                                      "<specific_character><name>no id</name></specific_character>\n")}},
     "x=ok@d1 start:gone",
     "empty@d1:; ok@d1:0"},
    {"PhraseZeroFirstAndBadIdsSkipped",
     {{"gameplay/d1.xml",
       DialogFile("<dialog id=\"p\"><phrase_list>"
                  "<phrase id=\"2\"/><phrase id=\"0\"><text>first</text></phrase><phrase id=\"-1\"/>"
                  "<phrase id=\"abc\"/><phrase id=\"\"/><phrase id=\" 3 \"/><phrase/><other id=\"4\"/>"
                  "<phrase id=\"0\"><text>second</text></phrase><phrase id=\"2\"/>"
                  "</phrase_list></dialog>\n")},
      {"gameplay/p1.xml", ProfileFile(Chr("zz"))}},
     "zz= start:",
     "p@d1:0,0,2,3,2"},
    {"Includes",
     {{"gameplay/d1.xml", DialogFile("#include \"gameplay\\i1.xml\"\n" + Dlg("own") +
                                     "#include gameplay\\I2.XML   \n"
                                     "#include\"gameplay\\i3.xml\"\n"
                                     "#includegameplay\\i4.xml\n"
                                     "#include \"gameplay\\wrapped.xml\"\n"
                                     "#include \"gameplay\\missing.xml\"\n#include \"x\"\n#include\n")},
      {"gameplay/i1.xml", Dlg("i1") + "#include \"gameplay\\i5.xml\"\n" + Dlg("i1b")},
      {"gameplay/i2.xml", Dlg("i2")},
      {"gameplay/i3.xml", Dlg("i3")},
      {"gameplay/i4.xml", Dlg("i4")},
      {"gameplay/i5.xml", Dlg("i5")},
      {"gameplay/wrapped.xml", DialogFile(Dlg("w"))},
      {"gameplay/p1.xml", ProfileFile(Chr("zz") + "#include \"gameplay\\p2.xml\"")},
      {"gameplay/p2.xml", Chr("yy") + Chr("vv", "<actor_dialog>w</actor_dialog>")}},
     "zz= start:; yy= start:; vv= start:",
     "own@d1:0; i1@i1:0; i1b@i1:0; i2@i2:0; i3@i3:0; i4@i4:0"},
    {"IncludeInTheRootsOwnTextAndOneFormedByTakingAnotherOut",
     {{"gameplay/d1.xml", DialogFile("#inc#include \"gameplay\\i1.xml\"lude \"gameplay\\i2.xml\"")},
      {"gameplay/i1.xml", Dlg("i1")},
      {"gameplay/i2.xml", Dlg("i2")}},
     "",
     "i1@i1:0; i2@i2:0"},
    {"SystemLtxSections",
     {{"system.ltx", "[misc]\nfiles = d2\n  [Dialogs] ; the list\nfiles = D1, b ; note,, d2\nab=x\n[dialogs]\n"
                     "a=d1\n[other]\nfiles = d2\n[profiles]\np1\n"},
      {"gameplay/d1.xml", DialogFile(Dlg("one"))},
      {"gameplay/d2.xml", DialogFile(Dlg("two"))},
      {"gameplay/b.xml", DialogFile(Dlg("bee"))},
      {"gameplay/x.xml", DialogFile(Dlg("ex"))},
      {"gameplay/a=d1.xml", DialogFile(Dlg("whole"))},
      {"gameplay/p1.xml", ProfileFile(Chr("one"))}},
     "one=one@d1 start:",
     "one@d1:0; two@d2:0; ex@x:0; whole@a=d1:0"},
    {"DuplicateIdsBindTheLastEverywhere",
     {{"gameplay/d1.xml", DialogFile(Dlg("dup", {0}) + Dlg("x_start_dialog") + Dlg("sub_dup2"))},
      {"gameplay/d2.xml", DialogFile(Dlg("dup", {0, 1}) + Dlg("X_START_DIALOG") + Dlg("sub_dup2", {0, 2}))},
      {"gameplay/p1.xml", ProfileFile(Chr("x", "<actor_dialog>dup</actor_dialog>") + Chr("sub"))}},
     "x=X_START_DIALOG@d2,dup@d2 start:X_START_DIALOG; sub=sub_dup2@d2 start:",
     "dup@d1:0; x_start_dialog@d1:0; sub_dup2@d1:0; dup@d2:0,1; X_START_DIALOG@d2:0; sub_dup2@d2:0,2"},
};

// Every test gets a fresh temp folder, container and record of reported files.
struct Loading : ::testing::TestWithParam<LoadCase> {
    TempFolder dir;
    TDialogContainer m;
    // Stems of the files passed to OnLoadFile, in the order they were reported.
    std::vector<std::string> loaded;

    void Load(const Files& files)
    {
        // system.ltx is written from kSystem only when the row gives none, so SystemLtxSections
        // can replace the default.
        bool hasSystem = false;
        for (const auto& [name, text] : files) {
            dir.WriteLines("config/" + name, text);
            hasSystem |= name == "system.ltx";
        }
        if (!hasSystem)
            dir.WriteLines("config/system.ltx", kSystem);
        // The callback is set before loading, so every file reported during LoadFromConfig is
        // recorded.
        m.OnLoadFile = [this](TDialogContainer* sender, const std::string& name) {
            // The sender must be this container.
            EXPECT_EQ(sender, &m);
            loaded.push_back(Stem(name));
        };
        // Must precede LoadFromConfig, since config entries and #include paths such as
        // gameplay\i1.xml resolve against this base. FieldsAsWritten checks that FileName becomes
        // dir + "config/gameplay/p1.xml".
        m.SetBasePath(dir.Path() + "config");
        m.LoadFromConfig(dir.Path() + "config/system.ltx");
    }
};

// In PhraseZeroFirstAndBadIdsSkipped, phrases 2, 0, -1, abc, "", " 3 ", none, 0, 2 yield
// 0,0,2,3,2. Both phrase-0 entries move to the front. Negative, non-numeric, empty and missing ids
// are dropped, " 3 " is read as 3, and the repeated 2 is kept.
TEST_P(Loading, ReadsAndLinks)
{
    Load(GetParam().files);
    // DerivedStartDialogAnyCase links a dialog named x_start_dialog in any letter case to
    // character x, first and as a start dialog. If x already lists it as an actor dialog, it stays
    // where it was and is not added to start. In DuplicateIdsBindTheLastEverywhere, the copy read
    // last, from d2, wins both the plain and the derived link.
    EXPECT_EQ(Characters(m), GetParam().characters);
    // In the Includes row, the included dialogs come after d1's own dialog. Unquoted, unspaced and
    // upper-case include paths all resolve, but the nested i5, the file with its own root element,
    // and the missing or malformed includes add nothing. The next row shows that removing an
    // include from the text can form another one, which is then read as well.
    EXPECT_EQ(Dialogs(m), GetParam().dialogs);
}

// The test names come from LoadCase::name, so a failure reads as
// Dialogs/Loading.ReadsAndLinks/<name>.
INSTANTIATE_TEST_SUITE_P(Dialogs, Loading, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ details of one load

struct DialogModel : Loading {};

TEST_F(DialogModel, FieldsAsWritten)
{
    // The dialog id keeps its spaces, and the second character name is ignored.
    Load({{"gameplay/d1.xml",
           DialogFile("<dialog id=\" sp \"><precondition>first</precondition><precondition>second</precondition>"
                      "<has_info>h</has_info><has_info></has_info><dont_has_info> d </dont_has_info>"
                      "<phrase_list><phrase id=\"0\"><text> t0 </text><next> 1 </next><next>x</next><next>-2</next>"
                      "<next>1</next><precondition>p</precondition><precondition></precondition>"
                      "<give_info>g</give_info><disable_info>off</disable_info><has_info>hi</has_info>"
                      "<dont_has_info>no</dont_has_info><action>act</action><action>act</action>"
                      "</phrase></phrase_list></dialog>\n")},
          {"gameplay/p1.xml", ProfileFile("<specific_character id=\"c\"><name> N </name><icon>ui_npc_1</icon>"
                                          "<bio>b</bio><class>cl</class><community>army</community>"
                                          "<name>second</name></specific_character>\n")}});
    const TDialog* d = m.FindDialog(" sp ");
    ASSERT_NE(d, nullptr);
    // Only the first dialog-level precondition is kept, while has_info keeps both entries,
    // including the empty one.
    EXPECT_EQ(d->Preconditions, (std::vector<std::string>{"first"}));
    EXPECT_EQ(d->HasInfos, (std::vector<std::string>{"h", ""}));
    EXPECT_EQ(d->DontHasInfos, (std::vector<std::string>{" d "}));
    const TPhrase* p = d->FindPhrase(0);
    ASSERT_NE(p, nullptr);
    // Phrase text is trimmed, unlike the dialog id, its dont_has_info and the character name.
    EXPECT_EQ(p->Text, "t0");
    // " 1 " parses as 1, "x" and "-2" are dropped, and the repeated 1 is kept, giving two ids.
    ASSERT_EQ(p->NextIDs.Count(), 2);
    EXPECT_EQ(p->NextIDs[0], 1);
    EXPECT_EQ(p->NextIDs[1], 1);
    // At phrase level an empty precondition is dropped.
    EXPECT_EQ(p->Preconditions, (std::vector<std::string>{"p"}));
    EXPECT_EQ(p->GiveInfos, (std::vector<std::string>{"g"}));
    EXPECT_EQ(p->DisableInfos, (std::vector<std::string>{"off"}));
    EXPECT_EQ(p->HasInfos, (std::vector<std::string>{"hi"}));
    EXPECT_EQ(p->DontHasInfos, (std::vector<std::string>{"no"}));
    // Repeated actions are not collapsed.
    EXPECT_EQ(p->Actions, (std::vector<std::string>{"act", "act"}));

    const TCharacter* c = m.FindCharacter("c");
    ASSERT_NE(c, nullptr);
    // The name is stored untrimmed, and the first name element wins.
    EXPECT_EQ(c->Name, " N ");
    EXPECT_EQ(c->Icon, "ui_npc_1");
    EXPECT_EQ(c->Bio, "b");
    EXPECT_EQ(c->Class, "cl");
    EXPECT_EQ(c->Community, "army");
    EXPECT_EQ(c->FileName, dir.Path() + "config/gameplay/p1.xml");
    // Character lookup is case-sensitive.
    EXPECT_EQ(m.FindCharacter("C"), nullptr);
    // Only files actually read are reported, in config order; d2 is named in kSystem but never
    // written.
    EXPECT_EQ(loaded, (std::vector<std::string>{"d1", "p1"}));  // d2 is missing
}

TEST_F(DialogModel, TwoPhrasesOfIdZeroTheLaterFirst)
{
    Load({{"gameplay/d1.xml", DialogFile("<dialog id=\"z\"><phrase_list><phrase id=\"0\"><text>a</text></phrase>"
                                         "<phrase id=\"0\"><text>b</text></phrase></phrase_list></dialog>")}});
    // Of two phrases with id 0, lookup finds the later one, matching the reordering seen in the
    // load cases.
    EXPECT_EQ(m.FindDialog("z")->FindPhrase(0)->Text, "b");
}

TEST_F(DialogModel, IncludesAreListedOnlyAsRead)
{
    Load({{"gameplay/d1.xml", DialogFile("#include \"gameplay\\i.xml\"")}, {"gameplay/i.xml", Dlg("i")}});
    // A file read through #include is not reported separately.
    EXPECT_EQ(loaded, (std::vector<std::string>{"d1"}));
    // A dialog's FileName is the included file it came from, not the file that included it.
    EXPECT_EQ(m.FindDialog("i")->FileName, dir.Path() + "config/gameplay/i.xml");
}

TEST_F(DialogModel, MissingSystemLtxLeavesTheModelEmpty)
{
    // No Load is called here. The info set before loading shows that even a failed config load
    // clears earlier state.
    m.SetInfo("kept", true);
    m.LoadFromConfig(dir.Path() + "none/system.ltx");
    EXPECT_EQ(m.DialogCount(), 0);
    EXPECT_TRUE(m.InfoSet.empty());
}

TEST_F(DialogModel, BrokenXmlGivesWhatWasRead)
{
    Load({{"gameplay/d1.xml", DialogFile(Dlg("before")) + "<dialog id=\"after\"><phrase_list><phrase id=\"0\">"},
          {"gameplay/d2.xml", "<<<&&& not xml at all"},
          {"gameplay/p1.xml", ""}});
    // Dialogs parsed before the truncation survive. The unparsable d2 and the empty p1 add
    // nothing, and no exception reaches the test.
    EXPECT_EQ(Dialogs(m), "before@d1:0");
}

TEST_F(DialogModel, SetBasePathEndsInASeparator)
{
    for (const char* path : {"c:\\game\\config", "c:\\game\\config\\", "/game/config/"}) {
        m.SetBasePath(path);
        // A separator is added when missing and not doubled when present.
        EXPECT_TRUE(m.BasePath().back() == '\\' || m.BasePath().back() == '/') << path;
        // The given path is kept unchanged as the prefix.
        EXPECT_EQ(m.BasePath().find(std::string(path)), 0u);
    }
    m.SetBasePath("c:\\game\\config");
    // A backslash path gets a backslash appended.
    EXPECT_EQ(m.BasePath(), "c:\\game\\config\\");
}

// ------------------------------------------------------------------ reloads

TEST_F(DialogModel, ReloadDialogRereadsInPlace)
{
    Load({{"gameplay/d1.xml", DialogFile(Dlg("r", {0}) + Dlg("other"))},
          {"gameplay/p1.xml", ProfileFile(Chr("c", "<actor_dialog>r</actor_dialog>"))}});
    // The pointer is taken before the reload, to check object identity afterwards.
    TDialog* r = m.FindDialog("r");
    dir.WriteLines("config/gameplay/d1.xml", DialogFile(Dlg("r", {0, 5}) + Dlg("new")));
    loaded.clear();
    // The file now gives r a phrase 5, drops other and adds new.
    m.ReloadDialogAndLink("r");
    // The same object is updated in place, so pointers held by characters stay valid.
    EXPECT_EQ(m.FindDialog("r"), r);
    EXPECT_EQ(Dialogs(m), "r@d1:0,5; other@d1:0");
    // Only d1 is reread for the one dialog.
    EXPECT_EQ(loaded, (std::vector<std::string>{"d1"}));
    // An id that was never loaded returns false.
    EXPECT_FALSE(m.ReloadDialog("unknown"));
    // Character c still resolves to the updated object.
    EXPECT_EQ(m.FindCharacter("c")->GetDialog(0), r);
}

TEST_F(DialogModel, ReloadDuplicateTakesTheLastElement)
{
    Load({{"gameplay/d1.xml", DialogFile(Dlg("dup", {0}) + Dlg("dup", {0, 1}))}});
    // The container holds two dialogs with the id dup, and the rewritten file holds two as well.
    dir.WriteLines("config/gameplay/d1.xml", DialogFile(Dlg("dup", {0, 2}) + Dlg("dup", {0, 3})));
    EXPECT_TRUE(m.ReloadDialog("dup"));
    // Only the last container entry is updated, from the last matching element; the first keeps
    // phrase 0 alone.
    EXPECT_EQ(Dialogs(m), "dup@d1:0; dup@d1:0,3");
}

TEST_F(DialogModel, ReloadOfAnEmptyIdAddsNothing)
{
    Load({{"gameplay/d1.xml", DialogFile(Dlg("") + Dlg("b"))}, {"gameplay/p1.xml", ProfileFile(Chr("") + Chr("c"))}});
    // A loaded dialog with the empty id reloads successfully.
    EXPECT_TRUE(m.ReloadDialog(""));
    m.ReloadCharacter("");
    EXPECT_EQ(Dialogs(m), "@d1:0; b@d1:0");
    // Neither reload adds entries.
    EXPECT_EQ(m.CharacterCount(), 2);
}

TEST_F(DialogModel, ReloadCharacterFromItsIncludedFile)
{
    Load({{"gameplay/d1.xml", DialogFile(Dlg("a") + Dlg("b"))},
          {"gameplay/p1.xml", ProfileFile("#include \"gameplay\\inc.xml\"\n")},
          {"gameplay/inc.xml", Chr("c", "<actor_dialog>a</actor_dialog>")}});
    // The included file now gives c a start dialog and adds a character fresh.
    dir.WriteLines("config/gameplay/inc.xml", Chr("c", "<start_dialog>b</start_dialog><actor_dialog>a</actor_dialog>") +
                                                  Chr("fresh"));
    dir.WriteLines("config/gameplay/d1.xml", DialogFile(Dlg("a", {0, 7}) + Dlg("b")));
    TCharacter* c = m.FindCharacter("c");
    m.ReloadCharacter("c");
    // The character object is updated in place.
    EXPECT_EQ(m.FindCharacter("c"), c);
    // Reloading one character never adds others from the same file.
    EXPECT_EQ(m.FindCharacter("fresh"), nullptr);
    // Start dialog b is placed before the existing actor dialog a.
    EXPECT_EQ(Characters(m), "c=b@d1,a@d1 start:b");
    EXPECT_EQ(Dialogs(m), "a@d1:0,7; b@d1:0");  // its dialogs were re-read too
}

// ------------------------------------------------------------------ the two sets

TEST_F(DialogModel, SetsAndDialogRequirements)
{
    Load({{"gameplay/d1.xml",
           DialogFile("<dialog id=\"q\"><precondition>c_dialog</precondition><has_info>i_has</has_info>"
                      "<dont_has_info>i_not</dont_has_info><phrase_list>"
                      "<phrase id=\"0\"><precondition>c_b</precondition><precondition>C_a</precondition>"
                      "<give_info>i_give</give_info><disable_info>i_off</disable_info></phrase>"
                      "<phrase id=\"1\"><has_info>i_has</has_info><dont_has_info>i_p</dont_has_info></phrase>"
                      "</phrase_list></dialog>")}});
    std::vector<std::string> conditions{"zz", "c_b"};
    // Existing entries are merged with the new ones.
    m.GetDialogConditions("q", conditions);
    // The result is sorted and deduplicated by byte order, so "C_a" precedes "c_b". Dialog and
    // phrase preconditions are merged.
    EXPECT_EQ(conditions, (std::vector<std::string>{"C_a", "c_b", "c_dialog", "zz"}));
    std::vector<std::string> infos;
    m.GetDialogInfos("q", infos);
    // has_info, dont_has_info and give_info entries are gathered, and the repeated i_has appears
    // once; disable_info i_off is not among them.
    EXPECT_EQ(infos, (std::vector<std::string>{"i_give", "i_has", "i_not", "i_p"}));
    std::vector<std::string> untouched{"b", "a"};
    // An unknown id leaves the vector as it was, unsorted.
    m.GetDialogInfos("none", untouched);
    EXPECT_EQ(untouched, (std::vector<std::string>{"b", "a"}));

    const TDialog* q = m.FindDialog("q");
    EXPECT_FALSE(m.IsDialogAvailable(q));
    m.SetInfo("i_not", true);
    m.SetInfo("other", true);
    // This sets the dialog's preconditions and has_info entries, removes its dont_has_info entry
    // i_not, and leaves "other" alone.
    m.SetInitialConditions("q");
    EXPECT_EQ(m.ConditionSet, (std::set<std::string>{"c_dialog"}));  // phrase-level ones are not set
    // The info set goes from {i_not, other} to {i_has, other}.
    EXPECT_EQ(m.InfoSet, (std::set<std::string>{"i_has", "other"}));
    EXPECT_TRUE(m.IsDialogAvailable(q));
    // Removing the dialog's precondition makes q unavailable again.
    m.SetCondition("c_dialog", false);
    EXPECT_FALSE(m.HasCondition("c_dialog"));
    EXPECT_FALSE(m.IsDialogAvailable(q));
    // Info lookup is case-sensitive.
    EXPECT_FALSE(m.HasInfo("I_HAS"));
    // ClearState empties the info set.
    m.ClearState();
    EXPECT_TRUE(m.InfoSet.empty());
}

TEST_F(DialogModel, AvailableDialogsOfACharacter)
{
    Load({{"gameplay/d1.xml", DialogFile(Dlg("open1") + "<dialog id=\"closed\"><has_info>key</has_info><phrase_list>"
                                                        "<phrase id=\"0\"/></phrase_list></dialog>" +
                                         Dlg("open2"))},
          {"gameplay/p1.xml", ProfileFile(Chr("c", "<actor_dialog>open2</actor_dialog><actor_dialog>closed</actor_dialog>"
                                                   "<actor_dialog>open1</actor_dialog>"))}});
    // Reads Available afresh on each call, so every check sees the latest collection.
    auto ids = [&] {
        std::string s;
        for (const TDialog* d : m.Available())
            s += d->ID + " ";
        return s;
    };
    m.CollectAvailableDialogs("c");
    // Order follows the character's list, and closed is left out while its has_info key is unset.
    EXPECT_EQ(ids(), "open2 open1 ");
    m.SetInfo("key", true);
    m.CollectAvailableDialogs("c");
    // After key is set, closed appears in its listed place.
    EXPECT_EQ(ids(), "open2 closed open1 ");
    // An unknown character leaves the collection empty, discarding the previous result.
    m.CollectAvailableDialogs("nobody");
    EXPECT_EQ(ids(), "");
}

}  // namespace

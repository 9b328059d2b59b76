/*
 * Loads ".ltx" files into a TVrnkContainer, edits sections through their items, saves, and checks
 * the exact bytes on disk and the line numbers the model records for the next save. The Saving
 * fixture holds one temporary folder, one container and the path of the file loaded last, which
 * Bytes reads back. Files written with WriteLines are compared against texts passed through Crlf,
 * while WriteBytes keeps bytes as given. ShiftingLines runs ShiftLines on recorded lines with
 * several file name spellings, and SaveRoundTrip edits a copy of the sample folder in both
 * line-end styles.
 */
#include "model/typ_vrnkContainer.h"

#include "common/TempFolder.h"
#include "model/typ_vrnkItemSpecial.h"
#include "support/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb". A CR already there would be doubled, so
// callers pass LF-only text.
std::string Crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Every test body shares this container, so a later Load adds its file to sections already loaded.
struct Saving : ::testing::Test {
    TempFolder dir;
    TVrnkContainer c;
    std::string file;

    // Also points `file` at the new file, so Bytes and the .bak checks follow the most recent
    // Load.
    void Load(const std::string& text, const std::string& name = "a.ltx")
    {
        file = dir.WriteLines(name, text);
        c.LoadFile(file);
    }
    std::string Bytes() const { return TempFolder::ReadBytes(file); }
    // Dereferences the lookup directly, so the section must exist.
    TVRNKItemBase& S(const char* name) { return *c.FindItem(name); }
};

TEST_F(Saving, ChangedLinesKeepTheirSpacingAndComments)
{
    Load("[w]\n"
         "hit_power   =  0.5 ; old\n"
         "cost=100\n"
         "  indented = 1\n"
         "empty = x\n"
         "bare\n"
         "note = 1\n");
    // Each edit covers one line form: wide spacing with a comment, no spaces, indentation, a value
    // emptied, a bare name gaining "=", and a comment alone.
    S("w").SetValue("hit_power", "0.7");
    S("w").SetValue("cost", "200");
    S("w").SetValue("indented", "2");
    S("w").SetValue("empty", "");
    S("w").SetValue("bare", "now");
    S("w").SetComment("note", "\xED\xEE\xE2\xFB\xE9");  // a Windows-1251 comment
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[w]\n"
                            "hit_power   =  0.7 ; old\n"
                            "cost=200\n"
                            "  indented = 2\n"
                            "empty = \n"
                            "bare = now\n"
                            "note = 1  ; \xED\xEE\xE2\xFB\xE9\n"));
    // After the save the written values become the originals, so nothing counts as modified.
    EXPECT_FALSE(c.IsModified());
    EXPECT_EQ(S("w").GetOriginalValue("hit_power"), "0.7");
}

// A comment changed is written though the value comes back to the one in
// the file, in the same post (the comment set first, as the grid does) or by
// a revert later; a save leaves nothing to write after it.
TEST_F(Saving, ACommentIsWrittenWhateverTheValueComesBackTo)
{
    // Two orders end with the value equal to the file's: setting the comment first, and reverting
    // after both changes.
    const std::function<void(TVRNKItemBase&)> edits[] = {
        [](TVRNKItemBase& s) {
            s.SetComment("cost", "new");
            s.SetValue("cost", "100");
        },
        [](TVRNKItemBase& s) {
            s.SetValue("cost", "200");
            s.SetComment("cost", "new");
            s.RevertValue("cost");
        },
    };
    for (const auto& edit : edits) {
        Load("[w]\ncost = 100 ; old\n");
        edit(S("w"));
        // The value matches the file, but the changed comment alone keeps the key modified.
        EXPECT_TRUE(S("w").IsValueModified("cost"));
        c.Save();
        EXPECT_EQ(Bytes(), Crlf("[w]\ncost = 100  ; new\n"));
        EXPECT_FALSE(c.IsModified());
        // Going away from the saved value and back clears the flag, since the comment was already
        // written.
        S("w").SetValue("cost", "300");
        S("w").SetValue("cost", "100");
        EXPECT_FALSE(S("w").IsValueModified("cost")) << "saved, the comment counts no more";
    }
}

TEST_F(Saving, NewParametersFollowTheLastOwnParameterInKeyOrder)
{
    Load("[s]\n"             // 1
         "x1 = 1\n"          // 2
         "x2 = 2\n"          // 3
         "\n"                // 4
         "; end of s\n"      // 5
         "[t]\n"             // 6
         "y = 1\n");         // 7
    S("s").SetValue("b", "2");
    S("s").SetValue("a", "");
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[s]\nx1 = 1\nx2 = 2\na\nb = 2\n\n; end of s\n[t]\ny = 1\n"));
    EXPECT_EQ(S("s").GetValueLine("a"), 4);
    EXPECT_EQ(S("s").GetValueLine("b"), 5);
    // The section after it moved down by two.
    EXPECT_EQ(S("t").HeaderLine(), 8);
    EXPECT_EQ(S("t").GetValueLine("y"), 9);
    // A later change of it finds its lines.
    S("t").SetValue("y", "5");
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[s]\nx1 = 1\nx2 = 2\na\nb = 2\n\n; end of s\n[t]\ny = 5\n"));
}

TEST_F(Saving, RemovedParameterLeavesAnEmptyLine)
{
    Load("[s]\na = 1\nb = 2\nc = 3\n[t]\nd = 4\n");
    S("s").DeleteValue("b");
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[s]\na = 1\n\nc = 3\n[t]\nd = 4\n"));
    EXPECT_EQ(S("s").DeletedCount(), 0);
    EXPECT_EQ(S("t").HeaderLine(), 5);
    EXPECT_FALSE(c.IsModified());
}

TEST_F(Saving, NewSectionsAreAppendedWithTheirClassWhenNeeded)
{
    // wpn_base has heirs, and plain has none.
    Load("[wpn_base]\nclass = WP_BASE\ncost = 1\n[plain]\nclass = II_FOOD\nx = 1\n");
    struct Case {
        const char* source;
        const char* name;
        const char* parentsText;
        const char* ownClass;  // nullptr: keep
        const char* expected;
    } cases[] = {
        {"wpn_base", "wpn_x", "wpn_base", nullptr, "\n[wpn_x]:wpn_base\ncost = 5\n"},
        {"plain", "plain_copy", "", nullptr, "\n[plain_copy]\nclass = II_FOOD\nx = 5\n"},
        // A clone with parents whose own class differs keeps it.
        {"wpn_base", "wpn_y", "wpn_base", "WP_OTHER", "\n[wpn_y]:wpn_base\nclass = WP_OTHER\ncost = 5\n"},
    };
    // A section with parents is derived; the last AddNewSection argument, true for a clone, is the
    // negation.
    for (const auto& k : cases) {
        const bool derived = *k.parentsText;
        TVRNKItemBase* made = c.AddNewSection(S(k.source), k.name, k.parentsText, !derived);
        ASSERT_NE(made, nullptr);
        if (k.ownClass)
            made->SectionClass = k.ownClass;
        made->SetValue(derived ? "cost" : "x", "5");
    }
    c.Save();
    // Appended in the container's (name) order.
    EXPECT_EQ(Bytes(), Crlf("[wpn_base]\nclass = WP_BASE\ncost = 1\n[plain]\nclass = II_FOOD\nx = 1\n") +
                           Crlf(cases[1].expected) + Crlf(cases[0].expected) + Crlf(cases[2].expected));
    EXPECT_EQ(S("wpn_x").HeaderLine(), 12);
    EXPECT_FALSE(c.IsModified());

    // Read back, each has its class.
    TVrnkContainer again;
    again.LoadFile(file);
    EXPECT_EQ(again.FindItem("wpn_x")->GetSectionClass(), "WP_BASE");
    EXPECT_EQ(again.FindItem("wpn_y")->GetSectionClass(), "WP_OTHER");
    EXPECT_EQ(again.FindItem("plain_copy")->GetValue("x"), "5");
}

// A clone's own values are written even where they equal what its parents
// give, each once; a derived section is written with its header alone.
TEST_F(Saving, ClonedAndDerivedSectionsAreWrittenWithTheirOwnValuesOnce)
{
    Load("[wpn_base]\nclass = WP_BASE\ncost = 1\nhit = 2\n"
         "[wpn_a]:wpn_base\ncost = 1 ; as the base\nhit = 3\n");
    TVRNKItemBase& a = S("wpn_a");
    // "WPN_A" is refused while wpn_a exists, so names match without regard to letter case. An
    // empty name is also refused, and neither refusal marks the container modified.
    EXPECT_EQ(c.AddNewSection(a, "WPN_A", a.ParentsText, true), nullptr);  // the name is taken
    EXPECT_EQ(c.AddNewSection(a, "", a.ParentsText, true), nullptr);
    EXPECT_FALSE(c.IsModified());

    TVRNKItemBase* clone = c.AddNewSection(a, "wpn_b", a.ParentsText, true);
    TVRNKItemBase* derived = c.AddNewSection(a, "wpn_c", a.Name(), false);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(derived, nullptr);
    ASSERT_EQ(clone->ParentCount(), 1);
    EXPECT_EQ(clone->GetParent(0), &S("wpn_base"));
    ASSERT_EQ(derived->ParentCount(), 1);
    EXPECT_EQ(derived->GetParent(0), &a);
    EXPECT_TRUE(a.HasHeirs);
    EXPECT_FALSE(clone->HasHeirs);
    EXPECT_EQ(derived->ValueCount(), 0);
    EXPECT_EQ(derived->GetValue("hit"), "3");
    EXPECT_EQ(clone->FileName, a.FileName);
    // The clone has the same item type as its source as far as the weapon class goes.
    EXPECT_EQ(dynamic_cast<TVRNKItemWeapon*>(clone) != nullptr, dynamic_cast<TVRNKItemWeapon*>(&a) != nullptr);
    EXPECT_TRUE(c.IsModified());
    EXPECT_EQ(c.FindItem("wpn_b"), clone);

    c.Save();
    const std::string saved = Bytes();
    // The clone repeats each own value once, with the comment rewritten in the two-space form,
    // while the derived section is only a header.
    EXPECT_EQ(saved, Crlf("[wpn_base]\nclass = WP_BASE\ncost = 1\nhit = 2\n"
                          "[wpn_a]:wpn_base\ncost = 1 ; as the base\nhit = 3\n"
                          "\n[wpn_b]:wpn_base\ncost = 1  ; as the base\nhit = 3\n"
                          "\n[wpn_c]:wpn_a\n"));
    EXPECT_FALSE(c.IsModified());
    // A second save with nothing modified leaves the bytes unchanged.
    c.Save();  // nothing is written twice
    EXPECT_EQ(Bytes(), saved);

    TVrnkContainer again;
    again.LoadFile(file);
    EXPECT_EQ(again.FindItem("wpn_b")->GetValue("cost"), "1");
    EXPECT_EQ(again.FindItem("wpn_b")->GetOriginalValue("hit"), "3");
    EXPECT_EQ(again.FindItem("wpn_c")->GetValue("hit"), "3");
    EXPECT_EQ(again.FindItem("wpn_c")->GetSectionClass(), "WP_BASE");
}

TEST_F(Saving, OneWritePerFileAndTheBackupHoldsTheFileBeforeTheSave)
{
    Load("[a]\nx = 1\n[b]\ny = 1\n");
    const std::string before = Bytes();
    // A stale, read-only backup must still be replaced by the bytes as they were before this save.
    dir.WriteBytes("a.ltx.bak", "stale");
    fs::permissions(file + ".bak", fs::perms::owner_read);
    S("a").SetValue("x", "2");
    S("b").SetValue("y", "2");
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[a]\nx = 2\n[b]\ny = 2\n"));
    EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), before);
    // The save goes through a ".tmp" file next to the target, which must be gone afterwards.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(Saving, LinesMovedByAnotherProgramAreFoundAgain)
{
    Load("[a]\nx = 1\ny = 2\n[b]\nz = 3\ngone = 4\n");
    S("a").SetValue("y", "20");
    S("b").SetValue("z", "30");
    S("b").SetValue("gone", "40");
    // "z" is set and then deleted, so the save must blank its line rather than rewrite it.
    S("b").DeleteValue("z");
    S("b").SetValue("w", "5");
    // Meanwhile the file was edited: lines above, a key removed, another added.
    dir.WriteLines("a.ltx", "; new header comment\n\n[a]\nx = 1\nextra = 0\ny = 2\n[b]\nz = 3\n");
    c.Save();
    // "z" blanked where it now stands; "gone" is no longer in the file, so it is
    // inserted like a new parameter right after the header.
    EXPECT_EQ(Bytes(), Crlf("; new header comment\n\n[a]\nx = 1\nextra = 0\ny = 20\n[b]\ngone = 40\nw = 5\n\n"));
    EXPECT_EQ(S("b").HeaderLine(), 7);
    EXPECT_EQ(S("b").GetValueLine("gone"), 8);
    EXPECT_EQ(S("b").GetValueLine("w"), 9);
}

TEST_F(Saving, AFailedWriteChangesNeitherTheFileNorTheModel)
{
    Load("[a]\nx = 1\n");
    std::string other = dir.WriteLines("b.ltx", "[b]\ny = 1\n");
    // Both files sit in one container, so one save has to write two files.
    c.LoadFile(other);
    const std::string before = Bytes();
    S("a").SetValue("x", "2");
    S("a").SetValue("new", "3");
    S("b").SetValue("y", "2");
    // A directory named like the temporary file makes creating it fail regardless of permissions.
    fs::create_directory(file + ".tmp");  // the temporary file cannot be made, even as root
    try {
        c.Save();
        FAIL() << "the save must report the failure";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(fs::exists(file + ".bak"));
    EXPECT_TRUE(S("a").IsModified());
    EXPECT_TRUE(S("a").IsValueModified("x"));
    EXPECT_EQ(S("a").GetValueLine("new"), 0);
    EXPECT_EQ(S("a").GetOriginalValue("x"), "1");

    fs::remove(file + ".tmp");
    // Once the obstacle is gone, the same pending edits are written to both files.
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[a]\nx = 2\nnew = 3\n"));
    EXPECT_EQ(TempFolder::ReadBytes(other), Crlf("[b]\ny = 2\n"));
    EXPECT_FALSE(c.IsModified());
}

TEST_F(Saving, UnchangedLinesSurviveByteForByte)
{
    // Windows-1251 text, tabs, odd spacing, comments, empty lines; LF and CR line ends.
    const std::string original =
        "; \xCA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9\r\n"
        "[a]:base\t; parents\n"
        "\tname\t=\t\xC8\xEC\xFF   ///\xF1\xF2\xE0\xF0\xEE\xE5\r\n"
        "\r\n"
        "x = 1\r"
        "-- dashes\r\n"
        "last = 1";
    // Written with WriteBytes so the mix of CR LF, a lone CR, a lone LF and the missing final line
    // end reach the loader unchanged.
    file = dir.WriteBytes("a.ltx", original);
    c.LoadFile(file);
    S("a").SetValue("x", "2");
    c.Save();
    std::string expected = original;
    // Only the edited text changes; the lone CR ending that line stays.
    expected.replace(expected.find("x = 1"), 5, "x = 2");
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(Saving, TraderListsWriteBareNames)
{
    file = dir.WriteLines("misc/trade_a.ltx", "[trader]\nbuy_condition = list\n[list]\nwpn = 1, 2\n");
    dir.WriteLines("items.ltx", "[medkit]\nclass = II_MEDKI\n");
    // The items file is loaded first so that "medkit" exists as a section to add to the traders.
    c.LoadFile(dir.Path() + "items.ltx");
    c.LoadTradeFile(file);
    c.AddToTraders(c.FindItem("medkit"));
    c.FindItem("list")->SetValue("wpn", "");
    c.Save();
    EXPECT_EQ(Bytes(), Crlf("[trader]\nbuy_condition = list\n[list]\nwpn\nmedkit\n"));
}

// --- moving recorded lines after an inserted line ---

// The lines a section records: its header, its own values' in key order, then
// its removed keys'.
std::vector<int> RecordedLines(const TVRNKItemBase& s)
{
    // The header comes first, then own values by index, then removed keys. Tests compare the whole
    // vector, so this order is part of every expectation.
    std::vector<int> lines{s.HeaderLine()};
    for (int i = 0; i < s.ValueCount(); ++i)
        lines.push_back(s.GetValueLineAt(i));
    for (int i = 0; i < s.DeletedCount(); ++i)
        lines.push_back(s.GetDeletedLineAt(i));
    return lines;
}

// Each case names the spelling of the file to shift, the first line to shift, and the expected
// records of [s] and [t] afterwards.
struct ShiftCase {
    const char* name;
    const char* spelling;  // of "weapons.ltx" in the test's folder
    bool backslash;        // the folder ends in "\" instead of "/"
    int fromLine;
    std::vector<int> s, t;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class ShiftingLines : public Saving, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftingLines, MovesEveryRecordedLineOfTheFileAtOrAfterTheInsertedOne)
{
    Load("[s]\n"      // 1
         "x = 1\n"    // 2
         "y = 2\n"    // 3
         "[t]\n"      // 4
         "u = 1\n"    // 5
         "v = 2\n"    // 6, removed
         "w = 3\n",   // 7
         "weapons.ltx");
    dir.WriteLines("other.ltx", "[o]\nz = 1\n");
    c.LoadFile(dir.Path() + "other.ltx");
    S("t").DeleteValue("v");
    ASSERT_EQ(RecordedLines(S("t")), (std::vector<int>{4, 5, 7, 6}));

    const ShiftCase& k = GetParam();
    std::string folder = dir.Path();
    if (k.backslash)
        folder.back() = '\\';
    // Every recorded line at or after fromLine in that file goes up by one. With fromLine 6, w
    // goes 7 to 8 and the removed record 6 to 7, while header 4 and u 5 stay.
    c.ShiftLines(folder + k.spelling, k.fromLine);
    EXPECT_EQ(RecordedLines(S("s")), k.s);
    EXPECT_EQ(RecordedLines(S("t")), k.t);
    // Another file's lines never move.
    EXPECT_EQ(RecordedLines(S("o")), (std::vector<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftingLines,
    ::testing::Values(ShiftCase{"InsideTheFirstSection", "weapons.ltx", false, 3, {1, 2, 4}, {5, 6, 8, 7}},
                      ShiftCase{"AtAHeader", "weapons.ltx", false, 4, {1, 2, 3}, {5, 6, 8, 7}},
                      ShiftCase{"AtARemovedKeysLine", "weapons.ltx", false, 6, {1, 2, 3}, {4, 5, 8, 7}},
                      ShiftCase{"PastTheLastLine", "weapons.ltx", false, 8, {1, 2, 3}, {4, 5, 7, 6}},
                      ShiftCase{"NameInAnotherLetterCase", "WEAPONS.Ltx", false, 1, {2, 3, 4}, {5, 6, 8, 7}},
                      ShiftCase{"NameWithABackslash", "Weapons.ltx", true, 7, {1, 2, 3}, {4, 5, 8, 6}}));

TEST_F(Saving, ShiftLinesKeepsFilesWhoseNamesDifferOnlyInCaseApart)
{
    Load("[lower]\nk = 1\n", "w.ltx");
    dir.WriteLines("W.ltx", "[upper]\nk = 1\n");
    c.LoadFile(dir.Path() + "W.ltx");
    // When two loaded names differ only in case, each spelling reaches its own file: upper goes
    // from 1,2 to 2,3.
    c.ShiftLines(dir.Path() + "W.ltx", 1);
    EXPECT_EQ(RecordedLines(S("upper")), (std::vector<int>{2, 3}));
    EXPECT_EQ(RecordedLines(S("lower")), (std::vector<int>{1, 2}));
    c.ShiftLines(dir.Path() + "w.ltx", 2);
    EXPECT_EQ(RecordedLines(S("lower")), (std::vector<int>{1, 3}));
    EXPECT_EQ(RecordedLines(S("upper")), (std::vector<int>{2, 3}));
}

// The whole sample folder, as shipped (CR LF) and with LF line ends as most
// real folders have them: change one value in several files, save, and find
// exactly those edits in the files and nothing else different.
TEST(SaveRoundTrip, SampleFolderChangesOnlyWhatWasEdited)
{
    for (const std::string eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        TempFolder dir;
        // VRNK_SOURCE_DIR has to be defined when the test is built; the copy keeps the original
        // folder untouched.
        const fs::path source = fs::path(VRNK_SOURCE_DIR) / "samples/gamedata";
        fs::copy(source, dir.Path() + "gamedata", fs::copy_options::recursive);
        const std::string root = dir.Path() + "gamedata/config/";
        // For the LF run, each CR LF pair loses its CR before anything is loaded.
        if (eol == "\n")
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.is_regular_file() && e.path().extension() == ".ltx") {
                    std::string bytes = TempFolder::ReadBytes(e.path().string());
                    for (size_t at; (at = bytes.find("\r\n")) != std::string::npos;)
                        bytes.erase(at, 1);
                    dir.WriteBytes(fs::relative(e.path(), dir.Path()).string(), bytes);
                }

        // Maps each regular file's path to its bytes, including backups, so stray or missing files
        // show up in the final comparison.
        auto snapshot = [&] {
            std::map<std::string, std::string> files;
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.is_regular_file())
                    files[e.path().string()] = TempFolder::ReadBytes(e.path().string());
            return files;
        };
        auto before = snapshot();

        TVrnkContainer c;
        c.LoadConfigFolder(root);
        c.FindItem("wpn_ak74")->SetValue("cost", "4300");
        c.FindItem("ammo_5.45x39_ap")->SetValue("k_ap", "0.3");
        c.FindItem("trade_generic_sell")->SetValue("medkit", "1, 1");
        c.FindItem("sim_army")->SetValue("rank", "350");
        c.Save();

        struct Edit {
            const char* file;
            std::string from;
            std::string to;
        } edits[] = {
            {"weapons/W_AK74.ltx", "cost                = 4200", "cost                = 4300"},
            {"weapons/ammo.ltx", "k_ap                = 0.25", "k_ap                = 0.3"},
            {"misc/trade_generic.ltx", "bread" + eol, "bread" + eol + "medkit = 1, 1" + eol},
            {"creatures/m_army.ltx", "rank                = 300", "rank                = 350"},
        };
        auto after = snapshot();
        for (const auto& e : edits) {
            std::string name = root + e.file;
            std::string expected = before.at(name);
            size_t at = expected.find(e.from);
            ASSERT_NE(at, std::string::npos) << e.file;
            expected.replace(at, e.from.size(), e.to);
            EXPECT_EQ(after.at(name), expected) << e.file;
            // Each edited file's backup holds exactly its bytes from before the save.
            EXPECT_EQ(after.at(name + ".bak"), before.at(name)) << e.file;
            after.erase(name);
            after.erase(name + ".bak");
            before.erase(name);
        }
        // With the four edited files and their backups removed, both maps must be equal: no other
        // file changed and no other file appeared.
        EXPECT_EQ(after, before);  // every other file as it was, and no stray file

        TVrnkContainer again;
        again.LoadConfigFolder(root);
        EXPECT_EQ(again.FindItem("wpn_ak74")->GetValue("cost"), "4300");
        EXPECT_EQ(again.FindItem("trade_generic_sell")->GetValue("medkit"), "1, 1");
        EXPECT_EQ(again.FindItem("sim_army")->GetValue("rank"), "350");
        // Reloading the saved folder yields as many sections as the container held.
        EXPECT_EQ(again.ItemCount(), c.ItemCount());
    }
}

}  // namespace

// A save changes exactly the lines that were edited: each file keeps its line
// ends, its ending, its spacing and its comments; a diff of the file before and
// after a save shows the edited lines and nothing else.
#include "model/typ_vrnkContainer.h"

#include "common/TempFolder.h"
#include "support/FileNames.h"
#include "support/LineEnds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The lines as a line diff sees them: each up to and including its LF.
std::vector<std::string> DiffLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

struct TDiff {
    std::vector<std::string> removed, added;
};

// The lines only in `before` and only in `after`, around their longest common
// subsequence, as diff reports them.
TDiff Diff(const std::string& before, const std::string& after)
{
    const auto a = DiffLines(before), b = DiffLines(after);
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    TDiff d;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j])) {
            d.added.push_back(b[j++]);
        } else {
            d.removed.push_back(a[i++]);
        }
    }
    return d;
}

using Lines = std::vector<std::string>;

// Every file shape met in real folders, with the one line "cost" is on.
struct TShape {
    const char* name;
    std::string bytes;
};

std::vector<TShape> Shapes()
{
    return {
        {"LF", "[s]\nfoo = 1\ncost = 2000\n\n[t]\nx = 1\n"},
        {"CR LF", "[s]\r\nfoo = 1\r\ncost = 2000\r\n\r\n[t]\r\nx = 1\r\n"},
        {"mixed", "[s]\r\nfoo = 1\ncost = 2000\r\n\n[t]\rx = 1\n"},
        {"no final line end", "[s]\nfoo = 1\ncost = 2000\n\n[t]\nx = 1"},
        {"two final empty lines, LF", "[s]\nfoo = 1\ncost = 2000\n\n[t]\nx = 1\n\n\n"},
        {"two final empty lines, CR LF", "[s]\r\nfoo = 1\r\ncost = 2000\r\n\r\n[t]\r\nx = 1\r\n\r\n\r\n"},
        {"last line edited, no line end", "[t]\nx = 1\n[s]\nfoo = 1\ncost = 2000"},
        {"indented keys", "[s]\n\tfoo = 1\n    cost = 2000\n[t]\n  x = 1\n"},
        {"tabs around =", "[s]\nfoo\t=\t1\ncost\t\t= 2000\t\t\t\t; the price\n[t]\nx = 1\n"},
        {"duplicated key", "[s]\ncost = 1000\nfoo = 1\ncost = 2000\n[t]\nx = 1\n"},
    };
}

struct SaveDiff : ::testing::Test {
    TempFolder dir;

    std::string Path() const { return dir.Path() + "a.ltx"; }
    std::string Bytes() const { return TempFolder::ReadBytes(Path()); }
};

TEST_F(SaveDiff, AOneValueEditIsAOneLineDiffInEveryFileShape)
{
    for (const TShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        dir.WriteBytes("a.ltx", shape.bytes);
        TVrnkContainer c;
        c.LoadFile(Path());
        c.FindItem("s")->SetValue("cost", "2100");
        c.Save();
        const TDiff d = Diff(shape.bytes, Bytes());
        ASSERT_EQ(d.removed.size(), 1u);
        ASSERT_EQ(d.added.size(), 1u);
        std::string expected = d.removed[0];
        expected.replace(expected.find("2000"), 4, "2100");
        EXPECT_EQ(d.added[0], expected);
        EXPECT_EQ(TempFolder::ReadBytes(Path() + ".bak"), shape.bytes);

        TVrnkContainer again;
        again.LoadFile(Path());
        EXPECT_EQ(again.FindItem("s")->GetValue("cost"), "2100");
        EXPECT_EQ(again.FindItem("s")->GetValue("foo"), "1");
        EXPECT_EQ(again.FindItem("t")->GetValue("x"), "1");
    }
}

// A new line takes the line end most of the file's lines have; the file's
// ending stays as it was, also when a new section goes to its end.
TEST_F(SaveDiff, NewLinesTakeTheFilesUsualLineEnd)
{
    struct {
        const char* name;
        std::string before;
        std::string after;
    } const cases[] = {
        {"LF", "[s]\nfoo = 1\n\n[t]\nx = 1\n", "[s]\nfoo = 1\nnew = 5\n\n[t]\nx = 1\n\n[u]\ny = 2\n"},
        {"CR LF", "[s]\r\nfoo = 1\r\n\r\n[t]\r\nx = 1\r\n",
         "[s]\r\nfoo = 1\r\nnew = 5\r\n\r\n[t]\r\nx = 1\r\n\r\n[u]\r\ny = 2\r\n"},
        {"mostly LF", "[s]\r\nfoo = 1\n\n[t]\nx = 1\n", "[s]\r\nfoo = 1\nnew = 5\n\n[t]\nx = 1\n\n[u]\ny = 2\n"},
        {"no final line end", "[s]\nfoo = 1\n\n[t]\nx = 1", "[s]\nfoo = 1\nnew = 5\n\n[t]\nx = 1\n\n[u]\ny = 2"},
        {"final empty line", "[s]\nfoo = 1\n\n[t]\nx = 1\n\n\n",
         "[s]\nfoo = 1\nnew = 5\n\n[t]\nx = 1\n\n\n[u]\ny = 2\n\n"},
        {"section at the end without a line end", "[t]\nx = 1\n[s]\nfoo = 1",
         "[t]\nx = 1\n[s]\nfoo = 1\nnew = 5\n\n[u]\ny = 2"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dir.WriteBytes("a.ltx", k.before);
        TVrnkContainer c;
        c.LoadFile(Path());
        c.FindItem("s")->SetValue("new", "5");
        auto fresh = std::make_unique<TVRNKItemBase>(&c);
        fresh->SetName("u");
        fresh->FileName = c.FindItem("s")->FileName;
        fresh->SetValue("y", "2");
        c.AddItem(std::move(fresh));
        c.Save();
        EXPECT_EQ(Bytes(), k.after);

        // The lines recorded for the next save are the ones the reader counts.
        TVrnkContainer again;
        again.LoadFile(Path());
        EXPECT_EQ(again.FindItem("s")->GetValueLine("new"), c.FindItem("s")->GetValueLine("new"));
        EXPECT_EQ(again.FindItem("u")->HeaderLine(), c.FindItem("u")->HeaderLine());
        EXPECT_EQ(again.FindItem("u")->GetValueLine("y"), c.FindItem("u")->GetValueLine("y"));
    }
}

// A rewritten line changes only what changed: with the comment as it was, the
// spacing around "=", before ";" and the comment stay byte for byte; a changed
// comment is written in the usual form.
TEST_F(SaveDiff, ARewrittenLineChangesOnlyWhatChanged)
{
    struct {
        const char* line;
        const char* value;    // nullptr: unchanged
        const char* comment;  // nullptr: unchanged
        const char* expected;
    } const cases[] = {
        {"cost\t\t= 2000\t\t\t\t; the price", "2100", nullptr, "cost\t\t= 2100\t\t\t\t; the price"},
        {"cost\t\t= 2000\t\t\t\t; the price", "2100", "new price", "cost\t\t= 2100  ; new price"},
        {"cost = 2000 ; the price", nullptr, "", "cost = 2000"},
        {"  hit = 0.5   /// old", "0.7", nullptr, "  hit = 0.7   /// old"},
        {"x=1;c", "2", nullptr, "x=2;c"},
        {"x=1", "", nullptr, "x="},
        {"cost = 2000 ; c", "", nullptr, "cost =  ; c"},
        // An empty value given a value keeps every blank after "=".
        {"thunderbolt\t\t= \t", "X", nullptr, "thunderbolt\t\t= \tX"},
        {"empty =   ; note", "5", nullptr, "empty =   5; note"},
        // A line without "=" gets one with a value, and stays bare without.
        {"flag ; note", "1", nullptr, "flag = 1 ; note"},
        {"\tflag", nullptr, "c", "\tflag  ; c"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        const std::string before = std::string("[s]\n") + k.line + "\nother = 1\n";
        dir.WriteBytes("a.ltx", before);
        TVrnkContainer c;
        c.LoadFile(Path());
        TVRNKItemBase& s = *c.FindItem("s");
        const std::string key = s.GetValueName(0) == "other" ? s.GetValueName(1) : s.GetValueName(0);
        if (k.value)
            s.SetValue(key, k.value);
        if (k.comment)
            s.SetComment(key, k.comment);
        c.Save();
        EXPECT_EQ(Bytes(), std::string("[s]\n") + k.expected + "\nother = 1\n");
    }
}

// A key deleted and then set again keeps the "=" form of its line.
TEST_F(SaveDiff, AKeyDeletedAndSetAgainKeepsItsForm)
{
    struct {
        const char* line;
        const char* key;
        const char* value;
        const char* expected;
    } const cases[] = {
        {"burn_immunity\t\t\t= 1.0", "burn_immunity", "", "burn_immunity\t\t\t= "},
        // The comment went with the deleted key.
        {"burn_immunity\t\t\t= 1.0 ; c", "burn_immunity", "", "burn_immunity\t\t\t= "},
        {"burn_immunity\t\t\t= 1.0", "burn_immunity", "2.0", "burn_immunity\t\t\t= 2.0"},
        {"bare_name", "bare_name", "", "bare_name"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        dir.WriteBytes("a.ltx", std::string("[s]\n") + k.line + "\n");
        TVrnkContainer c;
        c.LoadFile(Path());
        TVRNKItemBase& s = *c.FindItem("s");
        const bool hadEquals = s.HasEquals(k.key);
        s.DeleteValue(k.key);
        s.SetValue(k.key, k.value);
        EXPECT_EQ(s.HasEquals(k.key), hadEquals);
        c.Save();
        EXPECT_EQ(Bytes(), std::string("[s]\n") + k.expected + "\n");
    }
}

// Deleting a key blanks every line of it in its section, so that no earlier
// line brings it back at the next load; other sections keep theirs.
TEST_F(SaveDiff, DeletingADuplicatedKeyBlanksEveryLineOfIt)
{
    const std::string before = "[s]\na = 1\nb = 2\n  a = 3 ; again\n[t]\na = 4\n";
    dir.WriteBytes("a.ltx", before);
    TVrnkContainer c;
    c.LoadFile(Path());
    ASSERT_EQ(c.FindItem("s")->GetValue("a"), "3");
    c.FindItem("s")->DeleteValue("a");
    c.Save();
    EXPECT_EQ(Bytes(), "[s]\n\nb = 2\n\n[t]\na = 4\n");

    TVrnkContainer again;
    again.LoadFile(Path());
    EXPECT_FALSE(again.FindItem("s")->HasValue("a"));
    EXPECT_EQ(again.FindItem("t")->GetValue("a"), "4");
}

// A new key goes after the section's last key as the file holds it at the
// save, before the empty and comment lines that end the section, even when
// another program removed or moved lines since loading.
TEST_F(SaveDiff, ANewKeyFollowsTheKeysFoundInTheFileAtTheSave)
{
    struct {
        const char* name;
        const char* onDisk;
        const char* expected;
    } const cases[] = {
        {"a key removed", "[s]\nx = 1\n\n; end of s\n[t]\n", "[s]\nx = 1\nz = 5\n\n; end of s\n[t]\n"},
        {"keys moved up", "[s]\ny = 2\nx = 1\n\n\n\n[t]\n", "[s]\ny = 2\nx = 1\nz = 5\n\n\n\n[t]\n"},
        {"a key added below", "[s]\nx = 1\ny = 2\nw = 0\n\n[t]\n", "[s]\nx = 1\ny = 2\nw = 0\nz = 5\n\n[t]\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dir.WriteBytes("a.ltx", "[s]\nx = 1\n\ny = 2\n\n[t]\n");
        TVrnkContainer c;
        c.LoadFile(Path());
        dir.WriteBytes("a.ltx", k.onDisk);
        c.FindItem("s")->SetValue("z", "5");
        c.Save();
        EXPECT_EQ(Bytes(), k.expected);
    }
}

// A trader file is saved by the lines its own reader read, where a line
// beginning with "-" is a key, and where an include that names no file leaves
// the section open: an edit of a key rewrites its line where it stands, a
// removal blanks it, and a new key follows it; each reads back as saved.
TEST_F(SaveDiff, TraderFileKeysAreFoundByTheTraderReadersRule)
{
    const std::string gun = "[x_buy]\nwpn = 1\n-gun = 1, 1\n\n; end\n";
    const std::string past = "[x_buy]\nwpn_a = 1, 0.5\n#include \"missing.ltx\"\nwpn_b = 2, 0.5\n\n[x_sell]\nc = 1\n";
    struct {
        const char* name;
        const std::string& before;
        void (*edit)(TVRNKItemBase&);
        std::string expected;
        const char* key;
        const char* value;  // the key's at the next load; nullptr: none
    } const cases[] = {
        {"changed", gun, [](TVRNKItemBase& s) { s.SetValue("-gun", "2, 2"); },
         "[x_buy]\nwpn = 1\n-gun = 2, 2\n\n; end\n", "-gun", "2, 2"},
        {"deleted", gun, [](TVRNKItemBase& s) { s.DeleteValue("-gun"); }, "[x_buy]\nwpn = 1\n\n\n; end\n", "-gun",
         nullptr},
        {"a key added", gun, [](TVRNKItemBase& s) { s.SetValue("medkit", ""); },
         "[x_buy]\nwpn = 1\n-gun = 1, 1\nmedkit\n\n; end\n", "-gun", "1, 1"},
        {"changed past an include of no file", past, [](TVRNKItemBase& s) { s.SetValue("wpn_b", "7, 7"); },
         "[x_buy]\nwpn_a = 1, 0.5\n#include \"missing.ltx\"\nwpn_b = 7, 7\n\n[x_sell]\nc = 1\n", "wpn_b", "7, 7"},
        {"added past an include of no file", past, [](TVRNKItemBase& s) { s.SetValue("medkit", ""); },
         "[x_buy]\nwpn_a = 1, 0.5\n#include \"missing.ltx\"\nwpn_b = 2, 0.5\nmedkit\n\n[x_sell]\nc = 1\n", "wpn_b",
         "2, 0.5"},
        {"deleted past an include of no file", past, [](TVRNKItemBase& s) { s.DeleteValue("wpn_b"); },
         "[x_buy]\nwpn_a = 1, 0.5\n#include \"missing.ltx\"\n\n\n[x_sell]\nc = 1\n", "wpn_b", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string file = dir.WriteBytes("misc/trade_x.ltx", k.before);
        TVrnkContainer c;
        c.LoadTradeFile(file);
        k.edit(*c.FindItem("x_buy"));
        c.Save();
        EXPECT_EQ(TempFolder::ReadBytes(file), k.expected);

        TVrnkContainer again;
        again.LoadTradeFile(file);
        const TVRNKItemBase& s = *again.FindItem("x_buy");
        EXPECT_EQ(s.HasValue(k.key), k.value != nullptr);
        if (k.value) {
            EXPECT_EQ(s.GetValue(k.key), k.value);
        }
        EXPECT_EQ(s.ValueCount(), c.FindItem("x_buy")->ValueCount());
    }
}

// A trader file's header names no parents, so a section made from a trader
// section takes none, whatever it was asked to inherit: what is saved reads
// back as the model holds it.
TEST_F(SaveDiff, ASectionMadeInATraderFileTakesNoParents)
{
    const std::string file = dir.WriteBytes("misc/trade_x.ltx", "[x_buy]\nwpn_a = 1, 0.5\n");
    TVrnkContainer c;
    c.LoadTradeFile(file);
    TVRNKItemBase* made = c.AddNewSection(*c.FindItem("x_buy"), "x_buy2", "x_buy", false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ParentsText, "");
    EXPECT_EQ(made->ParentCount(), 0);
    EXPECT_FALSE(c.FindItem("x_buy")->HasHeirs);
    c.Save();
    EXPECT_EQ(TempFolder::ReadBytes(file), "[x_buy]\nwpn_a = 1, 0.5\n\n[x_buy2]\n");

    TVrnkContainer again;
    again.LoadTradeFile(file);
    ASSERT_NE(again.FindItem("x_buy2"), nullptr);
    EXPECT_EQ(again.FindItem("x_buy2")->ParentsText, "");
    EXPECT_EQ(again.FindItem("x_buy2")->ValueCount(), 0);
}

// An include ends a trader file's section for its reader, so the saver keeps
// to the lines before it: a new key lands where the reader finds it again, and
// a removed one leaves a like-named line after the include alone.
TEST_F(SaveDiff, AnIncludeEndsTheSectionATraderFileSaveEdits)
{
    dir.WriteBytes("misc/t.ltx", "; shared\n");
    const std::string after = "#include \"t.ltx\"\nstray\na\n";
    const std::string file = dir.WriteBytes("misc/trade_x.ltx", "[x_buy]\na\n" + after);
    TVrnkContainer c;
    c.LoadTradeFile(file);
    ASSERT_EQ(c.FindItem("x_buy")->ValueCount(), 1);
    c.FindItem("x_buy")->DeleteValue("a");
    c.FindItem("x_buy")->SetValue("medkit", "");
    c.Save();
    EXPECT_EQ(TempFolder::ReadBytes(file), "[x_buy]\nmedkit\n\n" + after);

    TVrnkContainer again;
    again.LoadTradeFile(file);
    const TVRNKItemBase& s = *again.FindItem("x_buy");
    EXPECT_TRUE(s.HasValue("medkit"));
    EXPECT_FALSE(s.HasValue("a"));
}

// A trader section reads on into the files its includes name, up to their
// first header or include, and ends with them; the lines after such an
// include are nobody's. Each edit is written into the file and at the line
// the value was read from, a new key into the section's own file; every
// other file keeps its bytes, and the next load reads what was saved. The
// same with the loading thread alone and with helpers.
TEST_F(SaveDiff, ATraderSectionIsWrittenInEveryFileItWasReadFrom)
{
    const std::string trade = "[trader]\nbuy_condition = trade_x_buy\n[trade_x_buy]\nwpn_a = 1, 0.5\n"
                              "#include \"inc_fid.ltx\"\nwpn_after = 2, 0.5\n";
    const std::string fid = "wpn_inc = 3, 0.5\nwpn_inc2 = 4, 0.5\n#include \"inc_deep.ltx\"\nwpn_dropped = 9\n";
    const std::string deep = "wpn_deep = 5, 0.5\n[trade_y]\nz = 1\n";
    struct Case {
        const char* name;
        void (*edit)(TVRNKItemBase&);
        const char* file;  // the one file that changes
        std::string bytes;
        std::vector<std::pair<const char*, const char*>> values;  // after the next load; nullptr: none
    };
    const Case cases[] = {
        {"a value of an included file", [](TVRNKItemBase& s) { s.SetValue("wpn_inc", "7, 7"); }, "inc_fid.ltx",
         "wpn_inc = 7, 7\nwpn_inc2 = 4, 0.5\n#include \"inc_deep.ltx\"\nwpn_dropped = 9\n",
         {{"wpn_inc", "7, 7"}, {"wpn_inc2", "4, 0.5"}, {"wpn_a", "1, 0.5"}}},
        {"a value removed from an included file", [](TVRNKItemBase& s) { s.DeleteValue("wpn_inc2"); },
         "inc_fid.ltx", "wpn_inc = 3, 0.5\n\n#include \"inc_deep.ltx\"\nwpn_dropped = 9\n",
         {{"wpn_inc2", nullptr}, {"wpn_inc", "3, 0.5"}}},
        {"a value two includes down", [](TVRNKItemBase& s) { s.SetValue("wpn_deep", "8, 8"); }, "inc_deep.ltx",
         "wpn_deep = 8, 8\n[trade_y]\nz = 1\n", {{"wpn_deep", "8, 8"}}},
        {"a value of the own file", [](TVRNKItemBase& s) { s.SetValue("wpn_a", "6, 6"); }, "trade_x.ltx",
         "[trader]\nbuy_condition = trade_x_buy\n[trade_x_buy]\nwpn_a = 6, 6\n"
         "#include \"inc_fid.ltx\"\nwpn_after = 2, 0.5\n",
         {{"wpn_a", "6, 6"}, {"wpn_inc", "3, 0.5"}}},
        {"a new key, named like a line nobody reads", [](TVRNKItemBase& s) { s.SetValue("wpn_after", "9, 9"); },
         "trade_x.ltx",
         "[trader]\nbuy_condition = trade_x_buy\n[trade_x_buy]\nwpn_a = 1, 0.5\nwpn_after = 9, 9\n"
         "#include \"inc_fid.ltx\"\nwpn_after = 2, 0.5\n",
         {{"wpn_after", "9, 9"}, {"wpn_dropped", nullptr}}},
    };
    for (int threads : {1, 0}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + ", threads " + std::to_string(threads));
            const std::map<std::string, std::string> before = {
                {"trade_x.ltx", trade}, {"inc_fid.ltx", fid}, {"inc_deep.ltx", deep}};
            for (const auto& [name, bytes] : before) {
                dir.WriteBytes("config/misc/" + name, bytes);
                std::remove((dir.Path() + "config/misc/" + name + ".bak").c_str());
            }
            TVrnkContainer c;
            c.LoadThreads = threads;
            c.LoadConfigFolder(dir.Path() + "config");
            TVRNKItemBase& buy = *c.FindItem("trade_x_buy");
            ASSERT_EQ(buy.ValueCount(), 4);
            ASSERT_NE(c.FindItem("trade_y"), nullptr);
            k.edit(buy);
            c.Save();
            EXPECT_FALSE(c.IsModified());
            for (const auto& [name, bytes] : before) {
                const std::string path = dir.Path() + "config/misc/" + name;
                EXPECT_EQ(TempFolder::ReadBytes(path), name == k.file ? k.bytes : bytes) << name;
                // A file the save leaves alone gets no copy either.
                EXPECT_EQ(std::filesystem::exists(path + ".bak"), name == k.file) << name;
            }

            TVrnkContainer again;
            again.LoadThreads = threads;
            again.LoadConfigFolder(dir.Path() + "config");
            const TVRNKItemBase& read = *again.FindItem("trade_x_buy");
            for (const auto& [key, value] : k.values) {
                EXPECT_EQ(read.HasValue(key), value != nullptr) << key;
                if (value) {
                    EXPECT_EQ(read.GetValue(key), value) << key;
                }
            }
            EXPECT_EQ(again.FindItem("trade_y")->GetValue("z"), "1");
        }
    }
}

// Every line form of a trader file stays as it was when one key is edited,
// whichever key it is: the diff is the edited line.
TEST_F(SaveDiff, OneEditInATraderFileIsAOneLineDiff)
{
    const std::string before =
        "; the traders of the bar\r\n"
        "#include \"trade_inc.ltx\" ; shared lists\r\n"
        "[trader] ; the barman\r\n"
        "buy_condition       = x_buy\r\n"
        "sell_condition=x_sell;sold\r\n"
        "\r\n"
        "[x_buy]:not_a_parent\r\n"
        "-gun = 1, 1\r\n"
        "  wpn_ak74\t= 1, 0.5 /// old price\r\n"
        "ammo_9x18\r\n"
        "-- a key here too\r\n"
        "= 5\r\n"
        ";wpn_off = 1\r\n"
        "class = not special\r\n"
        "\r\n"
        "[x_sell\r\n"
        "stray = 1\r\n"
        "[x_sell]\r\n"
        "bread\t\t\t; a comment\r\n"
        "cost =\r\n";
    dir.WriteBytes("misc/trade_inc.ltx", "[x_inc]\nvodka = 1\n");
    const std::string file = dir.WriteBytes("misc/trade_bar.ltx", before);
    std::vector<std::pair<std::string, std::string>> keys;
    {
        TVrnkContainer c;
        c.LoadTradeFile(file);
        for (const char* name : {"trader", "x_buy", "x_sell"})
            for (int i = 0; i < c.FindItem(name)->ValueCount(); ++i)
                keys.emplace_back(name, c.FindItem(name)->GetValueName(i));
    }
    ASSERT_EQ(keys.size(), 9u);
    for (const auto& [section, key] : keys) {
        SCOPED_TRACE(section + " " + key);
        dir.WriteBytes("misc/trade_bar.ltx", before);
        TVrnkContainer c;
        c.LoadTradeFile(file);
        c.FindItem(section)->SetValue(key, "9");
        c.Save();
        const TDiff d = Diff(before, TempFolder::ReadBytes(file));
        ASSERT_EQ(d.removed.size(), 1u);
        ASSERT_EQ(d.added.size(), 1u);
        EXPECT_NE(d.removed[0].find(key), std::string::npos);

        TVrnkContainer again;
        again.LoadTradeFile(file);
        EXPECT_EQ(again.FindItem(section)->GetValue(key), "9");
    }
}

// The saver's lines are the reader's lines: the same count and texts for any
// mix of line ends, whatever the file's ending.
TEST(RawLines, SplitAsTheLineReaderReads)
{
    TempFolder dir;
    std::mt19937 random(22);
    const char alphabet[] = {'a', ' ', '\r', '\n', '\r', '\n'};
    std::vector<std::string> samples = {"", "a", "\r\n", "\n", "\r", "a\n\n", "a\r\n\r\n", "a\n\n\n", "\n\r",
                                        "a\n\r", "a\r\r", "\r\rb", "a\r\nb", "a\n\rb\r\n"};
    for (int i = 0; i < 400; ++i) {
        std::string s(random() % 12, 'a');
        for (char& ch : s)
            ch = alphabet[random() % sizeof alphabet];
        samples.push_back(s);
    }
    for (const std::string& bytes : samples) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const std::string file = dir.WriteBytes("lines", bytes);
        std::vector<std::string> read;
        {
            TStringFile f(file, TStringFile::fmOpenRead);
            while (!f.Eof())
                read.push_back(f.ReadLine());
        }
        const TRawLines raw(bytes);
        ASSERT_EQ(raw.Count(), static_cast<int>(read.size()));
        for (int n = 0; n < raw.Count(); ++n)
            EXPECT_EQ(raw.Text(n), read[static_cast<size_t>(n)]);
        EXPECT_EQ(raw.Bytes(), bytes);
    }
}

}  // namespace

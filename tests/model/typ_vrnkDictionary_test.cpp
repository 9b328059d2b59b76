/*
 * Exercises TVRNKDictionary, which keeps string-table texts by id, reads them from Windows-1251
 * XML files, tracks which texts changed, and writes the changes back into those files. The tests
 * cover loading single files and whole folders, the lookups for plain, original, display and
 * mask-matched text, and saving. Saving rewrites only the changed text elements, appends new ids,
 * keeps a ".bak" copy, and refuses a file it cannot read as far as the element it needs. The
 * Dictionary fixture gives each test a fresh temporary folder and an empty dictionary. The helpers
 * build expected bytes by converting UTF-8 literals, reading fixtures, listing folders and making
 * single replacements.
 */
#include "model/typ_vrnkDictionary.h"

#include "common/TempFolder.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "platform/winPath.h"
#include "support/FileNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// Windows-1251 bytes of a UTF-8 literal, as the game's files hold them.
std::string W(const char* utf8)
{
    return *UnicodeToCp1251(QString::fromUtf8(utf8));
}

// Reads a fixture from the "strings" subfolder of the build-time VRNK_FIXTURES_DIR as raw bytes,
// so later comparisons are byte-exact.
std::string Fixture(const char* name)
{
    return TempFolder::ReadBytes(std::string(VRNK_FIXTURES_DIR) + "/strings/" + name);
}

// Everything the folder holds, by name.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator yields names in no set order, so they are sorted before being compared
    // with the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

// `text` with the one occurrence of `from` replaced by `to`.
std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // These two checks fail the test if `from` is missing or occurs twice, so an expected text can
    // never be built from the wrong spot; on a miss the text comes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each TEST_F gets its own temporary folder and dictionary, so files written by one test never
// reach another.
struct Dictionary : ::testing::Test {
    TempFolder dir;
    TVRNKDictionary d;

    std::string Copy(const char* fixture, const std::string& as = "st.xml")
    {
        // Returns the written path, so saves act on a copy in the temporary folder and never on
        // the fixture itself.
        return dir.WriteBytes(as, Fixture(fixture));
    }
    // The file's texts as a fresh load reads them.
    static std::string Reloaded(const std::string& file, const std::string& id)
    {
        // A separate dictionary reads the file from disk, so the check sees what Save wrote rather
        // than the texts still held in memory.
        TVRNKDictionary fresh;
        fresh.LoadFile(file);
        EXPECT_TRUE(fresh.Exists(id)) << id;
        return fresh.GetText(id);
    }
};

// ------------------------------------------------------------------ loading

TEST_F(Dictionary, LoadsWhatTheTableHolds)
{
    const std::string file = Copy("st_sample.xml");
    d.LoadFile(file);

    struct {
        const char* id;
        std::string text;
    } const expected[] = {
        {"wpn_test", W("Автомат")},
        // "\n" becomes CR LF; entities are decoded.
        {"wpn_test_descr", W("Первая строка.\r\nВторая & \"кавычки\" <и> 'апостроф'")},
        {"dup", W("второй")},        // the later element wins
        {"titled", W("Заголовок")},  // the first child, whatever its name
    };
    for (const auto& e : expected) {
        EXPECT_EQ(d.GetText(e.id), e.text) << e.id;
        // Straight after loading, the original text and the current text are the same.
        EXPECT_EQ(d.GetOriginalText(e.id), e.text) << e.id;
        EXPECT_EQ(d.GetFileName(e.id), file) << e.id;
    }
    EXPECT_FALSE(d.Exists("no_child"));  // text without a child element
    EXPECT_FALSE(d.Exists("comment"));
    // Four entries: "dup" is counted once even though two elements carry it.
    EXPECT_EQ(d.Items().size(), 4u);
    // Loading alone marks nothing as changed.
    EXPECT_FALSE(d.IsModified());
}

// Malformed input does not throw here; the entries read before the parse fails are kept, and
// entries that have no text element at all are skipped.
TEST_F(Dictionary, BadFilesGiveWhatCanBeRead)
{
    struct {
        const char* name;
        std::string bytes;
        std::vector<std::pair<const char*, const char*>> entries;
    } const cases[] = {
        {"empty", "", {}},
        {"not XML", "just words", {}},
        {"no root: top-level entries",
         "<string id=\"a\"><text>1</text></string><string id=\"b\"><text>2</text></string>",
         {{"a", "1"}, {"b", "2"}}},
        {"id without text", "<t><string id=\"a\"><text/></string><string id=\"b\"/></t>", {{"a", ""}}},
        {"unescaped & and stray <", "<t><string id=\"a\"><text>R&D < 5</text></string></t>", {{"a", "R&D < 5"}}},
        {"truncated", "<t><string id=\"a\"><text>1</text></string><string id=\"b\"><te", {{"a", "1"}}},
        {"deeper ids are not entries", "<t><g><string id=\"a\"><text>1</text></string></g></t>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRNKDictionary fresh;
        fresh.LoadFile(dir.WriteBytes("bad.xml", c.bytes));
        // ASSERT stops a case whose count is wrong before its texts are looked up.
        ASSERT_EQ(fresh.Items().size(), c.entries.size());
        for (const auto& [id, text] : c.entries)
            EXPECT_EQ(fresh.GetText(id), text) << id;
    }
}

// LoadStringTables is given the path of localization.ltx but only uses its folder: it reads the
// .xml files in that folder's Text/RUS subfolder, and the .ltx file itself is never created here.
TEST_F(Dictionary, LoadStringTablesReadsTextRusInWindowsOrder)
{
    auto table = [](const char* text) { return "<t><string id=\"x\"><text>" + std::string(text) + "</text></string></t>"; };
    // Windows lists by upper case: "AB" sorts before "A_B", though "ab" sorts after "a_b".
    dir.WriteBytes("config/Text/RUS/a_b.xml", table("a_b"));
    // The extension is matched ignoring case, while names starting with a dot, other extensions
    // and folders named like tables are skipped.
    dir.WriteBytes("config/Text/RUS/ab.XML", table("ab"));
    dir.WriteBytes("config/Text/RUS/Aa.xml", table("Aa"));
    dir.WriteBytes("config/Text/RUS/.hidden.xml", table("hidden"));
    dir.WriteBytes("config/Text/RUS/notes.txt", table("txt"));
    // dir.Path() is joined without a separator, so it must already end with one.
    std::filesystem::create_directories(dir.Path() + "config/Text/RUS/folder.xml");

    std::vector<std::string> loaded;
    // The callback runs once for each file read, with the dictionary and the full path.
    d.OnLoadFile = [&](TVRNKDictionary* sender, const std::string& name) {
        EXPECT_EQ(sender, &d);
        loaded.push_back(std::string(NameOfPath(name)));
    };
    d.LoadStringTables(dir.Path() + "config/localization.ltx");

    // In upper case, "AA" < "AB" < "A_B" because '_' (0x5F) comes after 'A'–'Z' (0x41–0x5A); in
    // lower case it comes before 'a' (0x61).
    EXPECT_EQ(loaded, (std::vector<std::string>{"Aa.xml", "ab.XML", "a_b.xml"}));
    // Every file defines "x", so the last file read, a_b.xml, supplies its text and its file name.
    EXPECT_EQ(d.GetText("x"), "a_b");
    EXPECT_EQ(d.GetFileName("x"), dir.Path() + "config/Text/RUS/a_b.xml");

    TVRNKDictionary none;
    // A missing folder gives an empty dictionary and no error.
    none.LoadStringTables(dir.Path() + "nothing/localization.ltx");
    EXPECT_TRUE(none.Items().empty());
}

TEST(DictionarySample, EveryNameOfTheSampleHasItsText)
{
    TVRNKDictionary d;
    // Reads the sample game data shipped in the source tree at VRNK_SOURCE_DIR.
    d.LoadStringTables(std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/localization.ltx");
    for (const char* id : {"wpn_ak74", "wpn_ak74_s", "wpn_ak74_descr", "ammo_545_fmj", "ammo_545_ap", "st_addon_scope",
                           "varnock_outfit", "bloodsucker", "actor"})
        EXPECT_TRUE(d.Exists(id)) << id;
    // Defined in st_items.xml too; st_weapons.xml is read later.
    EXPECT_EQ(d.GetText("wpn_ak74"), W("Автомат АК-74"));
    EXPECT_EQ(NameOfPath(d.GetFileName("wpn_ak74")), "st_weapons.xml");
    // The sample description holds a line break, which loading turns into CR LF.
    EXPECT_NE(d.GetText("wpn_ak74_descr").find("\r\n"), std::string::npos);
}

// ------------------------------------------------------------------ lookups and changes

TEST(DictionaryLookups, TextsMasksAndDisplay)
{
    TVRNKDictionary d;
    // SetEntry adds an entry without reading any file; the last argument is only the name
    // GetFileName reports.
    d.SetEntry("wpn_ak74", "AK-74", "f.xml");
    d.SetEntry("Actor", "actor", "f.xml");
    d.SetEntry("quoted", " \"in quotes\" ", "f.xml");
    d.SetEntry("hit_*", "hit (star)", "f.xml");
    d.SetEntry("hit_?ower", "hit (question)", "f.xml");
    d.SetEntry("*_immunity", "immunity", "f.xml");

    struct {
        const char* id;
        const char* text;
        const char* display;
        const char* byMask;
    } const cases[] = {
        {"wpn_ak74", "AK-74", "AK-74 (wpn_ak74)", "AK-74"},
        {"Actor", "actor", "actor", "actor"},  // the text is the id in another case
        {"absent", "absent", "absent", ""},
        // Ids are case-sensitive, but every id is also a mask, matched ignoring case.
        {"WPN_AK74", "WPN_AK74", "WPN_AK74", "AK-74"},
        {"quoted", " \"in quotes\" ", " \"in quotes\"  (quoted)", "in quotes"},
        // "hit_*" comes before "hit_?ower" in id order.
        {"hit_power", "hit_power", "hit_power", "hit (star)"},
        {"HIT_POWER", "HIT_POWER", "HIT_POWER", "hit (star)"},
        {"burn_immunity", "burn_immunity", "burn_immunity", "immunity"},
        {"hit_*", "hit (star)", "hit (star) (hit_*)", "hit (star)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(d.GetText(c.id), c.text);
        EXPECT_EQ(d.GetOriginalText(c.id), c.text);
        EXPECT_EQ(d.GetDisplayText(c.id), c.display);
        EXPECT_EQ(d.GetTextByMask(c.id), c.byMask);
    }
    // An absent id has no file name.
    EXPECT_EQ(d.GetFileName("absent"), "");
}

TEST(DictionaryChanges, SetTextAndAddNewMarkModified)
{
    TVRNKDictionary d;
    // A literal backslash-n in the given text becomes CR LF, just as it does when a file is
    // loaded.
    d.SetEntry("a", "one\\ntwo", "a.xml");
    EXPECT_EQ(d.GetText("a"), "one\r\ntwo");

    // SetText on an unknown id adds no entry.
    d.SetText("absent", "x");
    EXPECT_FALSE(d.Exists("absent"));
    d.SetText("a", "changed");
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(d.GetOriginalText("a"), "one\r\ntwo");
    // Modified compares the current text with the text as loaded, so restoring the loaded text
    // clears it.
    d.SetText("a", "one\r\ntwo");  // back to the loaded text
    EXPECT_FALSE(d.IsModified());

    // AddNew refuses an id that already exists and leaves its file unchanged.
    EXPECT_FALSE(d.AddNew("a", "b.xml"));
    EXPECT_EQ(d.GetFileName("a"), "a.xml");
    // A new id starts with empty text and is modified from the moment it is added.
    EXPECT_TRUE(d.AddNew("b", "b.xml"));
    EXPECT_EQ(d.GetText("b"), "");
    EXPECT_EQ(d.GetFileName("b"), "b.xml");
    EXPECT_TRUE(d.IsModified());
    // An added text stays to be written when it is typed back to empty.
    d.SetText("b", "typed");
    d.SetText("b", "");
    EXPECT_TRUE(d.IsModified());
}

// ------------------------------------------------------------------ saving

TEST_F(Dictionary, SaveReplacesOnlyTheChangedTextElement)
{
    // After the save, the file must equal the original bytes with one element changed, so the
    // spacing, encoding and other entries are all kept.
    const std::string original = Fixture("st_sample.xml");
    const std::string file = Copy("st_sample.xml");
    d.LoadFile(file);
    d.SetText("wpn_test", W("Пулемёт"));
    d.Save();

    EXPECT_EQ(TempFolder::ReadBytes(file),
              ReplacedOnce(original, W("<text>Автомат</text>"), W("<text>Пулемёт</text>")));
    EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), original);
    // Only the file and its ".bak" copy remain, so no temporary file is left behind.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"st.xml", "st.xml.bak"}));
    EXPECT_FALSE(d.IsModified());
    // Once saved, the written text becomes the original that later changes are measured against.
    EXPECT_EQ(d.GetOriginalText("wpn_test"), W("Пулемёт"));
}

TEST_F(Dictionary, LineBreaksAndEscapedCharactersRoundTrip)
{
    struct {
        const char* text;
        // On writing, CR LF becomes backslash-n and the five XML special characters become
        // entities. An "&amp;" typed by the user is text, so its own ampersand is escaped again.
        const char* written;  // inside <text>
    } const cases[] = {
        {"one\r\ntwo\r\n\r\nthree", "one\\ntwo\\n\\nthree"},
        {"R&D", "R&amp;D"},
        {"a < b", "a &lt; b"},
        {"a > b", "a &gt; b"},
        {"it's", "it&apos;s"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {"&amp; as typed", "&amp;amp; as typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case copies the fixture over st.xml again, so it starts from the unchanged table.
        const std::string file = Copy("st_sample.xml");
        TVRNKDictionary dict;
        dict.LoadFile(file);
        dict.SetText("wpn_test", c.text);
        ASSERT_TRUE(dict.AddNew("brand_new", file));
        dict.SetText("brand_new", c.text);
        dict.Save();

        const std::string bytes = TempFolder::ReadBytes(file);
        const std::string element = std::string("<text>") + c.written + "</text>";
        // A replaced element keeps the fixture's own line break and two tabs, while an appended
        // entry is indented with a single tab.
        EXPECT_NE(bytes.find("<string id=\"wpn_test\">\r\n\t\t" + element), std::string::npos);
        EXPECT_NE(bytes.find("<string id=\"brand_new\">\r\n\t" + element), std::string::npos);
        EXPECT_EQ(Reloaded(file, "wpn_test"), c.text);
        EXPECT_EQ(Reloaded(file, "brand_new"), c.text);
    }
}

TEST_F(Dictionary, OneWritePerFileAndNewIdsAppendedAfterTheLastEntry)
{
    const std::string original = Fixture("st_sample.xml");
    const std::string file = Copy("st_sample.xml");
    const std::string other = dir.WriteBytes("other.xml", "<t><string id=\"o\"><text>1</text></string></t>");
    d.LoadFile(file);
    d.LoadFile(other);
    d.SetText("wpn_test", "A");
    d.SetText("wpn_test_descr", "B");
    d.SetText("o", "2");
    // "z_new" is added before "a_new", but the two are appended in id order, as the expected text
    // below shows.
    ASSERT_TRUE(d.AddNew("z_new", file));
    d.SetText("z_new", "Z & z");
    ASSERT_TRUE(d.AddNew("a_new", file));
    d.SetText("a_new", "line\r\nbreak");
    d.Save();

    std::string expected = ReplacedOnce(original, W("<text>Автомат</text>"), "<text>A</text>");
    expected = ReplacedOnce(expected, W("<text>Первая строка.\\nВторая &amp; &quot;кавычки&quot; &lt;и&gt; "
                                         "&apos;апостроф&apos;</text>"),
                            "<text>B</text>");
    // Right after the last element with an id, in id order.
    expected = ReplacedOnce(expected, "\t</string>\r\n</string_table>",
                            "\t</string>"
                            "\r\n<string id=\"a_new\">\r\n\t<text>line\\nbreak</text>\r\n</string>"
                            "\r\n<string id=\"z_new\">\r\n\t<text>Z &amp; z</text>\r\n</string>"
                            "\r\n</string_table>");
    EXPECT_EQ(TempFolder::ReadBytes(file), expected);
    // The copy holds the file as it was before this save, not an intermediate state.
    EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), original);
    // The other file is written separately, with only its own change, and its layout is kept.
    EXPECT_EQ(TempFolder::ReadBytes(other), "<t><string id=\"o\"><text>2</text></string></t>");
    EXPECT_FALSE(d.IsModified());
    // After a save, a new id is no longer flagged as added, so the next save replaces its element
    // in place instead of appending it again.
    EXPECT_FALSE(d.Items().at("a_new")->Added);

    // A new id whose text went back to empty is written, and reads back so.
    ASSERT_TRUE(d.AddNew("m_new", file));
    d.SetText("m_new", "typed");
    d.SetText("m_new", "");
    d.Save();
    EXPECT_FALSE(d.IsModified());
    {
        TVRNKDictionary again;
        again.LoadFile(file);
        ASSERT_TRUE(again.Exists("m_new"));
        EXPECT_EQ(again.GetText("m_new"), "");
    }
    // The file as written now becomes the base for the in-place replacement check below.
    expected = TempFolder::ReadBytes(file);

    // Saved new ids are replaced in place from now on, not appended again.
    d.SetText("a_new", "again");
    d.Save();
    EXPECT_EQ(TempFolder::ReadBytes(file),
              ReplacedOnce(expected, "<text>line\\nbreak</text>", "<text>again</text>"));
}

TEST_F(Dictionary, SaveWritesTheElementTheTextWasLoadedFrom)
{
    const std::string original = Fixture("st_sample.xml");
    const std::string file = Copy("st_sample.xml");
    d.LoadFile(file);
    // "dup" was loaded from its later element, so that element is the one rewritten; for "titled"
    // its first child, <title>, is replaced.
    d.SetText("dup", "DUP");
    d.SetText("titled", "TITLE");
    d.Save();

    std::string expected = ReplacedOnce(original, W("<text>второй</text>"), "<text>DUP</text>");
    expected = ReplacedOnce(expected, W("<title>Заголовок</title>"), "<title>TITLE</title>");
    EXPECT_EQ(TempFolder::ReadBytes(file), expected);
    EXPECT_EQ(Reloaded(file, "dup"), "DUP");
    EXPECT_EQ(Reloaded(file, "titled"), "TITLE");
}

TEST_F(Dictionary, SaveFindsTheIdAgainInAFileChangedSinceLoading)
{
    const std::string file = dir.WriteBytes("st.xml", "<t><string id=\"a\"><text>1</text></string></t>");
    d.LoadFile(file);
    // Save parses the file as it is at save time, so an entry added to the file in the meantime is
    // kept and "a" is still found.
    const std::string changed = "<t><string id=\"new\"><text>added meanwhile</text></string>\r\n"
                                "<string id=\"a\"><text>1</text></string></t>";
    dir.WriteBytes("st.xml", changed);
    d.SetText("a", "2");
    d.Save();
    EXPECT_EQ(TempFolder::ReadBytes(file), ReplacedOnce(changed, "<text>1</text>", "<text>2</text>"));
}

// A malformed table can hold one id's element as another id's text; both
// changed, only one of them can be written, the other is told and kept.
TEST_F(Dictionary, AnIdInsideAnotherIdsTextIsRefusedNotWritten)
{
    // Whatever the id order, the outer text is written and the inner id is the one refused.
    for (const char* outer : {"a", "z"}) {  // the inner id sorts before and after the outer one
        SCOPED_TRACE(outer);
        // There is no root, so the outer id's first child is the inner <string> element, which is
        // also read as an entry of its own.
        const std::string loaded = std::string("<string id=\"") + outer + "\"><string id=\"m\"><text>1</text></string></string>";
        TempFolder folder;
        const std::string file = folder.WriteBytes("st.xml", loaded);
        TVRNKDictionary dict;
        dict.LoadFile(file);
        ASSERT_TRUE(dict.Exists(outer));
        ASSERT_TRUE(dict.Exists("m"));
        dict.SetText(outer, "outer");
        dict.SetText("m", "inner");
        try {
            dict.Save();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find("\"m\""), std::string::npos) << e.what();
        }
        EXPECT_FALSE(dict.Items().at(outer)->Modified);
        EXPECT_TRUE(dict.Items().at("m")->Modified);
        // Writing the outer text replaced the contents of the inner element, including its <text>,
        // so the inner id has nothing left to write into.
        EXPECT_EQ(TempFolder::ReadBytes(file), std::string("<string id=\"") + outer + "\"><string id=\"m\">outer</string></string>");
    }
}

// Ids are the tables' Windows-1251 bytes; a refusal names them, and the file,
// in the message's own UTF-8, as the window shows it.
TEST_F(Dictionary, ARefusalNamesCyrillicIdsInItsOwnEncoding)
{
    const std::string id = "\xF1\xF2_\xE8\xE4";  // "ст_ид"
    TempFolder folder;
    const std::string file = folder.WriteBytes("st.xml", "<t><string id=\"" + id + "\"><text>1</text></string></t>");
    TVRNKDictionary dict;
    dict.LoadFile(file);
    ASSERT_TRUE(dict.Exists(id));
    dict.SetText(id, "2");
    // Removing the file makes the save refuse it, so the message can be checked.
    std::filesystem::remove(file);
    try {
        dict.Save();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        const std::string message = e.what();
        // The id is stored as Windows-1251 bytes, yet the message has to be valid UTF-8 showing
        // the id as Cyrillic.
        EXPECT_TRUE(IsUtf8(message)) << message;
        EXPECT_TRUE(MessageToUnicode(message).contains(QString::fromUtf8("\"ст_ид\" в \"") + QString::fromUtf8(file)))
            << message;
    }
}

TEST_F(Dictionary, RefusedFilesAreLeftUntouchedAndTheirTextsStayModified)
{
    const std::string loaded = "<t><string id=\"a\"><text>1</text></string></t>";
    struct {
        const char* name;
        std::optional<std::string> atSave;  // the file's bytes when saving; nullopt: removed
        bool reload;                         // loaded from those bytes, not from `loaded`
        const char* id;                      // changed, or added when not loaded
        const char* reason;
    } const cases[] = {
        {"malformed before the element",
         "<t><string id=\"x\"><text>1</text></strin><string id=\"a\"><text>1</text></string></t>", false, "a",
         "нельзя прочитать дальше байта"},
        {"new id in a malformed file", Fixture("st_broken.xml"), true, "new_id", "нельзя прочитать дальше байта"},
        {"new id, no entry to follow", "<t></t>", false, "new_id", "нет элемента с идентификатором"},
        {"emptied", "", false, "a", "файл пуст"},
        {"removed", std::nullopt, false, "a", "файл не найден"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.WriteBytes("st.xml", loaded);
        // The second file shows that a refused file does not stop the other files from being
        // saved.
        const std::string good = folder.WriteBytes("good.xml", "<t><string id=\"g\"><text>1</text></string></t>");
        TVRNKDictionary dict;
        dict.LoadFile(file);
        dict.LoadFile(good);
        if (c.atSave)
            folder.WriteBytes("st.xml", *c.atSave);
        else
            std::filesystem::remove(file);
        // In the broken-fixture case the dictionary reads the malformed file itself, keeping
        // whatever it can parse, before a new id is added.
        if (c.reload)
            dict.LoadFile(file);
        // Ids missing from the table are added here, which covers the new-id cases.
        if (!dict.Exists(c.id)) {
            ASSERT_TRUE(dict.AddNew(c.id, file));
        }
        dict.SetText(c.id, "changed");
        dict.SetText("g", "2");

        try {
            dict.Save();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + c.id + "\""), std::string::npos) << message;
            // The message names the file, the quoted id and the expected reason phrase.
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_TRUE(dict.Items().at(c.id)->Modified);
        EXPECT_EQ(dict.GetText(c.id), "changed");
        if (c.atSave) {
            // A refused file keeps the bytes it had at save time, with nothing partly written.
            EXPECT_EQ(TempFolder::ReadBytes(file), *c.atSave);
        }
        // Other files are still saved.
        EXPECT_FALSE(dict.Items().at("g")->Modified);
        EXPECT_EQ(TempFolder::ReadBytes(good), "<t><string id=\"g\"><text>2</text></string></t>");
        // Only the file that was saved gets a ".bak"; the refused st.xml gets none, and in the
        // removed case it is gone altogether.
        std::vector<std::string> names = {"good.xml", "good.xml.bak"};
        if (c.atSave)
            names.push_back("st.xml");
        EXPECT_EQ(FolderNames(folder.Path()), names);
    }
}

// A file is refused only when it cannot be read up to the element to replace;
// an id removed from its file since loading comes back as a new element.
TEST_F(Dictionary, BrokenTailsAndRemovedIdsDoNotBlockTheWrite)
{
    {
        SCOPED_TRACE("malformed after the element");
        TempFolder folder;
        const std::string original = Fixture("st_broken.xml");
        const std::string file = folder.WriteBytes("st.xml", original);
        TVRNKDictionary dict;
        dict.LoadFile(file);
        dict.SetText("before", "changed");
        dict.Save();
        EXPECT_FALSE(dict.IsModified());
        std::string expected = original;
        // The expected text replaces just the <text> element that follows the "before" id; 7 is
        // the length of "</text>".
        const size_t start = expected.find("<text>", expected.find("\"before\""));
        const size_t end = expected.find("</text>", start) + 7;
        expected.replace(start, end - start, "<text>changed</text>");
        EXPECT_EQ(TempFolder::ReadBytes(file), expected);
        EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), original);
    }
    {
        SCOPED_TRACE("id removed from the file since loading");
        TempFolder folder;
        const std::string file = folder.WriteBytes("st.xml", "<t><string id=\"a\"><text>1</text></string></t>");
        TVRNKDictionary dict;
        dict.LoadFile(file);
        // The file is rewritten so that "a" is no longer in it, as though it had been removed
        // since loading.
        folder.WriteBytes("st.xml", "<t><string id=\"other\"><text>1</text></string></t>");
        dict.SetText("a", "changed");
        dict.Save();
        EXPECT_FALSE(dict.IsModified());
        // The missing id is appended after the last element that has an id, before the root's
        // closing tag.
        EXPECT_EQ(TempFolder::ReadBytes(file), "<t><string id=\"other\"><text>1</text></string>\r\n<string id=\"a\">\r\n"
                                               "\t<text>changed</text>\r\n</string></t>");
        TVRNKDictionary again;
        again.LoadFile(file);
        EXPECT_EQ(again.GetText("a"), "changed");
        EXPECT_EQ(again.GetText("other"), "1");
    }
}

TEST_F(Dictionary, TextsInsideAnotherChangedTextAreRefusedNotMangled)
{
    // Without a root, "outer" reads its first child and "inner" is an entry of its own.
    const std::string text = "<string id=\"outer\"><string id=\"inner\"><text>1</text></string></string>";
    const std::string file = dir.WriteBytes("st.xml", text);
    d.LoadFile(file);
    ASSERT_TRUE(d.Exists("outer") && d.Exists("inner"));
    d.SetText("outer", "O");
    d.SetText("inner", "I");
    EXPECT_THROW(d.Save(), EFileError);
    // As in the looped test above, the outer text overwrote the inner element, so "inner" is
    // refused and stays modified.
    EXPECT_EQ(TempFolder::ReadBytes(file), "<string id=\"outer\"><string id=\"inner\">O</string></string>");
    EXPECT_FALSE(d.Items().at("outer")->Modified);
    EXPECT_TRUE(d.Items().at("inner")->Modified);
}

TEST_F(Dictionary, AFailedRenameKeepsTheOldFile)
{
    const std::string file = Copy("st_sample.xml");
    // A folder in the way of the ".bak" copy makes the first rename fail.
    dir.WriteBytes("st.xml.bak/keep", "x");
    d.LoadFile(file);
    d.SetText("wpn_test", "new");
    EXPECT_THROW(d.Save(), EFileError);
    // The rename failed, so the table keeps its original bytes and the text stays modified for
    // another try.
    EXPECT_EQ(TempFolder::ReadBytes(file), Fixture("st_sample.xml"));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"st.xml", "st.xml.bak"}));
    EXPECT_TRUE(d.IsModified());
}

}  // namespace

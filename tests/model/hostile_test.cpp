// Folders that modders open from anywhere: cycles, deep nesting, huge lines,
// control bytes, folders where files should be, XML entity tricks, pictures
// whose headers lie. Each loads what it can and the program stays up. The
// large inputs are large enough that a step quadratic in them would run past
// the test time limit.
#include "model/class_dialogs.h"
#include "model/proc_openIL.h"
#include "model/typ_ParamSetStorage.h"
#include "model/typ_UIImageProvider.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"

#include "common/ILAllocations.h"
#include "common/TempFolder.h"
#include "platform/bmpFile.h"
#include "platform/xmlDocument.h"
#include "support/FileNames.h"
#include "support/ReadBudget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string Hostile = std::string(VRNK_FIXTURES_DIR) + "/hostile/";

// The hostile ".ltx" fixtures copied into a folder of the test's own.
struct HostileLtx : ::testing::Test {
    TempFolder dir;
    TVrnkContainer c;

    void SetUp() override
    {
        for (const auto& e : fs::directory_iterator(Hostile + "ltx"))
            fs::copy_file(e.path(), dir.Path() + e.path().filename().string());
        fs::create_directories(dir.Path() + "folder.ltx/inside");
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < c.ItemCount(); ++i)
            names.push_back(c.GetItem(i)->Name());
        return names;
    }
};

TEST_F(HostileLtx, IncludeCyclesAreCutWhereTheyWouldRepeat)
{
    struct Case {
        const char* file;
        std::vector<std::string> sections;
        std::vector<std::string> read;  // files in the order they were read
    };
    const Case cases[] = {
        {"self_include.ltx", {"own"}, {"self_include.ltx"}},
        {"cycle_a.ltx", {"from_a", "from_b"}, {"cycle_a.ltx", "Cycle_B.ltx"}},
        {"Cycle_B.ltx", {"from_a", "from_b"}, {"Cycle_B.ltx", "cycle_a.ltx"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        TVrnkContainer fresh;
        std::vector<std::string> read;
        fresh.OnLoadFile = [&](TVrnkContainer*, const std::string& f, TVrnkContainer::TLoadStep step) {
            if (step == TVrnkContainer::TLoadStep::ReadFile)
                read.push_back(fs::path(f).filename());
        };
        fresh.LoadFile(dir.Path() + k.file);
        std::vector<std::string> names;
        for (int i = 0; i < fresh.ItemCount(); ++i)
            names.push_back(fresh.GetItem(i)->Name());
        EXPECT_EQ(names, k.sections);
        EXPECT_EQ(read, k.read);
    }
}

// The trader files' own include walk cuts its cycles the same way.
TEST_F(HostileLtx, TraderIncludeCyclesAreCutWhereTheyWouldRepeat)
{
    dir.WriteLines("misc/trade_a.ltx", "[a_list]\nx = 1\n#include \"lists_b.ltx\"\n");
    dir.WriteLines("misc/lists_b.ltx", "[b_list]\ny = 2\n#include \"trade_a.ltx\"\n#include \"lists_b.ltx\"\n");
    dir.WriteLines("misc/trade_self.ltx", "[self_list]\nz = 1\n#include \"trade_self.ltx\"\n");
    std::vector<std::string> entries;
    c.OnLoadFile = [&](TVrnkContainer*, const std::string& f, TVrnkContainer::TLoadStep step) {
        EXPECT_EQ(step, TVrnkContainer::TLoadStep::TraderEntry) << f;
        entries.push_back(fs::path(f).filename());
    };
    c.LoadTradeFolder(dir.Path() + "misc");
    EXPECT_EQ(entries, (std::vector<std::string>{"lists_b.ltx", "trade_a.ltx", "trade_self.ltx"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a_list", "b_list", "self_list"}));
    EXPECT_EQ(c.FindItem("a_list")->GetValue("x"), "1");
    EXPECT_EQ(c.FindItem("b_list")->GetValue("y"), "2");
    EXPECT_EQ(c.FindItem("self_list")->GetValue("z"), "1");
}

TEST_F(HostileLtx, ParentCyclesEndEveryWalkThroughParents)
{
    c.LoadFile(dir.Path() + "parent_cycles.ltx");
    ASSERT_EQ(c.ItemCount(), 5);
    for (const char* name : {"self", "a", "b", "c", "leaf"}) {
        SCOPED_TRACE(name);
        const TVRNKItemBase* s = c.FindItem(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetValue("no such key"), "");
        s->GetKind();
        s->GetSectionClass();
        std::vector<std::string> names;
        s->GetAllValueNames(names);
    }
    EXPECT_EQ(c.FindItem("b")->GetValue("cost"), "1");
    EXPECT_EQ(c.FindItem("leaf")->GetValue("cost"), "1");
}

TEST_F(HostileLtx, ControlBytesAndBrokenLinesLeaveTheRestReadable)
{
    c.LoadFile(dir.Path() + "control_bytes.ltx");
    c.ParseFile(dir.Path() + "broken_lines.ltx");
    const TVRNKItemBase* after = c.FindItem("after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetValue("cost"), "5");
    EXPECT_NE(c.FindItem("last"), nullptr);
    EXPECT_NE(c.FindItem("before"), nullptr);
    ASSERT_NE(c.FindItem("ok2"), nullptr);
    EXPECT_EQ(c.FindItem("ok2")->GetValue("hit_power"), "0.5, , ,");
}

TEST_F(HostileLtx, IncludesOfFoldersAndOfNothingAreSkipped)
{
    c.LoadFile(dir.Path() + "include_folder.ltx");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
    // A folder named as the top file reads as nothing.
    TVrnkContainer other;
    other.LoadFile(dir.Path() + "folder.ltx");
    EXPECT_EQ(other.ItemCount(), 0);
}

// A NUL byte in an include's name names no file, though the system would
// read the name up to it: the file that name begins with is not read again
// under another name, around a cycle or into a trader section that ends.
TEST_F(HostileLtx, AnIncludeNameWithANulByteNamesNoFile)
{
    const std::string nul("\0x\0", 3);
    dir.WriteBytes("nul.ltx", "[a]\nx = 1\n#include \"nul.ltx" + nul + "\"\n");
    dir.WriteBytes("misc/trade_nul.ltx", "[a_list]\nx = 1\n#include \"trade_nul.ltx" + nul + "\"\ny = 2\n");
    for (int threads : {1, 0}) {
        SCOPED_TRACE(threads);
        TVrnkContainer one;
        one.LoadThreads = threads;
        one.LoadFile(dir.Path() + "nul.ltx");
        one.LoadTradeFolder(dir.Path() + "misc");
        ASSERT_EQ(one.ItemCount(), 2);
        EXPECT_EQ(one.FindItem("a")->ValueCount(), 1);
        // The trader section goes on past an include of no file.
        const TVRNKItemBase& list = *one.FindItem("a_list");
        EXPECT_EQ(list.PartCount(), 1);
        EXPECT_EQ(list.GetValue("y"), "2");
        EXPECT_EQ(list.ValueCount(), 2);
    }
}

TEST_F(HostileLtx, IncludesNestedTooDeepStopTheLoadWithAnErrorNamingTheFile)
{
    // A thousand levels, in the configuration and in the trader files' own
    // include walk: the load stops at the first file too deep.
    const int depth = 1000;
    const int deepest = static_cast<int>(TVrnkContainer::MaxIncludeDepth);
    for (const std::string folder : {"deep/", "misc/"})
        for (int i = 0; i < depth; ++i)
            dir.WriteLines(folder + std::to_string(i) + ".ltx",
                           (i + 1 < depth ? "#include \"" + std::to_string(i + 1) + ".ltx\"\n" : std::string()) +
                               "[s" + std::to_string(i) + "]\nvalue = " + std::to_string(i) + "\n");
    std::filesystem::rename(dir.Path() + "misc/0.ltx", dir.Path() + "misc/trade_deep.ltx");
    for (const bool traders : {false, true}) {
        SCOPED_TRACE(traders);
        TVrnkContainer fresh;
        try {
            traders ? fresh.LoadTradeFolder(dir.Path() + "misc") : fresh.LoadFile(dir.Path() + "deep/0.ltx");
            FAIL() << "the load went through";
        } catch (const ELoadTooLarge& e) {
            const std::string tooDeep = (traders ? "misc/" : "deep/") + std::to_string(deepest) + ".ltx\"";
            EXPECT_NE(std::string(e.what()).find(dir.Path() + tooDeep), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("#include"), std::string::npos);
        }
    }
    // One level less loads whole.
    std::filesystem::remove(dir.Path() + "deep/" + std::to_string(deepest) + ".ltx");
    c.LoadFile(dir.Path() + "deep/0.ltx");
    ASSERT_EQ(c.ItemCount(), deepest);
    EXPECT_EQ(c.FindItem("s" + std::to_string(deepest - 1))->GetValue("value"), std::to_string(deepest - 1));
}

// Each level's file includes the next one ten times: 2 KB of files whose
// reading, followed blindly, would open a million files.
void WriteFanOut(const TempFolder& dir, const std::string& folder, const std::string& ext, int levels,
                 const std::string& (*body)(int level))
{
    for (int level = 0; level < levels; ++level) {
        std::string text;
        if (level + 1 < levels)
            for (int i = 0; i < 10; ++i)
                text += "#include \"f" + std::to_string(level + 1) + ext + "\"\n";
        text += body(level);
        dir.WriteLines(folder + "f" + std::to_string(level) + ext, text);
    }
}

const std::string& LtxBody(int level)
{
    static std::string bodies[8];
    std::string& b = bodies[level];
    if (b.empty())
        b = "[s" + std::to_string(level) + "]\ncost = " + std::to_string(level) + "\n";
    return b;
}

TEST_F(HostileLtx, IncludesThatFanOutStopTheLoadWithAnErrorNamingTheFile)
{
    WriteFanOut(dir, "fan/", ".ltx", 6, LtxBody);
    try {
        c.LoadFile(dir.Path() + "fan/f0.ltx");
        FAIL() << "the load went through";
    } catch (const ELoadTooLarge& e) {
        EXPECT_NE(std::string(e.what()).find(dir.Path() + "fan/f"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("#include"), std::string::npos);
    }
    // The same fan-out in the trader files' own include walk.
    WriteFanOut(dir, "misc/", ".ltx", 6, LtxBody);
    std::filesystem::rename(dir.Path() + "misc/f0.ltx", dir.Path() + "misc/trade_fan.ltx");
    TVrnkContainer traders;
    EXPECT_THROW(traders.LoadTradeFolder(dir.Path() + "misc"), ELoadTooLarge);
    // The container reads again afterwards: the bound belongs to one load.
    TVrnkContainer again;
    again.LoadFile(dir.Path() + "self_include.ltx");
    EXPECT_EQ(again.ItemCount(), 1);
}

TEST_F(HostileLtx, AFolderLinkedIntoItselfStopsTheLoad)
{
    // Each reading reaches the same file under a new name: known by its
    // identity on the disk, it counts once.
    dir.WriteLines("loop/a.ltx", "#include \"sub\\a.ltx\"\n#include \"sub\\a.ltx\"\n[a]\ncost = 1\n");
    std::filesystem::create_directory_symlink(".", dir.Path() + "loop/sub");
    EXPECT_THROW(c.LoadFile(dir.Path() + "loop/a.ltx"), ELoadTooLarge);
}

TEST_F(HostileLtx, AFileIncludedAHundredTimesStillLoads)
{
    // A bound on repeats, not on includes: the same small file behind every
    // section of a large one is read each time, as before.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "[s" + std::to_string(i) + "]\n#include \"common.ltx\"\nown = " + std::to_string(i) + "\n";
    dir.WriteLines("many/top.ltx", text);
    dir.WriteLines("many/common.ltx", "[common]\nshared = 1\n");
    c.LoadFile(dir.Path() + "many/top.ltx");
    EXPECT_EQ(c.ItemCount(), 101);
    EXPECT_EQ(c.FindItem("s99")->GetValue("own"), "99");
    EXPECT_EQ(c.FindItem("common")->GetValue("shared"), "1");
}

TEST_F(HostileLtx, AMegabyteLineIsReadWholeAndSavedBack)
{
    const std::string big(1 << 20, 'x');
    const std::string file = dir.WriteLines("big.ltx", "[a]\nlong = " + big + "\ncost = 1\n[b]\n; " + big + "\nk = 2\n");
    c.LoadFile(file);
    ASSERT_EQ(c.ItemCount(), 2);
    EXPECT_EQ(c.FindItem("a")->GetValue("long"), big);
    EXPECT_EQ(c.FindItem("b")->GetValue("k"), "2");
    c.FindItem("b")->SetValue("k", "3");
    c.Save();
    TVrnkContainer again;
    again.LoadFile(file);
    EXPECT_EQ(again.FindItem("a")->GetValue("long"), big);
    EXPECT_EQ(again.FindItem("b")->GetValue("k"), "3");
}

// --- XML ---------------------------------------------------------------------

TEST(HostileXml, EntitiesADoctypeDeclaresAreNeverExpandedOrFetched)
{
    TVRNKDictionary d;
    d.LoadFile(Hostile + "xml/doctype_entities.xml");
    EXPECT_EQ(d.GetText("laughs"), "&lol9;");
    EXPECT_EQ(d.GetText("file"), "&file;");
    EXPECT_EQ(d.GetText("plain"), "kept & read");
}

// 100,000 elements, each inside the one before, around a string table entry.
std::string DeepXml(const std::string& inner)
{
    const int depth = 100000;
    std::string text;
    text.reserve(depth * 8 + inner.size());
    for (int i = 0; i < depth; ++i)
        text += "<d>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</d>";
    return text;
}

TEST(HostileXml, NestedAHundredThousandDeep)
{
    TempFolder dir;
    const std::string deep = DeepXml("<string id=\"x\"><text>t</text></string>");
    TXmlDocument xml;
    ASSERT_TRUE(xml.Parse(deep).Ok());
    EXPECT_EQ(xml.Root()->WriteToString(), deep);

    // Every reader of game XML takes it and stays up.
    TVRNKDictionary d;
    d.LoadFile(dir.WriteBytes("text/rus/st_deep.xml", deep));
    d.SetText("x", "changed");
    try {
        d.Save();
    } catch (const EFileError&) {
    }
    TDialogContainer dialogs;
    dialogs.LoadDialogFile(dir.WriteBytes("gameplay/deep.xml", DeepXml("<dialog id=\"d\"/>")), "");
    dialogs.LoadProfileFile(dir.Path() + "gameplay/deep.xml", "");
    dialogs.LinkDialogs();
    TUIImageProvider atlas;
    atlas.SetRoot(dir.Path());
    atlas.ParseAtlasXml(dir.WriteBytes("config/ui/ui_npc_monster.xml", deep));
    EXPECT_TRUE(atlas.Entries().empty());
}

// --- dialogs -------------------------------------------------------------------

TEST(HostileDialogs, AFileThatIncludesABigOneOverAndOverStopsTheLoad)
{
    TempFolder dir;
    std::string big = "<dialog id=\"d\"><phrase_list><phrase id=\"0\"><text>";
    big += std::string(200000, 'x');
    big += "</text></phrase></phrase_list></dialog>";
    dir.WriteBytes("config/gameplay/big.xml", big);
    std::string top = "<game_dialogs>\n";
    for (int i = 0; i < 2000; ++i)
        top += "#include \"gameplay\\big.xml\"\n";
    top += "</game_dialogs>\n";
    const std::string file = dir.WriteBytes("config/gameplay/top.xml", top);
    TDialogContainer dialogs;
    dialogs.SetBasePath(dir.Path() + "config/");
    try {
        dialogs.LoadDialogFile(file, "");
        FAIL() << "the load went through";
    } catch (const ELoadTooLarge& e) {
        EXPECT_NE(std::string(e.what()).find("big.xml"), std::string::npos) << e.what();
    }
    // A file that includes it once reads it.
    TDialogContainer once;
    once.SetBasePath(dir.Path() + "config/");
    once.LoadDialogFile(dir.WriteBytes("config/gameplay/once.xml", "<game_dialogs>\n#include \"gameplay\\big.xml\"\n</game_dialogs>\n"), "");
    EXPECT_EQ(once.DialogCount(), 1);
}

struct NullLog : TDialogLog {
    void Append(std::string_view, const TLogFont&) override { ++lines; }
    int lines = 0;
};

TEST(HostileDialogs, AChainOfAHundredThousandPhrases)
{
    const int length = 100000;
    std::string text = "<game_dialogs><dialog id=\"chain\"><phrase_list>";
    for (int i = 0; i < length; ++i)
        text += "<phrase id=\"" + std::to_string(i) + "\"><text>t</text><give_info>i" + std::to_string(i % 7) +
                "</give_info>" + (i + 1 < length ? "<next>" + std::to_string(i + 1) + "</next>" : "") + "</phrase>";
    text += "</phrase_list></dialog></game_dialogs>";
    text += "<specific_character id=\"npc\"><start_dialog>chain</start_dialog></specific_character>";
    TempFolder dir;
    const std::string file = dir.WriteBytes("gameplay/chain.xml", text);
    TDialogContainer c;
    c.LoadDialogFile(file, "");
    c.LoadProfileFile(file, "");
    c.LinkDialogs();
    ASSERT_EQ(c.DialogCount(), 1);
    ASSERT_EQ(c.GetDialog(0)->PhraseCount(), length);
    std::vector<std::string> infos;
    c.GetDialogInfos("chain", infos);
    EXPECT_EQ(infos.size(), 7u);

    // Speakers alternate down the chain: each step plays one phrase and offers the next.
    NullLog log;
    TChoiceList choices;
    bool breakDialog = false;
    TCurrentPhrase start("chain", -1);
    c.PlayPhrase(&start, "npc", &log, choices, true, breakDialog);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].Phrase->PhraseID, 1);

    // A chain whose phrases the character speaks one after another, without a
    // player's turn between them: one call walks all of it.
    std::string silent = "<dialog id=\"long\"><phrase_list>";
    for (int i = 0; i < length; ++i)
        silent += "<phrase id=\"" + std::to_string(i) + "\">" + (i % 2 ? "" : "<text>t</text>") +
                  (i + 1 < length ? "<next>" + std::to_string(i + 1) + "</next>" : "") + "</phrase>";
    silent += "</phrase_list></dialog>";
    c.LoadDialogFile(dir.WriteBytes("gameplay/long.xml", "<game_dialogs>" + silent + "</game_dialogs>"), "");
    choices.clear();
    TCurrentPhrase enter("long", -1);
    c.PlayPhrase(&enter, "npc", &log, choices, true, breakDialog);
    EXPECT_GE(log.lines, 1);
}

// --- pictures ----------------------------------------------------------------

// Nor do they make the picture library ask for memory: it never sees them,
// so it is asked for no more than its own record of an image.
TEST(HostilePictures, DdsHeadersThatLieGiveNoSheetAndNoTexture)
{
    InitOpenIL();  // its own start-up is not what a picture costs
    for (const auto& e : fs::directory_iterator(Hostile + "dds")) {
        SCOPED_TRACE(e.path().filename().string());
        TempFolder game;
        fs::create_directories(game.Path() + "textures/ui");
        fs::copy_file(e.path(), game.Path() + "textures/ui/ui_icon_equipment.dds");
        ILAllocations allocations;
        TVrnkContainer c;
        c.SetGamePath(game.Path());
        EXPECT_EQ(c.IconSheet, nullptr);
        TUIImageProvider atlas;
        EXPECT_EQ(atlas.LoadDds(game.Path() + "textures/ui/ui_icon_equipment.dds"), nullptr);
        EXPECT_LE(allocations.Largest(), 4096u);
    }
}

TEST(HostilePictures, BmpHeadersThatLieAreRefused)
{
    for (const auto& e : fs::directory_iterator(Hostile + "bmp")) {
        SCOPED_TRACE(e.path().filename().string());
        TBitmap bitmap;
        std::string error;
        EXPECT_FALSE(LoadBmpFile(e.path().string(), bitmap, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(bitmap.Empty());
    }
}

// --- files that are folders ----------------------------------------------------

TEST(HostileFolders, AFolderWhereAFileShouldBeReadsAsNothing)
{
    TempFolder dir;
    const std::string folder = dir.Path() + "text/rus/st_folder.xml";
    fs::create_directories(folder + "/inside");
    TVRNKDictionary d;
    d.LoadFile(folder);
    EXPECT_TRUE(d.Items().empty());
    d.LoadStringTables(dir.Path() + "localization.ltx");
    EXPECT_TRUE(d.Items().empty());
    TDialogContainer dialogs;
    dialogs.LoadDialogFile(folder, "");
    EXPECT_EQ(dialogs.DialogCount(), 0);
    TParamSetStorage sets;
    sets.LoadFrom(folder);
    EXPECT_EQ(sets.Count(), 0);
    TBitmap bitmap;
    std::string error;
    EXPECT_FALSE(LoadBmpFile(folder, bitmap, error));
}

}  // namespace

/*
 * Exercises TUIImageProvider: which atlas XML files a system.ltx leads it to, how an atlas's
 * texture rectangles become id-keyed entries, and how GetBitmap cuts a rectangle out of the DDS
 * texture. CoordinateDds makes a texture whose every pixel carries its own coordinates, and Cells
 * and Describe turn bitmaps and entries back into short strings, so expectations read as text. The
 * provider is used as SetRoot, then LoadFromConfig or ParseAtlasXml, then GetBitmap; decoded
 * textures are cached by file path and outlive both reloads and Clear.
 */
#include "model/typ_UIImageProvider.h"

#include "common/DdsFixture.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A 6 x 4 uncompressed 32-bit DDS whose pixel (x, y), counted from the top,
// is B = x + 1, G = y + 1, R = 200 and fully transparent.
std::string CoordinateDds(int w = 6, int h = 4, int red = 200)
{
    // Rows are appended top row first, four bytes per pixel in B, G, R, A order.
    std::string d = DdsHeader(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d += {static_cast<char>(x + 1), static_cast<char>(y + 1), static_cast<char>(red), 0};
    return d;
}

// Each pixel as "x,y" of the texture pixel it came from, "-" for opaque black;
// rows from the top separated by " / ". Anything else shows as "?".
std::string Cells(const TBitmap& b)
{
    std::string out;
    for (int y = 0; y < b.Height(); ++y) {
        if (y > 0)
            out += " / ";
        for (int x = 0; x < b.Width(); ++x) {
            // Pixels are read as four bytes each, so pixel x starts at x * 4 in its row.
            const uint8_t* p = b.ScanLine(y) + x * 4;
            if (x > 0)
                out += ' ';
            // Opaque black marks the parts of a rectangle that lie outside the texture.
            if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255)
                out += '-';
            else if (p[2] == 200 && p[3] == 255)
                out += std::to_string(p[0] - 1) + "," + std::to_string(p[1] - 1);
            else
                out += '?';
        }
    }
    return out;
}

// "id:X,Y,W,H" for every entry, in id order.
std::string Describe(const TUIImageProvider& p)
{
    std::string out;
    // Entries are visited in id order, which is byte order: "T" comes before "t".
    for (const auto& [id, e] : p.Entries()) {
        if (!out.empty())
            out += ' ';
        out += id + ":" + std::to_string(e->X) + "," + std::to_string(e->Y) + "," + std::to_string(e->Width) + "," +
               std::to_string(e->Height);
    }
    return out;
}

std::string Atlas(const std::string& textures)
{
    return "<w>\n<file name=\"ui\\ui_npc\">\n" + textures + "</file>\n</w>\n";
}

// --- which atlas descriptions a system file leads to ---

struct ConfigCase {
    const char* name;
    const char* systemLtx;  // nullptr: no system file
    const char* expected;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class UIImageProviderConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(UIImageProviderConfig, ReadsTheListedOrFallbackNpcAtlas)
{
    const ConfigCase& c = GetParam();
    TempFolder dir;
    // Without this texture no entry would be added, since an atlas whose texture is missing adds
    // nothing.
    dir.WriteBytes("textures/ui/ui_npc.dds", CoordinateDds());
    // "a" is in both fallback places with different rectangles.
    dir.WriteLines("config/ui/ui_npc_monster.xml",
                   Atlas("<texture id=\"a\" x=\"1\" y=\"0\" width=\"1\" height=\"1\"/>\n"));
    // Only this second fallback has b, so seeing b proves both fallbacks were read; a at x 1
    // proves the config/ui/ file came first and kept its id.
    dir.WriteLines("config/ui/textures_descr/ui_npc_monster.xml",
                   Atlas("<texture id=\"a\" x=\"2\" y=\"0\" width=\"1\" height=\"1\"/>\n"
                         "<texture id=\"b\" x=\"3\" y=\"0\" width=\"1\" height=\"1\"/>\n"));
    // ui_common's c shows up in no expected result: a listed ui_common is never read.
    dir.WriteLines("config/ui/ui_common.xml", Atlas("<texture id=\"c\" x=\"4\" y=\"0\" width=\"1\" height=\"1\"/>\n"));
    if (c.systemLtx)
        dir.WriteLines("config/system.ltx", c.systemLtx);

    TUIImageProvider p;
    p.SetRoot(dir.Path());
    // When systemLtx is nullptr this path does not exist.
    p.LoadFromConfig(dir.Path() + "config/system.ltx");
    EXPECT_EQ(Describe(p), c.expected);
}

// With a files line in texture_desc only ui_npc_monster is read, and only from config/ui/. Without
// the section, or without the line, both fallbacks are read. A files line after another header, or
// after a second texture_desc header, loads nothing. Letter case of section, key and names does
// not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIImageProviderConfig,
    ::testing::Values(
        ConfigCase{"FilesListReadsOnlyTheNpcAtlasOfUi",
                   "[texture_desc]\nfiles = ui_common, ui_npc_monster\n", "a:1,0,1,1"},
        ConfigCase{"FilesListWithoutTheNpcAtlasLoadsNothing", "[texture_desc]\nfiles = ui_common\n", ""},
        ConfigCase{"EqualsRightAfterTheWord", "[texture_desc]\n\nfiles=ui_npc_monster\n", "a:1,0,1,1"},
        ConfigCase{"LetterCaseOfSectionKeyAndNames", "[TEXTURE_DESC]\nFiles = UI_Npc_Monster\n", "a:1,0,1,1"},
        ConfigCase{"OtherLinesInTheSectionAreSkipped",
                   "[texture_desc]\nfile_list = ui_common\nfilesystem\nfiles = ui_npc_monster\n", "a:1,0,1,1"},
        ConfigCase{"NoSectionReadsBothFallbacksFirstIdWins", "[other]\nfiles = ui_common\n",
                   "a:1,0,1,1 b:3,0,1,1"},
        ConfigCase{"SectionWithoutFilesLineReadsBothFallbacks", "[texture_desc]\nkey = 1\n", "a:1,0,1,1 b:3,0,1,1"},
        ConfigCase{"AnotherSectionBeforeTheFilesLineLoadsNothing",
                   "[texture_desc]\n[other]\nfiles = ui_npc_monster\n", ""},
        // Lines are read as they stand: indented ones neither open nor list.
        ConfigCase{"AnIndentedHeaderOpensNoSection", "  [texture_desc]\nfiles = ui_common\n", "a:1,0,1,1 b:3,0,1,1"},
        ConfigCase{"AnIndentedFilesLineIsSkipped", "[texture_desc]\n\tfiles = ui_common\n", "a:1,0,1,1 b:3,0,1,1"},
        ConfigCase{"ASecondHeaderEndsTheSection", "[texture_desc]\n[texture_desc]\nfiles = ui_npc_monster\n", ""},
        ConfigCase{"NoSystemFileLoadsNothing", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- one atlas description ---

struct AtlasCase {
    const char* name;
    const char* xml;
    const char* expected;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const AtlasCase& c, std::ostream* os) { *os << c.name; }

class UIImageProviderAtlas : public ::testing::TestWithParam<AtlasCase> {};

TEST_P(UIImageProviderAtlas, ReadsItsRectangles)
{
    const AtlasCase& c = GetParam();
    TempFolder dir;
    dir.WriteBytes("textures/ui/ui_npc.dds", CoordinateDds());
    TUIImageProvider p;
    p.SetRoot(dir.Path());
    // ParseAtlasXml is handed the path that WriteLines returns.
    p.ParseAtlasXml(dir.WriteLines("config/ui/ui_npc_monster.xml", c.xml));
    EXPECT_EQ(Describe(p), c.expected);
}

// Two layouts are read: a file element whose name attribute holds the texture, with textures
// inside it, or a file_name element first and textures beside it. Non-texture elements are
// skipped, names ignore case, ids and file names are trimmed, ids are case-sensitive and the first
// of an id wins. Rectangles whose values are missing, blank or not whole numbers, or whose size is
// zero, negative or too large, are skipped. An atlas of any other shape adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIImageProviderAtlas,
    ::testing::Values(
        AtlasCase{"LayoutAFileElementHoldsTheTextures",
                  "<w><file name=\"ui\\ui_npc\">"
                  "<texture id=\"first\" x=\"0\" y=\"1\" width=\"2\" height=\"3\"/>"
                  "<other id=\"o\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
                  "<texture id=\"second\" x=\"4\" y=\"5\" width=\"6\" height=\"7\"/>"
                  "</file></w>",
                  "first:0,1,2,3 second:4,5,6,7"},
        AtlasCase{"LayoutBFileNameFirstThenTextures",
                  "<w><file_name> ui\\ui_npc </file_name>"
                  "<texture id=\"first\" x=\"0\" y=\"1\" width=\"2\" height=\"3\"/>"
                  "<texture id=\"second\" x=\"4\" y=\"5\" width=\"6\" height=\"7\"/></w>",
                  "first:0,1,2,3 second:4,5,6,7"},
        AtlasCase{"NamesIgnoreLetterCaseAndTheExtensionIsReplaced",
                  "<w><FILE NAME=\" UI\\UI_NPC.tga \">"
                  "<Texture ID=\" t \" X=\"1\" Y=\"2\" WIDTH=\"3\" Height=\"4\"/></FILE></w>",
                  "t:1,2,3,4"},
        AtlasCase{"FirstEntryOfAnIdWins",
                  "<w><file_name>ui\\ui_npc</file_name>"
                  "<texture id=\"t\" x=\"1\" y=\"1\" width=\"1\" height=\"1\"/>"
                  "<texture id=\"t\" x=\"2\" y=\"2\" width=\"2\" height=\"2\"/>"
                  "<texture id=\"T\" x=\"3\" y=\"3\" width=\"3\" height=\"3\"/></w>",
                  "T:3,3,3,3 t:1,1,1,1"},
        AtlasCase{"MalformedEntriesAreSkippedTheOthersLoad",
                  "<w><file name=\"ui\\ui_npc\">"
                  "<texture id=\"   \" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
                  "<texture id=\"text\" x=\"0\" y=\"0\" width=\"wide\" height=\"1\"/>"
                  "<texture id=\"fraction\" x=\"0.5\" y=\"0\" width=\"1\" height=\"1\"/>"
                  "<texture id=\"missing\" x=\"0\" y=\"0\" width=\"1\"/>"
                  "<texture id=\"ok\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
                  "</file></w>",
                  "ok:0,0,1,1"},
        // A skipped rectangle leaves its id free for a later one.
        AtlasCase{"ZeroNegativeAndAbsurdSizesAreSkipped",
                  "<w><file name=\"ui\\ui_npc\">"
                  "<texture id=\"zero\" x=\"0\" y=\"0\" width=\"0\" height=\"1\"/>"
                  "<texture id=\"negative\" x=\"0\" y=\"0\" width=\"2\" height=\"-1\"/>"
                  "<texture id=\"wide\" x=\"0\" y=\"0\" width=\"40000\" height=\"1\"/>"
                  "<texture id=\"huge\" x=\"0\" y=\"0\" width=\"30000\" height=\"30000\"/>"
                  "<texture id=\"zero\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>"
                  "</file></w>",
                  "zero:1,2,3,4"},
        AtlasCase{"MissingTextureAddsNothing",
                  "<w><file name=\"ui\\absent\"><texture id=\"t\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
                  "</file></w>",
                  ""},
        AtlasCase{"OneChildWithAnotherName",
                  "<w><file_name>ui\\ui_npc</file_name></w>", ""},
        AtlasCase{"TwoChildrenWithoutFileNameFirst",
                  "<w><file name=\"ui\\ui_npc\"/><texture id=\"t\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></w>",
                  ""},
        AtlasCase{"NoRoot", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only ui_npc_monster is read, and it is found through backslashes and another letter case.
TEST(UIImageProvider, ReadsOnlyTheNpcAtlasAndAnnouncesIt)
{
    TempFolder dir;
    dir.WriteBytes("textures/ui/ui_npc.dds", CoordinateDds());
    const std::string body = Atlas("<texture id=\"t\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>\n");
    const std::string common = dir.WriteLines("config/ui/ui_common.xml", body);
    dir.WriteLines("config/ui/UI_NPC_Monster.XML", body);

    TUIImageProvider p;
    p.SetRoot(dir.Path());
    std::vector<std::string> announced;
    p.OnLoadFile = [&](TUIImageProvider* sender, const std::string& fileName) {
        EXPECT_EQ(sender, &p);
        announced.push_back(fileName);
    };
    // ui_common is refused without a call to OnLoadFile, so only one name is announced.
    p.ParseAtlasXml(common);
    EXPECT_TRUE(p.Entries().empty());
    p.ParseAtlasXml(dir.Path() + "config\\ui\\ui_npc_monster.xml");
    EXPECT_EQ(Describe(p), "t:0,0,1,1");
    // The announced name is the file as it sits on disk, not the spelling that was passed in.
    EXPECT_EQ(announced, std::vector<std::string>{dir.Path() + "config/ui/UI_NPC_Monster.XML"});
}

TEST(UIImageProvider, SetRootEndsWithOneSeparator)
{
    TUIImageProvider p;
    // A separator is appended only when the root lacks one.
    p.SetRoot("/games/data");
    EXPECT_EQ(p.Root(), "/games/data/");
    p.SetRoot("/games/data/");
    EXPECT_EQ(p.Root(), "/games/data/");
}

// --- pictures ---

class UIImageProviderPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        texture = dir.WriteBytes("textures/ui/ui_npc.dds", CoordinateDds());
        dir.WriteLines("config/system.ltx", "[texture_desc]\nfiles = ui_npc_monster\n");
        // inside lies wholly in the 6 x 4 texture, corner starts a row above the top and runs past
        // the right edge, and away starts at the largest int, so x + width goes past what an int
        // holds.
        dir.WriteLines("config/ui/ui_npc_monster.xml",
                       Atlas("<texture id=\"inside\" x=\"1\" y=\"2\" width=\"3\" height=\"2\"/>\n"
                             "<texture id=\"corner\" x=\"4\" y=\"-1\" width=\"3\" height=\"3\"/>\n"
                             "<texture id=\"away\" x=\"2147483647\" y=\"0\" width=\"2\" height=\"1\"/>\n"));
        p.SetRoot(dir.Path());
        p.LoadFromConfig(dir.Path() + "config/system.ltx");
    }

    TempFolder dir;
    std::string texture;
    TUIImageProvider p;
};

TEST_F(UIImageProviderPictures, CutsTheRectangleCountedFromTheTop)
{
    // Traced: x 1..3 and y 2..3 of the texture, rows from the top.
    std::unique_ptr<TBitmap> b = p.GetBitmap("inside");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Cells(*b), "1,2 2,2 3,2 / 1,3 2,3 3,3");
}

TEST_F(UIImageProviderPictures, PartsOutsideTheTextureStayBlack)
{
    std::unique_ptr<TBitmap> b = p.GetBitmap("corner");
    ASSERT_TRUE(b);
    // Row -1 and column 6 lie outside the texture and stay black.
    EXPECT_EQ(Cells(*b), "- - - / 4,0 5,0 - / 4,1 5,1 -");
    b = p.GetBitmap("away");
    ASSERT_TRUE(b);
    // The rectangle far to the right gives a 2 x 1 black bitmap rather than nothing.
    EXPECT_EQ(Cells(*b), "- -");
}

TEST_F(UIImageProviderPictures, IdsAreCaseSensitive)
{
    EXPECT_FALSE(p.GetBitmap("Inside"));
    EXPECT_FALSE(p.GetBitmap("unknown"));
}

TEST_F(UIImageProviderPictures, TexturesAreCachedAcrossLoads)
{
    ASSERT_TRUE(p.GetBitmap("inside"));
    // The cache is keyed by the texture's file path, the same string WriteBytes returned.
    ASSERT_EQ(p.TextureCache().size(), 1u);
    EXPECT_EQ(p.TextureCache().begin()->first, texture);

    // A changed texture file is not read again, not even by the next folder load.
    dir.WriteBytes("textures/ui/ui_npc.dds", CoordinateDds(6, 4, 100));
    p.LoadFromConfig(dir.Path() + "config/system.ltx");
    std::unique_ptr<TBitmap> b = p.GetBitmap("inside");
    ASSERT_TRUE(b);
    EXPECT_EQ(Cells(*b), "1,2 2,2 3,2 / 1,3 2,3 3,3");
    EXPECT_EQ(p.TextureCache().size(), 1u);

    // Clear drops the entries but keeps the decoded texture.
    p.Clear();
    EXPECT_TRUE(p.Entries().empty());
    EXPECT_EQ(p.TextureCache().size(), 1u);
}

TEST_F(UIImageProviderPictures, TextureThatCannotBeLoadedGivesNoneAndIsTriedAgain)
{
    // A failed read is not cached, so every GetBitmap tries the file again.
    std::filesystem::remove(texture);
    EXPECT_FALSE(p.GetBitmap("inside"));
    EXPECT_FALSE(p.GetBitmap("inside"));
    EXPECT_TRUE(p.TextureCache().empty());

    // A file holding only the start of a DDS header is also refused and left uncached.
    dir.WriteBytes("textures/ui/ui_npc.dds", "DDS |");
    EXPECT_FALSE(p.GetBitmap("inside"));
    EXPECT_TRUE(p.TextureCache().empty());

    dir.WriteBytes("textures/ui/ui_npc.dds", CoordinateDds());
    EXPECT_TRUE(p.GetBitmap("inside"));
    EXPECT_EQ(p.TextureCache().size(), 1u);
}

// --- the sample folder ---

TEST(UIImageProvider, SampleFolderHasCharacterIcons)
{
    // VRNK_SOURCE_DIR comes from the build; each icon must match its atlas rectangle in size.
    const std::string root = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/";
    TUIImageProvider p;
    p.SetRoot(root);
    p.LoadFromConfig(root + "config/system.ltx");
    for (const char* id : {"ui_npc_army_1", "ui_npc_bandit_1", "ui_npc_trader", "ui_npc_barman"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(p.Entries().contains(id));
        std::unique_ptr<TBitmap> b = p.GetBitmap(id);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Width(), p.Entries().find(id)->second->Width);
        EXPECT_EQ(b->Height(), p.Entries().find(id)->second->Height);
    }
}

}  // namespace

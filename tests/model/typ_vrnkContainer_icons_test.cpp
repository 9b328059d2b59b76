/*
 * Tests TVrnkContainer's icon sheet, ui_icon_equipment.dds: loading it from the game folder or a
 * fallback copy, cutting item icons from the inv_grid_* keys, and saving it back in its
 * compression through a temporary file after keeping the old file as ".bak". Saves happen only
 * when the sheet is marked modified; a failed save keeps the mark, and a save re-encodes only the
 * blocks that edits touched unless the file changed on disk. At and Put move B, G, R, A pixels;
 * CodedSheet and BandSheet make sheets whose pixels can be traced back or survive compression;
 * WriteSheet makes a sheet file through a throwaway container. LoadGameFolder's choice between
 * config and configs is checked last.
 */
#include "model/typ_vrnkContainer.h"

#include "common/DdsFixture.h"
#include "common/TempFolder.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_pictureFile.h"
#include "model/typ_DIBV5Bitmap.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/besideProgram.h"
#include "support/FileNames.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
using Pixel = std::array<uint8_t, 4>;  // B, G, R, A

Pixel At(const TBitmap& bmp, int x, int y)
{
    Pixel p;
    // Each row is assumed to hold four bytes per pixel.
    std::memcpy(p.data(), bmp.ScanLine(y) + x * 4, 4);
    return p;
}

void Put(TBitmap& bmp, int x, int y, Pixel p) { std::memcpy(bmp.ScanLine(y) + x * 4, p.data(), 4); }

// Every pixel tells where it is: B, G the low bytes of x, y; R their high bits.
Pixel Coded(int x, int y)
{
    // Example: pixel (260, 3) is B 4, G 3, R 1 (260 >> 8) and A 128; the alpha of 128 lets a test
    // see when alpha is replaced.
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x >> 8 | (y >> 8) << 4), 128};
}

std::unique_ptr<TDIBV5Bitmap> CodedSheet(int width, int height)
{
    auto sheet = std::make_unique<TDIBV5Bitmap>();
    sheet->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(*sheet, x, y, Coded(x, y));
    return sheet;
}

// Bands four rows tall (one row of compression blocks each), in colours and
// alphas that every DDS compression keeps exactly.
Pixel Band(int y)
{
    static const Pixel colours[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 0}};
    // Example: row 9 falls in band 9 / 4 = 2, the third colour; row 17 gives 4 % 4 = 0, the first
    // again.
    return colours[(y / 4) % 4];
}

// 52 rows are 13 bands, so each band fills exactly one row of 4 x 4 blocks.
std::unique_ptr<TDIBV5Bitmap> BandSheet(int width = 100, int height = 52)
{
    auto sheet = std::make_unique<TDIBV5Bitmap>();
    sheet->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(*sheet, x, y, Band(y));
    return sheet;
}

// `tolerance`: how far a compressed colour channel may be off.
void ExpectBands(const TBitmap& sheet, int tolerance = 0)
{
    for (int y = 0; y < sheet.Height(); ++y) {
        // Bands are uniform along a row, so column 7 alone stands for the row.
        const Pixel got = At(sheet, 7, y), want = Band(y);
        ASSERT_EQ(got[3], want[3]) << "row " << y;
        if (want[3] == 0)
            continue;  // a transparent pixel's colour may go
        for (int ch = 0; ch < 3; ++ch)
            ASSERT_NEAR(got[ch], want[ch], tolerance) << "row " << y << " channel " << ch;
    }
}

std::string FourCC(const std::string& file)
{
    const std::string bytes = TempFolder::ReadBytes(file);
    if (bytes.size() < 128 || bytes.compare(0, 4, "DDS ") != 0)
        return "not a DDS file";
    // In a DDS file the pixel-format flags sit at byte 80 and the four-character code at 84, both
    // counted from the "DDS " magic; flag 4 says the code is used, so an uncompressed file yields
    // "".
    return (bytes[80] & 4) ? bytes.substr(84, 4) : "";
}

std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A container whose game folder has (or, with a null sheet, lacks) a sheet file.
std::string SheetFile(const TempFolder& game) { return game.Path() + "textures/ui/ui_icon_equipment.dds"; }

// The mark is set because a save only writes a modified sheet; the ".bak" is removed so the folder
// then holds the sheet alone.
void WriteSheet(const TempFolder& game, std::unique_ptr<TDIBV5Bitmap> sheet, int format)
{
    TVrnkContainer c;
    c.SetGamePath(game.Path());
    c.IconSheet = std::move(sheet);
    c.IconDxtFormat = format;
    c.IconSheet->SetModified(true);
    c.SaveIconSheet();
    fs::remove(SheetFile(game) + ".bak");
}

// --- GetItemIcon ---

struct IconCase {
    const char* x;  // nullptr: the key is missing
    const char* y;
    const char* w;
    const char* h;
    int iconW, iconH;  // 0: no icon
};

// Cells are 50 pixels, and an icon starts one pixel inside its cell's corner and measures cells *
// 50 - 1. Example: x 5, width 3 gives columns 251..399 on a 300-wide sheet, so columns 300 and
// beyond come out black. Missing keys, values that are not whole numbers, values below their
// minimum, starts past the sheet and absurd sizes give no icon.
TEST(ItemIcon, CutsTheCellsOneInsideTheirCorner)
{
    // 300 x 250 pixels: 6 x 5 cells.
    const IconCase cases[] = {
        {"2", "3", "2", "1", 99, 49},  // sheet pixels 101..199 x 151..199
        {"0", "0", "1", "1", 49, 49},
        {"4", "4", "2", "1", 99, 49},        // the last cells, up to the last pixel
        {"5", "4", "3", "2", 149, 99},       // reaches beyond the sheet: clipped, the rest black
        {" 1 ", "$1", "1", "1", 49, 49},     // whole numbers as the game writes them
        {"2", "3", nullptr, "1", 0, 0},      // no inv_grid_width
        {"2", "3", "2", nullptr, 0, 0},
        {nullptr, "3", "2", "1", 0, 0},
        {"2", "3", "1.5", "1", 0, 0},
        {"2", "3", "two", "1", 0, 0},
        {"2", "3", "", "1", 0, 0},
        {"2", "3", "0", "1", 0, 0},
        {"2", "3", "2", "-1", 0, 0},
        {"-1", "3", "2", "1", 0, 0},
        {"2", "-3", "2", "1", 0, 0},
        {"6", "0", "1", "1", 0, 0},          // starts beyond the sheet
        {"0", "5", "1", "1", 0, 0},
        {"2", "3", "100000", "1", 0, 0},     // absurd sizes
        {"2", "3", "2", "2147483647", 0, 0},
        {"2147483647", "3", "2", "1", 0, 0},
        {"2", "99999999999", "2", "1", 0, 0},  // beyond 32 bits
    };
    TempFolder dir;
    std::string ltx;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One section per case; a nullptr value leaves its key out.
        ltx += "[case" + std::to_string(i) + "]\n";
        const char* keys[] = {"inv_grid_x", "inv_grid_y", "inv_grid_width", "inv_grid_height"};
        const char* values[] = {cases[i].x, cases[i].y, cases[i].w, cases[i].h};
        for (int k = 0; k < 4; ++k)
            if (values[k])
                ltx += std::string(keys[k]) + " = " + values[k] + "\n";
    }
    dir.WriteLines("items.ltx", ltx);
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "items.ltx");
    // With no sheet there is no icon, whatever the keys say.
    EXPECT_EQ(c.GetItemIcon(c.FindItem("case0")), nullptr);  // no sheet yet
    c.IconSheet = CodedSheet(300, 250);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const IconCase& k = cases[i];
        SCOPED_TRACE("case" + std::to_string(i));
        std::unique_ptr<TBitmap> icon = c.GetItemIcon(c.FindItem("case" + std::to_string(i)));
        if (!k.iconW) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->Width(), k.iconW);
        ASSERT_EQ(icon->Height(), k.iconH);
        EXPECT_EQ(icon->PixelFormat(), TPixelFormat::pf24bit);
        // atoi skips the spaces of " 1 ", and substr drops a leading '$'; only cases with an icon
        // get here, so x and y are never null.
        const int left = std::atoi(k.x) * 50 + 1, top = std::stoi(std::string(k.y).substr(k.y[0] == '$')) * 50 + 1;
        for (int j = 0; j < icon->Height(); ++j)
            for (int i2 = 0; i2 < icon->Width(); ++i2) {
                const int sx = left + i2, sy = top + j;
                Pixel want = sx < 300 && sy < 250 ? Coded(sx, sy) : Pixel{0, 0, 0, 0};
                want[3] = 255;  // alpha is dropped
                ASSERT_EQ(At(*icon, i2, j), want) << "icon pixel " << i2 << ", " << j;
            }
    }
}

// The size keys come from base, the position keys from item itself.
TEST(ItemIcon, ReadsTheGridThroughTheParents)
{
    TempFolder dir;
    dir.WriteLines("items.ltx",
                   "[base]\ninv_grid_width = 2\ninv_grid_height = 1\n[item]:base\ninv_grid_x = 2\ninv_grid_y = 3\n");
    TVrnkContainer c;
    c.LoadFile(dir.Path() + "items.ltx");
    c.IconSheet = CodedSheet(300, 250);
    std::unique_ptr<TBitmap> icon = c.GetItemIcon(c.FindItem("item"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 99);
    EXPECT_EQ(icon->Height(), 49);
    // Sheet pixel (101, 151) is coded B 101, G 151, R 0, since both coordinates are below 256.
    EXPECT_EQ(At(*icon, 0, 0), (Pixel{101, 151, 0, 255}));
    EXPECT_EQ(At(*icon, 98, 48), (Pixel{199, 199, 0, 255}));
}

// --- loading and saving ---

struct FormatCase {
    int format;
    const char* fourCC;  // "" for an uncompressed file
    int tolerance;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << (*c.fourCC ? c.fourCC : "uncompressed"); }

class SheetFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SheetFormat, IsKeptThroughSaveAndLoadWithItsRowsInOrder)
{
    TempFolder game;
    WriteSheet(game, BandSheet(), GetParam().format);
    const std::string file = SheetFile(game);
    ASSERT_EQ(FourCC(file), GetParam().fourCC);
    const std::string first = TempFolder::ReadBytes(file);

    TVrnkContainer c;
    c.SetGamePath(game.Path());
    // SetGamePath alone loads the sheet, and a freshly loaded sheet is not marked modified.
    ASSERT_NE(c.IconSheet, nullptr);
    EXPECT_EQ(c.IconDxtFormat, GetParam().format);
    EXPECT_EQ(c.IconSheet->Width(), 100);
    EXPECT_EQ(c.IconSheet->Height(), 52);
    EXPECT_FALSE(c.IconSheet->Modified());
    EXPECT_FALSE(c.IsModified());
    ExpectBands(*c.IconSheet, GetParam().tolerance);

    // One changed pixel makes the new file differ from the first one.
    Put(*c.IconSheet, 0, 0, {0, 0, 0, 255});
    c.IconSheet->SetModified(true);
    EXPECT_TRUE(c.IsModified());
    c.SaveIconSheet();
    EXPECT_FALSE(c.IsModified());
    EXPECT_EQ(FourCC(file), GetParam().fourCC);
    EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), first);
    EXPECT_NE(TempFolder::ReadBytes(file), first);
    // Only the sheet and its ".bak" remain, so no temporary file is left behind.
    EXPECT_EQ(FilesIn(game.Path() + "textures/ui"),
              (std::set<std::string>{"ui_icon_equipment.dds", "ui_icon_equipment.dds.bak"}));
}

// Compressed formats may move a channel by up to 8; the uncompressed file must keep every value.
INSTANTIATE_TEST_SUITE_P(IconSheet, SheetFormat,
                         ::testing::Values(FormatCase{IL_DXT1, "DXT1", 8}, FormatCase{IL_DXT3, "DXT3", 8},
                                           FormatCase{IL_DXT5, "DXT5", 8}, FormatCase{IL_DXT_NO_COMP, "", 0}));

// An 8 x 8 sheet is four 16-byte DXT5 blocks after the 128-byte header, and each block begins with
// its alpha endpoints; the first block must be opaque and the fourth transparent, which swaps if
// rows are stored bottom first.
TEST(IconSheet, TopRowOfTheSheetIsTheFirstRowOfTheFile)
{
    // The game reads DDS files top row first: the first compression block
    // holds the sheet's top-left corner.
    TempFolder game;
    auto sheet = std::make_unique<TDIBV5Bitmap>();
    sheet->SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Put(*sheet, x, y, y < 4 ? Pixel{0, 0, 255, 255} : Pixel{0, 0, 0, 0});
    WriteSheet(game, std::move(sheet), IL_DXT5);
    const std::string bytes = TempFolder::ReadBytes(SheetFile(game));
    ASSERT_GE(bytes.size(), 128u + 4 * 16);
    EXPECT_EQ(static_cast<uint8_t>(bytes[128]), 255);           // first block: opaque
    EXPECT_EQ(static_cast<uint8_t>(bytes[128 + 3 * 16]), 0);  // last block: transparent
}

TEST(IconSheet, SavesOnlyWhenModifiedInBetween)
{
    TempFolder game;
    WriteSheet(game, BandSheet(), IL_DXT5);
    const std::string file = SheetFile(game);
    TVrnkContainer c;
    c.SetGamePath(game.Path());
    ASSERT_NE(c.IconSheet, nullptr);

    // The file is replaced behind the container's back; the sheet is not marked modified, so the
    // save touches nothing and makes no ".bak".
    game.WriteBytes("textures/ui/ui_icon_equipment.dds", "marker");
    c.SaveIconSheet();
    EXPECT_EQ(TempFolder::ReadBytes(file), "marker");
    EXPECT_FALSE(fs::exists(file + ".bak"));

    c.IconSheet->SetModified(true);
    c.SaveIconSheet();
    EXPECT_EQ(FourCC(file), "DXT5");
    // The ".bak" holds the file as it was on disk right before the save, not as it was loaded.
    EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), "marker");

    game.WriteBytes("textures/ui/ui_icon_equipment.dds", "marker 2");
    // The successful save cleared the mark, so this call writes nothing.
    c.SaveIconSheet();
    EXPECT_EQ(TempFolder::ReadBytes(file), "marker 2");
}

TEST(IconSheet, NoSheetWithoutGameFolderOrReadablePicture)
{
    TVrnkContainer c;
    EXPECT_EQ(c.IconSheet, nullptr);
    TempFolder game;
    c.SetGamePath(game.Path());
    EXPECT_EQ(c.IconSheet, nullptr);
    c.SaveIconSheet();  // nothing to write
    // With no sheet no folder is even created.
    EXPECT_FALSE(fs::exists(game.Path() + "textures"));

    // Not a picture, and a header claiming an absurd size.
    std::string huge(128, '\0');
    huge.replace(0, 4, "DDS ");
    // The header claims its usual size of 124, and height at 12 and width at 16 are each set to
    // 0xFFFFFF, 16777215 pixels; the load is refused.
    huge[4] = 124;
    huge[12] = huge[13] = huge[14] = static_cast<char>(0xff);  // height
    huge[16] = huge[17] = huge[18] = static_cast<char>(0xff);  // width
    for (const std::string& bytes : {std::string("not a picture"), huge}) {
        game.WriteBytes("textures/ui/ui_icon_equipment.dds", bytes);
        c.LoadIconSheet();
        EXPECT_EQ(c.IconSheet, nullptr);
    }
}

// Removes the copy beside the program when the test ends.
struct BesideSheet {
    // The destructor removes the copy beside the program even when an assertion ends the case
    // early.
    std::string path = BesideProgramFile("ui_icon_equipment.dds");
    ~BesideSheet() { fs::remove(path); }
};

TEST(IconSheet, CopyBesideTheProgramIsReadAndTheSaveGoesIntoTheGameFolder)
{
    struct Case {
        const char* existingFolder;  // nullptr: the game folder has no textures folder
        const char* savedAs;
    } cases[] = {
        {nullptr, "textures/ui/ui_icon_equipment.dds"},
        {"Textures/UI", "Textures/UI/ui_icon_equipment.dds"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.savedAs);
        TempFolder source;
        WriteSheet(source, BandSheet(), IL_DXT5);
        BesideSheet beside;
        fs::copy_file(SheetFile(source), beside.path);
        const std::string fallback = TempFolder::ReadBytes(beside.path);

        TempFolder game;
        if (k.existingFolder)
            fs::create_directories(game.Path() + k.existingFolder);
        TVrnkContainer c;
        c.SetGamePath(game.Path());
        // SetGamePath never reads the copy beside the program; it is read only once named in
        // IconSheetFallback.
        EXPECT_EQ(c.IconSheet, nullptr) << "read a sheet nobody named";
        c.IconSheetFallback = beside.path;
        c.LoadIconSheet();
        ASSERT_NE(c.IconSheet, nullptr);
        ExpectBands(*c.IconSheet, 8);
        c.IconSheet->SetModified(true);
        c.SaveIconSheet();

        // The save goes into the game folder and leaves the fallback copy as it was.
        EXPECT_EQ(TempFolder::ReadBytes(beside.path), fallback);
        EXPECT_EQ(FourCC(game.Path() + k.savedAs), "DXT5");
        // An existing folder in another letter case is reused; otherwise lower-case textures/ui is
        // created.
        EXPECT_EQ(fs::exists(game.Path() + "textures"), k.existingFolder == nullptr);
        // From now on the game folder's own sheet is read.
        c.LoadIconSheet();
        ASSERT_NE(c.IconSheet, nullptr);
        fs::remove(beside.path);
        // With the copy removed the sheet still loads, now from the game folder.
        c.LoadIconSheet();
        EXPECT_NE(c.IconSheet, nullptr);
    }
}

TEST(IconSheet, FailedSaveLeavesTheFileAndTheMark)
{
    // Folders standing where the temporary file or the ".bak" copy must go:
    // these fail for every user, root included.
    const struct {
        const char* blocker;
        int format;
    } cases[] = {{".tmp", IL_DXT5}, {".bak", IL_DXT5}, {".tmp", IL_DXT_NO_COMP}, {".bak", IL_DXT_NO_COMP}};
    for (const auto& [blocker, format] : cases) {
        SCOPED_TRACE(std::string(blocker) + " " + std::to_string(format));
        TempFolder game;
        WriteSheet(game, BandSheet(), format);
        const std::string file = SheetFile(game);
        const std::string original = TempFolder::ReadBytes(file);
        // A directory where a file must go makes that step fail.
        fs::create_directory(file + blocker);

        TVrnkContainer c;
        c.SetGamePath(game.Path());
        ASSERT_NE(c.IconSheet, nullptr);
        Put(*c.IconSheet, 0, 0, {0, 0, 0, 255});
        c.IconSheet->SetModified(true);
        // The save throws EFileError and the sheet file, the mark and the folder's contents all
        // stay as before.
        EXPECT_THROW(c.SaveIconSheet(), EFileError);
        EXPECT_EQ(TempFolder::ReadBytes(file), original);
        EXPECT_TRUE(c.IconSheet->Modified());
        EXPECT_TRUE(c.IsModified());
        EXPECT_EQ(FilesIn(game.Path() + "textures/ui"),
                  (std::set<std::string>{"ui_icon_equipment.dds", std::string("ui_icon_equipment.dds") + blocker}));

        // Once the way is free the same sheet saves.
        fs::remove(file + blocker);
        // The same container saves once the blocker is gone, and the ".bak" holds the original
        // file.
        c.SaveIconSheet();
        EXPECT_FALSE(c.IsModified());
        EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), original);
    }
}

// --- a save keeps every block nobody changed ---

// Paints the pixels from (left, top) up to (right, bottom) that lie on the sheet.
void Fill(TBitmap& sheet, int left, int top, int right, int bottom, Pixel p)
{
    // Only the right and bottom edges are clipped; left and top must not be negative.
    for (int y = top; y < std::min(bottom, sheet.Height()); ++y)
        for (int x = left; x < std::min(right, sheet.Width()); ++x)
            Put(sheet, x, y, p);
}

struct KeepCase {
    int format;
    int width, height, levels;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << (c.format == IL_DXT_NO_COMP ? "uncompressed" : c.format == IL_DXT1 ? "DXT1" : c.format == IL_DXT3 ? "DXT3" : "DXT5")
        << " " << c.width << "x" << c.height << ", " << c.levels << " levels";
}

class SheetKeepsUntouchedBlocks : public ::testing::TestWithParam<KeepCase> {};

TEST_P(SheetKeepsUntouchedBlocks, OnlyTheEditedCellsBlocksChange)
{
    const KeepCase& k = GetParam();
    TempFolder game;
    // ForeignDds makes a file the container did not write, with the given levels and four trailing
    // bytes, so the save must patch it rather than rewrite it.
    const std::string original = ForeignDds(k.format, k.width, k.height, k.levels, "tail");
    const std::string file = game.WriteBytes("textures/ui/ui_icon_equipment.dds", original);
    TVrnkContainer c;
    c.SetGamePath(game.Path());
    ASSERT_NE(c.IconSheet, nullptr);
    auto compare = [&](const std::string& before, const std::string& after, int left, int top) {
        // CompareDdsUnits compares the two files inside and outside the rectangle; the tests read
        // the units changed outside, kept inside and changed inside.
        return CompareDdsUnits(before, after, k.format, k.width, k.height, k.levels, left, top, left + 50, top + 50);
    };

    // The cell at (1, 1): its edges cut through blocks.
    Fill(*c.IconSheet, 50, 50, 100, 100, {10, 200, 30, 255});
    c.IconSheet->SetModified(true);
    c.SaveIconSheet();
    const std::string first = TempFolder::ReadBytes(file);
    // Same size, the same 128-byte header and the trailing bytes kept: only pixel data was
    // rewritten.
    ASSERT_EQ(first.size(), original.size());
    EXPECT_EQ(first.substr(0, 128), original.substr(0, 128));
    EXPECT_EQ(first.substr(first.size() - 4), "tail");
    DdsUnitChanges changes = compare(original, first, 50, 50);
    EXPECT_EQ(changes.changedOutside, 0);
    // No unit touching the edited cell kept its old bytes.
    EXPECT_EQ(changes.keptInside, 0);
    EXPECT_GT(changes.changedInside, 0);
    TBitmap reread;
    ASSERT_TRUE(ReadDdsPicture(file, reread));
    // Green at the cell's centre reads back within 8 of the 200 painted.
    EXPECT_NEAR(At(reread, 75, 75)[1], 200, 8);

    // Nothing changed since: nothing is written, not even the ".bak" copy.
    fs::remove(file + ".bak");
    // The sheet is marked modified, but its pixels match the last save, so the save writes nothing
    // and clears the mark.
    c.IconSheet->SetModified(true);
    c.SaveIconSheet();
    EXPECT_FALSE(c.IsModified());
    EXPECT_FALSE(fs::exists(file + ".bak"));
    EXPECT_EQ(TempFolder::ReadBytes(file), first);

    // The next edit leaves the cell edited before as the last save wrote it.
    Fill(*c.IconSheet, 0, 0, 50, 50, {200, 10, 30, 255});
    c.IconSheet->SetModified(true);
    c.SaveIconSheet();
    const std::string second = TempFolder::ReadBytes(file);
    changes = compare(first, second, 0, 0);
    EXPECT_EQ(changes.changedOutside, 0);
    EXPECT_EQ(changes.keptInside, 0);
    // The ".bak" holds the file as the first save left it.
    EXPECT_EQ(TempFolder::ReadBytes(file + ".bak"), first);
}

// 150 x 102 is not a multiple of the block size in either direction; the 128 x 128 cases carry
// several levels.
INSTANTIATE_TEST_SUITE_P(IconSheet, SheetKeepsUntouchedBlocks,
                         ::testing::Values(KeepCase{IL_DXT1, 150, 102, 1}, KeepCase{IL_DXT3, 150, 102, 1},
                                           KeepCase{IL_DXT5, 150, 102, 1}, KeepCase{IL_DXT_NO_COMP, 150, 102, 1},
                                           KeepCase{IL_DXT1, 128, 128, 4}, KeepCase{IL_DXT5, 128, 128, 8},
                                           KeepCase{IL_DXT_NO_COMP, 128, 128, 3}));

// When the file changed in size or header, or is gone, since the load, the save writes the sheet's
// whole encoding instead of patching blocks.
TEST(IconSheet, FileChangedOnDiskSinceTheLoadGetsTheWholeNewEncoding)
{
    const struct {
        const char* name;
        std::function<void(const std::string& file)> change;
    } cases[] = {
        {"a byte longer", [](const std::string& f) { std::ofstream(f, std::ios::app | std::ios::binary) << 'x'; }},
        {"another header",
         [](const std::string& f) {
             std::string bytes = TempFolder::ReadBytes(f);
             bytes[32] = 'x';  // a reserved field
             std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"gone", [](const std::string& f) { fs::remove(f); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TempFolder game;
        const std::string file = game.WriteBytes("textures/ui/ui_icon_equipment.dds", ForeignDds(IL_DXT5, 100, 52, 1));
        TVrnkContainer c;
        c.SetGamePath(game.Path());
        ASSERT_NE(c.IconSheet, nullptr);
        Fill(*c.IconSheet, 0, 0, 50, 50, {10, 200, 30, 255});
        c.IconSheet->SetModified(true);
        k.change(file);
        std::string whole, error;
        // The expected bytes are encoded from the same edited sheet before the save runs.
        ASSERT_TRUE(EncodeDdsPicture(*c.IconSheet, IL_DXT5, whole, error)) << error;
        c.SaveIconSheet();
        EXPECT_EQ(TempFolder::ReadBytes(file), whole);
    }
}

// --- the game folder ---

TEST(GameFolder, SampleFolderLoadsTheSheetAndEverySection)
{
    const std::string sample = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata";
    TVrnkContainer c;
    std::vector<std::string> order;
    // Only the first announcement is recorded: it shows whether the sheet was already loaded when
    // loading began to report files.
    c.OnLoadFile = [&](TVrnkContainer* sender, const std::string&, TVrnkContainer::TLoadStep) {
        if (order.empty())
            order.push_back(sender->IconSheet ? "sheet first" : "config first");
    };
    ASSERT_TRUE(c.LoadGameFolder(sample));
    EXPECT_EQ(order, std::vector<std::string>{"sheet first"});
    EXPECT_FALSE(c.ConfigsLayout());
    // GamePath gets a trailing separator.
    EXPECT_EQ(c.GamePath, sample + "/");

    TVrnkContainer byConfig;
    byConfig.LoadConfigFolder(sample + "/config");
    // The sections and their order match a direct load of the config folder.
    ASSERT_EQ(c.ItemCount(), byConfig.ItemCount());
    for (int i = 0; i < c.ItemCount(); ++i)
        EXPECT_EQ(c.GetItem(i)->Name(), byConfig.GetItem(i)->Name());

    ASSERT_NE(c.IconSheet, nullptr);
    EXPECT_EQ(c.IconDxtFormat, IL_DXT5);
    EXPECT_GE(c.IconSheet->Width(), 250);
    EXPECT_GE(c.IconSheet->Height(), 450);
    EXPECT_FALSE(c.IsModified());

    // Each of the sample's icons is drawn in its cells, with empty rows between.
    auto opaqueShare = [&](int left, int top, int width, int height) {
        // Counts pixels with alpha above 128 and returns their share of the rectangle.
        int opaque = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                opaque += At(*c.IconSheet, x, y)[3] > 128;
        return static_cast<double>(opaque) / (width * height);
    };
    EXPECT_GT(opaqueShare(0, 0, 250, 100), 0.2);   // wpn_ak74
    EXPECT_EQ(opaqueShare(0, 150, 250, 250), 0.0);  // rows 3 to 7 are empty
    EXPECT_GT(opaqueShare(0, 400, 100, 50), 0.2);   // wpn_addon_scope
    for (const char* name : {"wpn_ak74", "wpn_addon_scope"}) {
        SCOPED_TRACE(name);
        const TVRNKItemBase* item = c.FindItem(name);
        ASSERT_NE(item, nullptr);
        std::unique_ptr<TBitmap> icon = c.GetItemIcon(item);
        ASSERT_NE(icon, nullptr);
        // An icon measures cells * 50 - 1 in each direction.
        EXPECT_EQ(icon->Width(), std::stoi(item->GetValue("inv_grid_width")) * 50 - 1);
        EXPECT_EQ(icon->Height(), std::stoi(item->GetValue("inv_grid_height")) * 50 - 1);
    }
}

TEST(GameFolder, ConfigurationRootAndLayout)
{
    // config wins over configs, folder and file names ignore letter case, and with neither folder
    // the load fails.
    struct Case {
        std::vector<const char*> folders;  // each gets a system.ltx
        bool loads;
        bool configsLayout;
    } cases[] = {
        {{"config"}, true, false},
        {{"Config"}, true, false},
        {{"config", "configs"}, true, false},
        {{"CONFIGS"}, true, true},
        {{}, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.folders.empty() ? "none" : k.folders.front());
        TempFolder game;
        for (const char* f : k.folders)
            game.WriteLines(std::string(f) + "/System.LTX", std::string("[from_") + f + "]\nv = 1\n");
        TVrnkContainer c;
        // Each case starts with the opposite layout flag, so the check shows the value
        // LoadGameFolder leaves, failed load included.
        c.SetConfigsLayout(!k.configsLayout);
        EXPECT_EQ(c.LoadGameFolder(game.Path()), k.loads);
        EXPECT_EQ(c.ConfigsLayout(), k.configsLayout);
        if (k.loads) {
            EXPECT_EQ(c.ItemCount(), 1);
            EXPECT_NE(c.FindItem(std::string("from_") + k.folders.front()), nullptr);
        } else {
            // A failed load leaves no items and no GamePath.
            EXPECT_EQ(c.ItemCount(), 0);
            EXPECT_TRUE(c.GamePath.empty());
        }
    }
}

// Two folders open at once, one keeping its configuration under "config",
// the other under "configs", each read at its own difficulty level: every
// item reads its own folder's settings, whatever the other folder does.
TEST(GameFolder, TwoFoldersLiveSideBySide)
{
    // hit_power holds one value per difficulty level: level 0 reads 1, level 3 reads 4.
    const char* const sections = "[ammo]\nclass = AMMO\nk_hit = 1\nk_ap = 0.5\n"
                                 "[wpn]\nclass = WP_AK74\nammo_class = ammo\nhit_power = 1,2,3,4\n";
    TempFolder plainGame, configsGame;
    plainGame.WriteLines("config/system.ltx", sections);
    configsGame.WriteLines("configs/system.ltx", sections);
    TVrnkContainer plain, configs;
    // plain's level is set before its load, while configs loads first at its default.
    plain.SetDifficultyLevel(3);
    ASSERT_TRUE(configs.LoadGameFolder(configsGame.Path()));
    ASSERT_TRUE(plain.LoadGameFolder(plainGame.Path()));
    EXPECT_FALSE(plain.ConfigsLayout());
    EXPECT_TRUE(configs.ConfigsLayout());

    // The ammunition made by each load counts armour piercing only in the
    // "configs" folder.
    struct Folder {
        const char* name;
        TVrnkContainer& container;
        int ammoCount;
    } folders[] = {{"config", plain, 2}, {"configs", configs, 3}};
    for (const Folder& f : folders) {
        SCOPED_TRACE(f.name);
        const auto* ammo = dynamic_cast<const TVRNKItemAmmo*>(f.container.FindItem("ammo"));
        ASSERT_NE(ammo, nullptr);
        EXPECT_EQ(ammo->DerivedCount, f.ammoCount);
        ASSERT_NE(dynamic_cast<const TVRNKItemWeapon*>(f.container.FindItem("wpn")), nullptr);
    }

    // Each weapon reads "hit_power" at its own folder's level, also after the
    // other folder's level changed.
    struct Step {
        int plainLevel;
        int configsLevel;
        double plainDamage;
        double configsDamage;
    } steps[] = {{3, 0, 4.0, 1.0}, {0, 2, 1.0, 3.0}, {1, 2, 2.0, 3.0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.plainLevel) + " beside " + std::to_string(s.configsLevel));
        plain.SetDifficultyLevel(static_cast<std::uint8_t>(s.plainLevel));
        configs.SetDifficultyLevel(static_cast<std::uint8_t>(s.configsLevel));
        // DerivedValue(0) is hit_power at the container's current level.
        EXPECT_EQ(plain.FindItem("wpn")->DerivedValue(0), s.plainDamage);
        EXPECT_EQ(configs.FindItem("wpn")->DerivedValue(0), s.configsDamage);
    }

    // A clone is made in its source's folder and counts as that folder does.
    EXPECT_EQ(configs.FindItem("ammo")->Clone()->DerivedCount, 3);
    EXPECT_EQ(plain.FindItem("ammo")->Clone()->DerivedCount, 2);
}

}  // namespace

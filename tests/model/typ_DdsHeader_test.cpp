#include "model/typ_DdsHeader.h"

#include "common/DdsFixture.h"
#include "common/TempFolder.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Set32(std::string& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A DDS header in the layout the game's own files have: caps, height, width,
// pixel format, mipmap count and linear size flagged, one level.
std::string DxtHeader(int w, int h, const char* fourCC, uint32_t linearSize, uint32_t mipMaps = 1)
{
    std::string d = DdsHeader(w, h);
    Set32(d, 8, 0xA1007);
    Set32(d, 20, linearSize);
    Set32(d, 28, mipMaps);
    Set32(d, 80, 0x4);
    d.replace(84, 4, fourCC);
    for (std::size_t at = 88; at < 108; at += 4)
        Set32(d, at, 0);
    return d;
}

std::optional<TDdsHeader> Check(const std::string& file)
{
    return CheckDdsHeader(file, file.size());
}

TEST(DdsHeader, TakesTheGameFilesAndOurOwnUncompressedOnes)
{
    for (const char* name : {"ui_icon_equipment.dds", "ui_npc_monster.dds"}) {
        SCOPED_TRACE(name);
        const std::string file = TempFolder::ReadBytes(std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/textures/ui/" + name);
        const std::optional<TDdsHeader> h = Check(file);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->DataSize, file.size());
    }
    const std::optional<TDdsHeader> sheet =
        Check(TempFolder::ReadBytes(std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/textures/ui/ui_icon_equipment.dds"));
    EXPECT_EQ(sheet->Width, 250);
    EXPECT_EQ(sheet->Height, 450);
    EXPECT_EQ(sheet->DxtFormat, IL_DXT5);

    const std::optional<TDdsHeader> plain = Check(DdsHeader(3, 2) + std::string(3 * 2 * 4, 'x'));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->DxtFormat, IL_DXT_NO_COMP);
    EXPECT_EQ(plain->DataSize, 128u + 24);

    // Sides that are not multiples of four take whole blocks; every mipmap level counts.
    const std::string mipFile = DxtHeader(5, 9, "DXT1", 6 * 8, 4) + std::string(48 + 8 + 8 + 8, 'x');
    const std::optional<TDdsHeader> mips = Check(mipFile);
    ASSERT_TRUE(mips);
    EXPECT_EQ(mips->MipMapCount, 4);
    EXPECT_EQ(mips->DataSize, mipFile.size());
    EXPECT_FALSE(Check(mipFile.substr(0, mipFile.size() - 1)));

    // Trailing bytes are allowed and left out.
    const std::optional<TDdsHeader> longer = Check(DxtHeader(4, 4, "DXT3", 16) + std::string(100, 'x'));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->DataSize, 128u + 16);
}

struct LieCase {
    const char* name;
    std::size_t offset;  // of the field changed
    uint32_t value;
    bool cut = false;    // the file cut short by `value` bytes instead
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const LieCase& c, std::ostream* os) { *os << c.name; }

class DdsHeaderLie : public ::testing::TestWithParam<LieCase> {};

TEST_P(DdsHeaderLie, IsNoPicture)
{
    // 8 x 8 DXT5 with two mipmap levels: 64 + 16 bytes of blocks.
    std::string file = DxtHeader(8, 8, "DXT5", 64, 2) + std::string(80, '\xff');
    ASSERT_TRUE(Check(file));
    const LieCase& c = GetParam();
    if (c.cut)
        file.resize(file.size() - c.value);
    else
        Set32(file, c.offset, c.value);
    EXPECT_FALSE(Check(file));
}

INSTANTIATE_TEST_SUITE_P(
    EachField, DdsHeaderLie,
    ::testing::Values(LieCase{"Magic", 0, 0x20534444 + 1}, LieCase{"CutByOneByte", 0, 1, true},
                      LieCase{"HeaderOnly", 0, 80, true},
                      LieCase{"HeaderSize", 4, 128}, LieCase{"NoWidthFlag", 8, 0xA1003},
                      LieCase{"NoPixelFormatFlag", 8, 0xA0007}, LieCase{"HugeHeight", 12, 0x7FFFFFFF},
                      LieCase{"ZeroHeight", 12, 0}, LieCase{"TooWide", 16, MaxDdsSide + 1},
                      LieCase{"WiderThanTheBytes", 16, 16}, LieCase{"LinearSize16", 20, 16},
                      LieCase{"Depth", 24, 2}, LieCase{"MipMapsBeyondTheSize", 28, 5},
                      LieCase{"MipMapsBeyondTheBytes", 28, 4}, LieCase{"PixelFormatSize", 76, 0},
                      LieCase{"NoFourCCFlag", 80, 0}, LieCase{"FourCCDXT2", 84, 0x32545844},
                      LieCase{"FourCCFloat", 84, 116}, LieCase{"FourCCDX10", 84, 0x30315844},
                      LieCase{"CubeMap", 112, 0xFE00}, LieCase{"Volume", 112, 0x200000},
                      LieCase{"PitchInsteadOfLinearSize", 8, 0x2100F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DdsHeader, BitMasksMustBeOnesTheLibraryDecodes)
{
    const std::string good = DdsHeader(2, 2) + std::string(16, 'x');
    ASSERT_TRUE(Check(good));
    struct Case {
        const char* name;
        std::size_t offset;
        uint32_t value;
    } cases[] = {
        {"BitCount8", 88, 8},           {"BitCount128", 88, 128},       {"RedMaskWithAGap", 92, 0x00FF00FF},
        {"GreenOverlapsRed", 96, 0x00FF0000}, {"NoBlueMask", 100, 0},    {"AlphaFlaggedButNoMask", 104, 0},
        {"MaskBeyondTheBits", 88, 16},  {"PitchTooSmall", 20, 7},       {"RgbFlagMissing", 80, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = good;
        Set32(file, c.offset, c.value);
        EXPECT_FALSE(Check(file));
    }
    // A pitch announced wider than the row needs its bytes too.
    std::string padded = good;
    Set32(padded, 20, 12);
    EXPECT_FALSE(Check(padded));
    EXPECT_TRUE(Check(padded + std::string(8, 'x')));
}

// The library sizes its buffers from more than the sides: a compressed level
// from the bit count when the flags name a pitch but no linear size, every
// level at 16 bits a channel when the masks are the 10-bit layouts. Those
// fields must agree with the format; where the library reads them not, they
// may hold anything.
TEST(DdsHeader, FieldsTheLibrarySizesMemoryFromAgreeWithTheFormat)
{
    struct Edit {
        std::size_t offset;
        uint32_t value;
    };
    const std::vector<Edit> tenBitMasks = {{92, 0x3FF00000}, {96, 0x000FFC00}, {100, 0x000003FF}, {104, 0xC0000000}};
    const std::vector<Edit> tenBitMasksSwapped = {{92, 0x000003FF}, {96, 0x000FFC00}, {100, 0x3FF00000}, {104, 0xC0000000}};
    struct Case {
        const char* name;
        std::string file;
        std::vector<Edit> edits;
        bool taken;
    };
    const std::string dxt1 = DxtHeader(4, 4, "DXT1", 8) + std::string(8, 'x');
    const std::string rgba = DdsHeader(2, 2) + std::string(16, 'x');
    std::vector<Edit> rgbWithTenBits = tenBitMasks;
    rgbWithTenBits.push_back({80, 0x40});  // alpha not flagged, its mask still there
    const Case cases[] = {
        // The bit count of a compressed picture.
        {"DXT1 pitch, bit count 0xFFFFFFFF", dxt1, {{8, 0x100F}, {88, 0xFFFFFFFF}}, false},
        {"DXT1 pitch, bit count 0", dxt1, {{8, 0x100F}}, false},
        {"DXT1 pitch, bit count 32", dxt1, {{8, 0x100F}, {88, 32}}, false},
        {"DXT1 pitch and linear size, bit count 0xFFFFFFFF", dxt1, {{8, 0x8100F}, {88, 0xFFFFFFFF}}, true},
        {"DXT1 linear size, bit count and caps 0xFFFFFFFF", dxt1, {{88, 0xFFFFFFFF}, {108, 0xFFFFFFFF}}, true},
        {"DXT1 neither, bit count 0xFFFFFFFF", dxt1, {{8, 0x1007}, {88, 0xFFFFFFFF}}, true},
        // Masks that make the library keep 16 bits a channel.
        {"RGBA 32 bits, 10-bit masks", rgba, tenBitMasks, true},
        {"RGBA 32 bits, 10-bit masks swapped", rgba, tenBitMasksSwapped, true},
        {"RGB 32 bits, 10-bit masks and an alpha mask", rgba, rgbWithTenBits, false},
        {"DXT1, 10-bit masks", dxt1, tenBitMasks, false},
        {"RGB 32 bits, an alpha mask not flagged", rgba, {{80, 0x40}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = c.file;
        for (const Edit& e : c.edits)
            Set32(file, e.offset, e.value);
        EXPECT_EQ(Check(file).has_value(), c.taken);
    }
}

TEST(DdsHeader, ReadDdsFileReadsOnlyTheBytesTheHeaderNeeds)
{
    TempFolder dir;
    std::string bytes = "unchanged";
    EXPECT_FALSE(ReadDdsFile(dir.Path() + "missing.dds", bytes));
    EXPECT_FALSE(ReadDdsFile(dir.WriteBytes("short.dds", "DDS "), bytes));
    EXPECT_FALSE(ReadDdsFile(dir.WriteBytes("lie.dds", DxtHeader(8, 8, "DXT1", 32) + std::string(31, 'x')), bytes));
    EXPECT_EQ(bytes, "unchanged");
    const std::string file = DxtHeader(8, 8, "DXT1", 32) + std::string(32, 'x');
    const std::optional<TDdsHeader> h = ReadDdsFile(dir.WriteBytes("ok.dds", file + "tail"), bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->DxtFormat, IL_DXT1);
    EXPECT_EQ(bytes, file);
}

}  // namespace

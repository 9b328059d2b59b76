#include "model/proc_openIL.h"

#include "common/DdsFixture.h"
#include "common/ILAllocations.h"
#include "common/TempFolder.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A

std::vector<uint8_t> Buffer(const std::vector<Pixel>& pixels)
{
    std::vector<uint8_t> b;
    for (const Pixel& p : pixels)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

std::vector<Pixel> Pixels(const uint8_t* bytes, std::size_t count)
{
    std::vector<Pixel> out(count);
    std::memcpy(out.data(), bytes, count * 4);
    return out;
}

// An opaque grey pixel, for fixtures where one channel value tells all.
Pixel Grey(uint8_t v) { return {v, v, v, 255}; }

std::vector<Pixel> Greys(std::initializer_list<int> values)
{
    std::vector<Pixel> out;
    for (int v : values)
        out.push_back(Grey(static_cast<uint8_t>(v)));
    return out;
}

const Pixel Red{0, 0, 255, 255};
const Pixel Unset{7, 7, 7, 7};

class OpenIL : public ::testing::Test {
protected:
    void SetUp() override { InitOpenIL(); }
};

// --- ShrinkImage ---

struct ShrinkCase {
    const char* name;
    std::vector<Pixel> src;
    int stride, srcX, srcY, srcW, srcH, dstW, dstH;
    std::vector<Pixel> expected;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class Shrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(Shrink, AveragesColourOverVisiblePixelsAndAlphaOverTheBox)
{
    const ShrinkCase& c = GetParam();
    std::vector<uint8_t> src = Buffer(c.src);
    std::vector<uint8_t> dst = Buffer(std::vector<Pixel>(c.expected.size(), Unset));
    ASSERT_TRUE(ShrinkImage(src.data(), c.srcX, c.srcY, c.dstH, c.dstW, dst.data(), c.stride, c.srcH, c.srcW));
    EXPECT_EQ(Pixels(dst.data(), c.expected.size()), c.expected);
}

const Pixel HiddenGreen{0, 255, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, Shrink,
    ::testing::Values(
        // Left half opaque red, right half invisible green: red at half opacity (255 * 8 div 16).
        ShrinkCase{"HalfTransparentBlock",
                   {Red, Red, HiddenGreen, HiddenGreen, Red, Red, HiddenGreen, HiddenGreen,
                    Red, Red, HiddenGreen, HiddenGreen, Red, Red, HiddenGreen, HiddenGreen},
                   4, 0, 0, 4, 4, 1, 1, {{0, 0, 255, 127}}},
        // Three columns into two: boxes are column 0 and columns 1..2.
        ShrinkCase{"ThreeColumnsIntoTwo", {{10, 20, 30, 255}, {100, 0, 9, 255}, {51, 0, 0, 255}},
                   3, 0, 0, 3, 1, 2, 1, {{10, 20, 30, 255}, {75, 0, 4, 255}}},
        // Partly visible pixels: colour averages the visible ones (truncated), alpha the box.
        ShrinkCase{"PartialAlpha", {{10, 0, 0, 100}, {21, 0, 0, 51}, {200, 200, 200, 0}},
                   3, 0, 0, 3, 1, 1, 1, {{15, 0, 0, 50}}},
        // A box with nothing visible: colour left as it was, alpha 0.
        ShrinkCase{"NothingVisible", {{9, 9, 9, 0}, {9, 9, 9, 0}}, 2, 0, 0, 2, 1, 1, 1, {{7, 7, 7, 0}}},
        // A 2 x 2 rectangle at column 1, row 1 of a 4 x 3 picture.
        ShrinkCase{"RectangleInsideAPicture",
                   {Grey(1), Grey(1), Grey(1), Grey(1),
                    Grey(1), Grey(10), Grey(20), Grey(1),
                    Grey(1), Grey(30), Grey(43), Grey(1)},
                   4, 1, 1, 2, 2, 1, 1, {Grey(25)}},
        // 5 rows into 2: boxes are rows 0..1 and rows 2..4.
        ShrinkCase{"UnevenRows", Greys({0, 2, 10, 20, 31}), 1, 0, 0, 1, 5, 1, 2, Greys({1, 20})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShrinkRefuses, WhenTheDestinationIsEmptyOrLarger)
{
    std::vector<uint8_t> src = Buffer({Red, Red, Red, Red});
    struct { int dstW, dstH; } cases[] = {{0, 1}, {1, 0}, {3, 1}, {1, 3}, {-1, 1}};
    for (auto c : cases) {
        std::vector<uint8_t> dst = Buffer(std::vector<Pixel>(4, Unset));
        EXPECT_FALSE(ShrinkImage(src.data(), 0, 0, c.dstH, c.dstW, dst.data(), 2, 2, 2))
            << c.dstW << " x " << c.dstH;
        EXPECT_EQ(Pixels(dst.data(), 4), std::vector<Pixel>(4, Unset));
    }
}

TEST(ShrinkSums, DoNotOverflowOnLargeBoxes)
{
    // 16 Mi opaque white pixels into one: 255 * 2^24 overflows 32-bit sums.
    const int side = 4096;
    std::vector<uint8_t> src(static_cast<std::size_t>(side) * side * 4, 255);
    std::vector<uint8_t> dst(4, 0);
    ASSERT_TRUE(ShrinkImage(src.data(), 0, 0, 1, 1, dst.data(), side, side, side));
    EXPECT_EQ(Pixels(dst.data(), 1), (std::vector<Pixel>{{255, 255, 255, 255}}));
}

// --- ExpandImage ---

TEST(Expand, TwoPixelsToFourClampAtTheBorder)
{
    // Black transparent and white opaque: every channel goes 0, 127, 255, 255.
    std::vector<uint8_t> src = Buffer({{0, 0, 0, 0}, {255, 255, 255, 255}});
    std::vector<uint8_t> dst(4 * 4);
    ASSERT_TRUE(ExpandImage(src.data(), 0, 0, 1, 4, dst.data(), 1, 2, 1, 2));
    EXPECT_EQ(Pixels(dst.data(), 4),
              (std::vector<Pixel>{{0, 0, 0, 0}, {127, 127, 127, 127}, {255, 255, 255, 255}, {255, 255, 255, 255}}));
}

TEST(Expand, BlendsInBothDirections)
{
    // Row 0 (first in memory): 0, 100; row 1: 200, 40.
    std::vector<uint8_t> src = Buffer(Greys({0, 100, 200, 40}));
    std::vector<uint8_t> dst(16 * 4);
    ASSERT_TRUE(ExpandImage(src.data(), 0, 0, 4, 4, dst.data(), 2, 2, 2, 2));
    EXPECT_EQ(Pixels(dst.data(), 16), Greys({0, 50, 100, 100,
                                             100, 85, 70, 70,
                                             200, 120, 40, 40,
                                             200, 120, 40, 40}));
}

TEST(Expand, RectangleBlendsWithThePixelsBeyondItsEdge)
{
    // The first two columns of 0, 200, 100 | 0, 50, 30: the last column blends
    // with the third, the last row with the row below.
    std::vector<uint8_t> src = Buffer(Greys({0, 200, 100,
                                             0, 50, 30}));
    std::vector<uint8_t> dst(4 * 4);
    ASSERT_TRUE(ExpandImage(src.data(), 0, 0, 1, 4, dst.data(), 2, 3, 1, 2));
    EXPECT_EQ(Pixels(dst.data(), 4), Greys({0, 100, 200, 150}));

    std::vector<uint8_t> tall(2 * 4);
    ASSERT_TRUE(ExpandImage(src.data(), 1, 0, 2, 1, tall.data(), 2, 3, 1, 1));
    EXPECT_EQ(Pixels(tall.data(), 2), Greys({200, 125}));
}

TEST(ExpandRefuses, WhenTheDestinationIsEmptyOrSmaller)
{
    std::vector<uint8_t> src = Buffer({Red, Red, Red, Red});
    struct { int dstW, dstH; } cases[] = {{0, 2}, {2, 0}, {1, 2}, {2, 1}};
    for (auto c : cases) {
        std::vector<uint8_t> dst = Buffer(std::vector<Pixel>(4, Unset));
        EXPECT_FALSE(ExpandImage(src.data(), 0, 0, c.dstH, c.dstW, dst.data(), 2, 2, 2, 2))
            << c.dstW << " x " << c.dstH;
        EXPECT_EQ(Pixels(dst.data(), 4), std::vector<Pixel>(4, Unset));
    }
}

// --- ScalePixels ---

struct ScaleCase {
    const char* name;
    std::vector<Pixel> src;
    int stride, rows, srcX, srcY, srcW, srcH, dstW, dstH;
    std::vector<Pixel> expected;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, ChoosesCopyShrinkExpandOrBoth)
{
    const ScaleCase& c = GetParam();
    std::vector<uint8_t> src = Buffer(c.src);
    std::vector<uint8_t> dst = Buffer(std::vector<Pixel>(c.expected.size(), Unset));
    ASSERT_TRUE(ScalePixels(src.data(), c.srcX, c.srcY, c.dstH, c.dstW, dst.data(), c.rows, c.stride, c.srcH, c.srcW));
    EXPECT_EQ(Pixels(dst.data(), c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scale,
    ::testing::Values(
        // Same size: the rectangle is copied, hidden colours and all.
        ScaleCase{"Copy", {Grey(1), Grey(2), Grey(3), {4, 5, 6, 0}, Grey(7), Grey(8)},
                  3, 2, 1, 0, 2, 2, 2, 2, {Grey(2), Grey(3), Grey(7), Grey(8)}},
        ScaleCase{"Shrink", Greys({0, 10, 20, 30}), 2, 2, 0, 0, 2, 2, 1, 1, Greys({15})},
        ScaleCase{"Expand", Greys({0, 100}), 2, 1, 0, 0, 2, 1, 4, 1, Greys({0, 50, 100, 100})},
        // Wider and lower: widened to 4 x 4 first (truncating), then rows averaged.
        // Shrinking first would give 0, 1, 2, 2 in the first row.
        ScaleCase{"WiderAndLower", Greys({0, 3, 0, 1, 200, 0, 255, 255}), 2, 4, 0, 0, 2, 4, 4, 2,
                  Greys({0, 0, 2, 2, 227, 177, 127, 127})},
        // The same turned on its side.
        ScaleCase{"NarrowerAndHigher", Greys({0, 0, 200, 255, 3, 1, 0, 255}), 4, 2, 0, 0, 4, 2, 2, 4,
                  Greys({0, 227, 0, 177, 2, 127, 2, 127})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalePixelsRefuses, MissingBuffersAndImpossibleTemporaries)
{
    std::vector<uint8_t> buf(64);
    EXPECT_FALSE(ScalePixels(nullptr, 0, 0, 1, 1, buf.data(), 1, 1, 1, 1));
    EXPECT_FALSE(ScalePixels(buf.data(), 0, 0, 1, 1, nullptr, 1, 1, 1, 1));
    // A 1 x 32768 column made 32768 x 1 would need a 32768 x 32768 temporary.
    std::vector<uint8_t> column(32768 * 4, 255);
    std::vector<uint8_t> row(32768 * 4, 0);
    EXPECT_FALSE(ScalePixels(column.data(), 0, 0, 1, 32768, row.data(), 32768, 1, 32768, 1));
}

TEST(AllocPixelBuffer, RefusesSizesThatAreNotPositiveOrAbsurd)
{
    EXPECT_EQ(AllocPixelBuffer(3, 2, 4).size(), 24u);
    struct { int w, h, bpp; } refused[] = {{0, 5, 4}, {-1, 5, 4}, {5, 0, 4}, {40000, 1, 4}, {30000, 30000, 4}, {2, 2, 0}};
    for (auto c : refused)
        EXPECT_TRUE(AllocPixelBuffer(c.w, c.h, c.bpp).empty()) << c.w << " x " << c.h;
}

// --- through the picture library ---

// Makes a bound image from pixels given bottom row first.
ILuint MakeImage(int w, int h, std::vector<uint8_t> pixels)
{
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    EXPECT_TRUE(ilTexImage(w, h, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, pixels.data()));
    return name;
}

std::vector<Pixel> ImagePixels(ILuint name)
{
    ilBindImage(name);
    int w = ilGetInteger(IL_IMAGE_WIDTH);
    int h = ilGetInteger(IL_IMAGE_HEIGHT);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    ilCopyPixels(0, 0, 0, w, h, 1, IL_BGRA, IL_UNSIGNED_BYTE, bytes.data());
    return Pixels(bytes.data(), static_cast<std::size_t>(w) * h);
}

TEST_F(OpenIL, ScaleImageRectCountsRowsFromTheTop)
{
    // 3 x 2 picture; memory holds the bottom row (10, 11, 12) first.
    ILuint src = MakeImage(3, 2, Buffer(Greys({10, 11, 12, 20, 21, 22})));
    ILuint dst = MakeImage(1, 1, Buffer({Red}));
    // Columns 1..2 of the top row, enlarged to 4 x 1.
    ASSERT_TRUE(ScaleImageRect(src, 1, 0, 2, 1, dst, 4, 1));
    EXPECT_EQ(ImagePixels(dst), Greys({21, 21, 22, 22}));
    // The bottom-left pixel alone, copied.
    ASSERT_TRUE(ScaleImageRect(src, 0, 1, 1, 1, dst, 1, 1));
    EXPECT_EQ(ImagePixels(dst), Greys({10}));
    ilDeleteImages(1, &src);
    ilDeleteImages(1, &dst);
}

TEST_F(OpenIL, ScaleImageRectRefusesBadSizesAndLeavesTheDestination)
{
    ILuint src = MakeImage(2, 2, Buffer(Greys({1, 2, 3, 4})));
    ILuint dst = MakeImage(1, 1, Buffer({Red}));
    struct { int x, y, w, h, dstW, dstH; } cases[] = {
        {0, 0, 0, 1, 1, 1}, {0, 0, 1, 0, 1, 1}, {0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 1, 0},
        {0, 0, -1, 1, 1, 1}, {1, 0, 2, 1, 1, 1}, {0, 1, 1, 2, 1, 1}, {-1, 0, 1, 1, 1, 1},
        {0, 0, 1, 1, 40000, 1}};
    for (auto c : cases) {
        EXPECT_FALSE(ScaleImageRect(src, c.x, c.y, c.w, c.h, dst, c.dstW, c.dstH));
        EXPECT_EQ(ImagePixels(dst), std::vector<Pixel>{Red});
    }
    ilDeleteImages(1, &src);
    ilDeleteImages(1, &dst);
}

TEST_F(OpenIL, ResizeBitmap32ScalesInPlace)
{
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    std::vector<uint8_t> pixels = Buffer(Greys({0, 100, 200, 40}));
    std::memcpy(bitmap.Bits(), pixels.data(), pixels.size());
    ASSERT_TRUE(ResizeBitmap32(&bitmap, 4, 4));
    ASSERT_EQ(bitmap.Width(), 4);
    ASSERT_EQ(bitmap.Height(), 4);
    // The same blend as ExpandImage's: rows stay in memory order.
    EXPECT_EQ(Pixels(bitmap.Bits(), 16), Greys({0, 50, 100, 100,
                                                100, 85, 70, 70,
                                                200, 120, 40, 40,
                                                200, 120, 40, 40}));
    ASSERT_TRUE(ResizeBitmap32(&bitmap, 1, 1));
    EXPECT_EQ(Pixels(bitmap.Bits(), 1), Greys({85}));  // 1375 div 16
}

TEST_F(OpenIL, ResizeBitmap32RefusesAndLeavesTheBitmap)
{
    EXPECT_FALSE(ResizeBitmap32(nullptr, 1, 1));
    TBitmap bitmap;
    bitmap.SetSize(2, 1);
    std::vector<uint8_t> pixels = Buffer(Greys({5, 6}));
    std::memcpy(bitmap.Bits(), pixels.data(), pixels.size());
    EXPECT_FALSE(ResizeBitmap32(&bitmap, 0, 1));
    EXPECT_FALSE(ResizeBitmap32(&bitmap, 1, -3));
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_FALSE(ResizeBitmap32(&bitmap, 4, 2));
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(Pixels(bitmap.Bits(), 2), Greys({5, 6}));
    TBitmap empty;
    EXPECT_FALSE(ResizeBitmap32(&empty, 1, 1));
}

// An uncompressed 32-bit DDS file; its rows are stored top row first.
std::string Dds(int w, int h, const std::vector<Pixel>& topRowFirst)
{
    std::string d = DdsHeader(w, h);
    for (const Pixel& p : topRowFirst)
        d.append(reinterpret_cast<const char*>(p.data()), 4);
    return d;
}

TEST_F(OpenIL, LoadImageFileKeepsTheBottomRowFirst)
{
    TempFolder dir;
    const Pixel topLeft{1, 2, 3, 255}, topRight{4, 5, 6, 128}, bottomLeft{7, 8, 9, 0}, bottomRight{10, 11, 12, 64};
    std::string file = dir.WriteBytes("sheet.dds", Dds(2, 2, {topLeft, topRight, bottomLeft, bottomRight}));
    for (ILenum type : {ILenum(IL_DDS), ILenum(0)}) {
        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        ASSERT_TRUE(LoadImageFile(file, type)) << type;
        EXPECT_EQ(ilGetInteger(IL_IMAGE_ORIGIN), IL_ORIGIN_LOWER_LEFT);
        EXPECT_EQ(ImagePixels(image), (std::vector<Pixel>{bottomLeft, bottomRight, topLeft, topRight}));
        ilDeleteImages(1, &image);
    }
}

TEST_F(OpenIL, LoadImageFileFailsOnUnknownTypesAndMissingFiles)
{
    TempFolder dir;
    std::string odd = dir.WriteBytes("sheet.xyz", Dds(1, 1, {Red}));
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    EXPECT_FALSE(LoadImageFile(odd, 0));
    EXPECT_FALSE(LoadImageFile(dir.Path() + "missing.dds", IL_DDS));
    EXPECT_FALSE(LoadImageFile(dir.WriteBytes("broken.dds", "DDS |"), IL_DDS));
    ilDeleteImages(1, &image);
}

// Every DDS file the program reads or refuses: the game's own pictures, the
// fuzzing seeds and the hostile ones. The library is asked at most for what
// the picture's pixels need (16 bits a channel, the most it keeps) or for the
// file's checked bytes; for a refused file, for no more than its own record
// of an image.
TEST_F(OpenIL, LoadDdsImageAsksTheLibraryForNoMoreThanThePictureNeeds)
{
    const std::string source = VRNK_SOURCE_DIR;
    constexpr std::size_t ImageRecord = 4096;
    int loaded = 0, refused = 0;
    const std::string folders[] = {source + "/samples/gamedata/textures/ui", source + "/fuzz/seeds/dds",
                                   std::string(VRNK_FIXTURES_DIR) + "/hostile/dds"};
    for (const std::string& folder : folders) {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string file = e.path().string();
            SCOPED_TRACE(file);
            const std::string bytes = TempFolder::ReadBytes(file);
            const std::optional<TDdsHeader> header = CheckDdsHeader(bytes, bytes.size());
            std::size_t need = ImageRecord;
            if (header)
                need = std::max<std::size_t>({need, header->DataSize,
                                              static_cast<std::size_t>(header->Width) * header->Height * 8});
            ILuint image = 0;
            ilGenImages(1, &image);
            ilBindImage(image);
            {
                ILAllocations allocations;
                const bool ok = LoadDdsImage(file);
                EXPECT_EQ(ok, header.has_value());
                (ok ? loaded : refused) += 1;
                EXPECT_LE(allocations.Largest(), need);
            }
            ilDeleteImages(1, &image);
        }
    }
    // The two sample pictures and the good seeds load.
    EXPECT_GE(loaded, 5);
    EXPECT_GE(refused, 20);
}

}  // namespace

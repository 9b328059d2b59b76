/*
 * Tests the 32-bit bitmap's clipboard record and GraphicToDIBV5. The record is a 124-byte header
 * followed by the pixel block, bottom row first; SaveToClipboardFormat writes it and
 * LoadFromClipboardFormat reads it. GraphicToDIBV5 turns a 24-bit picture and a colour key into a
 * 32-bit picture with alpha. The helpers build a valid record from known pixels, and Set32 then
 * patches one header field, so each read test changes exactly one thing. A refused read must leave
 * the target bitmap as it was; an accepted read is checked byte for byte.
 */
#include "model/typ_DIBV5Bitmap.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads a little-endian 32-bit field by starting at the highest byte and shifting down, so the
// bytes 7C 00 00 00 yield 124.
uint32_t Get32(const std::string& b, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

// Writes v lowest byte first, the order Get32 reads back.
void Set32(std::string& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// A bitmap whose pixel block (bottom row first) is exactly `bits`.
TDIBV5Bitmap Picture(int w, int h, const std::string& bits)
{
    TDIBV5Bitmap b;
    b.SetSize(w, h);
    // Precondition: bits.size() is at most ByteCount(); nothing here checks it before the copy.
    std::memcpy(b.Bits(), bits.data(), bits.size());
    return b;
}

std::string BitsOf(const TBitmap& b)
{
    return std::string(reinterpret_cast<const char*>(b.Bits()), b.ByteCount());
}

TEST(DIBV5Record, HeaderFieldsAtTheirOffsets)
{
    TDIBV5Bitmap b;
    b.SetSize(100, 50);
    b.Bits()[0] = 0x11;                   // first byte of the bottom row
    b.Bits()[b.ByteCount() - 1] = 0x22;  // alpha of the top-right pixel
    std::string r = b.SaveToClipboardFormat();
    // 124 header bytes plus 100 x 50 pixels x 4 bytes (20000, the figure expected at offset 20)
    // give 20124.
    ASSERT_EQ(r.size(), 20124u);
    // A positive height at offset 8 means bottom-up rows; compression 3 at 16 means the four masks
    // at 40 to 52 apply, placing blue, green, red and alpha in bytes 0 to 3 of each pixel.
    struct { std::size_t offset; uint32_t value; } fields[] = {
        {0, 124}, {4, 100}, {8, 50}, {16, 3}, {20, 20000}, {24, 0}, {28, 0}, {32, 0}, {36, 0},
        {40, 0x00FF0000}, {44, 0x0000FF00}, {48, 0x000000FF}, {52, 0xFF000000},
        {56, 0x73524742 /* "BGRs" */}, {108, 4}, {112, 0}, {116, 0}, {120, 0}};
    for (auto f : fields)
        EXPECT_EQ(Get32(r, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(r.substr(12, 4), Bytes({1, 0, 32, 0}));  // planes, bits per pixel
    EXPECT_EQ(r.substr(56, 4), "BGRs");
    EXPECT_EQ(r.substr(60, 48), std::string(48, '\0'));  // endpoints and gamma
    // The pixel block starts right after the header, so byte 124 is the one written at Bits()[0].
    EXPECT_EQ(static_cast<uint8_t>(r[124]), 0x11);
    EXPECT_EQ(static_cast<uint8_t>(r.back()), 0x22);
}

TEST(DIBV5Record, NothingForAnEmptyOrAlphaLessBitmap)
{
    TDIBV5Bitmap empty;
    EXPECT_EQ(empty.SaveToClipboardFormat(), "");
    TDIBV5Bitmap noAlpha = Picture(1, 1, Bytes({1, 2, 3, 255}));
    // A 24-bit picture has no alpha to carry, so no record is written at all.
    noAlpha.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(noAlpha.SaveToClipboardFormat(), "");
}

TEST(DIBV5Record, RoundTripKeepsEveryByte)
{
    const std::string bits = Bytes({1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255,
                                    10, 11, 12, 1, 13, 14, 15, 254, 200, 201, 202, 77});
    TDIBV5Bitmap source = Picture(3, 2, bits);
    TDIBV5Bitmap read;
    // The alpha values 0, 1, 128, 254 and 255 are chosen so that every fourth byte must come back
    // exactly as written.
    ASSERT_TRUE(read.LoadFromClipboardFormat(source.SaveToClipboardFormat()));
    EXPECT_EQ(read.Width(), 3);
    EXPECT_EQ(read.Height(), 2);
    EXPECT_EQ(read.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(BitsOf(read), bits);
}

// A 2 x 1 record with bit fields; changes are applied by each case.
std::string Record(const std::string& pixels = Bytes({1, 2, 3, 4, 5, 6, 7, 8}))
{
    // Two pixels give a 132-byte record: 124 header bytes and 8 pixel bytes.
    TDIBV5Bitmap b = Picture(2, 1, pixels);
    return b.SaveToClipboardFormat();
}

// One header field to corrupt; the two-byte fields are planes at 12 and bits per pixel at 14.
struct RefusedCase {
    const char* name;
    std::size_t offset;  // of the field changed
    uint32_t value;
    int bytes;           // 2 or 4
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedRecord : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRecord, LeavesTheBitmapUnchanged)
{
    const RefusedCase& c = GetParam();
    std::string r = Record();
    // A two-byte field is patched low byte first, so the neighbouring field keeps its value.
    if (c.bytes == 4) {
        Set32(r, c.offset, c.value);
    } else {
        r[c.offset] = static_cast<char>(c.value & 0xFF);
        r[c.offset + 1] = static_cast<char>(c.value >> 8);
    }
    // The bitmap starts as 1 x 1 with known bytes, so a refused load must leave both its size and
    // its pixels unchanged.
    TDIBV5Bitmap b = Picture(1, 1, Bytes({9, 9, 9, 9}));
    EXPECT_FALSE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(b.Width(), 1);
    EXPECT_EQ(BitsOf(b), Bytes({9, 9, 9, 9}));
}

// The lambda names each instance after its case, so a failure reads as
// Cases/RefusedRecord.TopDown. A height of -1 marks a top-down record, which the reader refuses.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecord,
    ::testing::Values(RefusedCase{"TopDown", 8, static_cast<uint32_t>(-1), 4},
                      RefusedCase{"ZeroHeight", 8, 0, 4},
                      RefusedCase{"ZeroWidth", 4, 0, 4},
                      RefusedCase{"NegativeWidth", 4, static_cast<uint32_t>(-2), 4},
                      RefusedCase{"AbsurdWidth", 4, 100000, 4},
                      RefusedCase{"TwentyFourBits", 14, 24, 2},
                      RefusedCase{"TwoPlanes", 12, 2, 2},
                      RefusedCase{"RunLength", 16, 1, 4},
                      RefusedCase{"Png", 16, 5, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DIBV5Read, AbsurdAreaAndShortHeaderAreRefused)
{
    std::string r = Record();
    // 30000 x 30000 x 4 bytes is 3.6 billion bytes, so the area alone must cause a refusal.
    Set32(r, 4, 30000);
    Set32(r, 8, 30000);
    TDIBV5Bitmap b;
    EXPECT_FALSE(b.LoadFromClipboardFormat(r));
    // 123 bytes is one short of the header size.
    EXPECT_FALSE(b.LoadFromClipboardFormat(Record().substr(0, 123)));
    EXPECT_TRUE(b.Empty());
}

TEST(DIBV5Read, ZeroImageSizeMeansTheWholePicture)
{
    std::string r = Record();
    // With an image size of 0, the reader takes the block size from the sides: 2 x 1 x 4 = 8
    // bytes.
    Set32(r, 20, 0);
    TDIBV5Bitmap b;
    ASSERT_TRUE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(BitsOf(b), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DIBV5Read, ARecordShorterThanItsPictureIsRefusedBeforeAnyAllocation)
{
    TDIBV5Bitmap b = Picture(1, 1, Bytes({9, 9, 9, 9}));
    // 124 + 7 is one byte short of the 132 bytes the 2 x 1 picture needs.
    EXPECT_FALSE(b.LoadFromClipboardFormat(Record().substr(0, 124 + 7)));
    EXPECT_EQ(BitsOf(b), Bytes({9, 9, 9, 9}));
    // 140 bytes that claim 8192 x 8192 pixels (256 MB).
    const std::string claims = TempFolder::ReadBytes(std::string(VRNK_FIXTURES_DIR) + "/hostile/dib/claims_8192x8192.dib");
    ASSERT_EQ(claims.size(), 140u);
    EXPECT_FALSE(b.LoadFromClipboardFormat(claims));
    EXPECT_EQ(b.Width(), 1);
    // After both refusals, the same bitmap still loads a valid record.
    EXPECT_TRUE(b.LoadFromClipboardFormat(Record()));
}

TEST(DIBV5Read, CopiesNoMoreThanTheImageSizeSays)
{
    TDIBV5Bitmap b;
    std::string r = Record();
    // An image size of 5 copies five bytes, and the rest of the 8-byte block reads as zero.
    Set32(r, 20, 5);
    ASSERT_TRUE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(BitsOf(b), Bytes({1, 2, 3, 4, 5, 0, 0, 0}));

    r = Record() + "trailing bytes";
    // With an image size of 1000 and extra bytes present, the load still yields only the 8 bytes
    // the sides call for; the trailing text is not copied.
    Set32(r, 20, 1000);
    ASSERT_TRUE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(BitsOf(b), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DIBV5Read, BitFieldsMaskEachPixel)
{
    std::string r = Record(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78}));
    // The green byte is the second of each pixel; ANDing it with 0x0F turns 0xFF into 0x0F and
    // 0x34 into 0x04, while the other channels pass unchanged.
    Set32(r, 44, 0x00000F00);  // only the low half of green
    TDIBV5Bitmap b;
    ASSERT_TRUE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(BitsOf(b), Bytes({0xFF, 0x0F, 0xFF, 0xFF, 0x12, 0x04, 0x56, 0x78}));
}

TEST(DIBV5Read, AlphaMaskZeroIsAPictureWithoutAlpha)
{
    // Not fully transparent: opaque and pf24bit, so a paste converts it with its colour key.
    std::string r = Record(Bytes({10, 20, 30, 0, 40, 50, 60, 99}));
    // Offset 52 is the alpha mask; with it zero, the fourth bytes 0 and 99 both become 255.
    Set32(r, 52, 0);
    TDIBV5Bitmap b;
    ASSERT_TRUE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(BitsOf(b), Bytes({10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(DIBV5Read, PlainRgbRecordKeepsTheFourthByte)
{
    std::string r = Record(Bytes({10, 20, 30, 0, 40, 50, 60, 99}));
    // With compression 0 the masks are not applied, so the fourth byte passes through and the
    // format stays 32-bit.
    Set32(r, 16, 0);  // BI_RGB
    Set32(r, 52, 0);
    TDIBV5Bitmap b;
    ASSERT_TRUE(b.LoadFromClipboardFormat(r));
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(BitsOf(b), Bytes({10, 20, 30, 0, 40, 50, 60, 99}));
}

TEST(GraphicToDIBV5, ColourKeyBecomesTransparentBlackEverythingElseOpaque)
{
    // Key 0x00102030: red 0x30, green 0x20, blue 0x10, so the bytes 10 20 30.
    TBitmap picture;
    picture.SetSize(4, 1);
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    const std::string bits = Bytes({0x10, 0x20, 0x30, 255,   // the key
                                    0x30, 0x20, 0x10, 255,   // same bytes reversed
                                    0x10, 0x20, 0x31, 7,     // one off
                                    0x10, 0x20, 0x30, 0});   // the key whatever its fourth byte
    std::memcpy(picture.Bits(), bits.data(), bits.size());
    // Matching compares only the first three bytes. Pixels one and four match the key and become 0
    // 0 0 0; the reversed pixel and the one-off pixel keep their colour and get alpha 255.
    std::unique_ptr<TDIBV5Bitmap> b = GraphicToDIBV5(picture, 0x00102030);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(b->Width(), 4);
    EXPECT_EQ(BitsOf(*b), Bytes({0, 0, 0, 0, 0x30, 0x20, 0x10, 255, 0x10, 0x20, 0x31, 255, 0, 0, 0, 0}));
}

TEST(GraphicToDIBV5, MagentaBackground)
{
    // A 3 x 2 picture: magenta around one white and one black pixel.
    const std::string m = Bytes({255, 0, 255, 255});
    const std::string w = Bytes({255, 255, 255, 255});
    const std::string k = Bytes({0, 0, 0, 255});
    TBitmap picture;
    picture.SetSize(3, 2);
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    std::string bits = m + w + m + m + m + k;
    std::memcpy(picture.Bits(), bits.data(), bits.size());
    // 0x00FF00FF gives the bytes FF 00 FF, which are the magenta pixels; the white and black
    // pixels stay opaque.
    std::unique_ptr<TDIBV5Bitmap> b = GraphicToDIBV5(picture, 0x00FF00FF);
    const std::string t(4, '\0');
    EXPECT_EQ(BitsOf(*b), t + w + t + t + t + k);
}

}  // namespace

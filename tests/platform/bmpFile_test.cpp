/*
 * Writes and reads ".bmp" files through SaveBmpFile, LoadBmpFile, WriteBmpBytes and ReadBmpBytes.
 * Bmp builds files by hand from a 14-byte file header, a DIB header of the given size and the
 * pixels. The BmpRead cases pin how each accepted layout maps to TBitmap's bottom-up blue, green,
 * red, alpha bytes and pixel format. The BmpRefused cases check that rejected input leaves the
 * bitmap untouched and yields an error. Saving is checked to write a 124-byte V5 header and to
 * keep the old file whole when the disk fills.
 */
#include "platform/bmpFile.h"

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Each int becomes one char, so bytes such as 255 can be written as plain numbers.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// Appends the low `bytes` bytes of v, least significant first, which is the byte order of BMP
// fields; for example, Put(s, 1, 2) appends 01 00.
void Put(std::string& out, uint32_t v, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A ".bmp" file as other programs write them. With a 40-byte header the bit
// fields follow the header; longer headers hold them.
std::string Bmp(uint32_t headerSize, int32_t w, int32_t h, uint16_t bitCount, uint32_t compression,
                const std::string& pixels, std::vector<uint32_t> masks = {})
{
    std::string dib;
    Put(dib, headerSize);
    Put(dib, static_cast<uint32_t>(w));
    Put(dib, static_cast<uint32_t>(h));
    Put(dib, 1, 2);
    Put(dib, bitCount, 2);
    Put(dib, compression);
    // Size, width, height, planes, bit count and compression take 20 bytes. These 20 zero bytes
    // complete the 40-byte header, and any masks are appended after it.
    dib.append(20, '\0');
    for (uint32_t m : masks)
        Put(dib, m);
    // Pads up to the stated header size. With a 40-byte header and three masks, dib is already 52
    // bytes, so nothing is added and the masks sit after the header.
    if (dib.size() < headerSize)
        dib.append(headerSize - dib.size(), '\0');
    std::string file = "BM";
    // The file size counts the 14-byte file header, the DIB part and the pixels. The pixel offset
    // that follows is 14 plus the DIB part.
    Put(file, static_cast<uint32_t>(14 + dib.size() + pixels.size()));
    Put(file, 0);
    Put(file, static_cast<uint32_t>(14 + dib.size()));
    return file + dib + pixels;
}

std::string BitsOf(const TBitmap& b)
{
    return std::string(reinterpret_cast<const char*>(b.Bits()), b.ByteCount());
}

TEST(BmpFile, ThirtyTwoBitPictureRoundTripsWithAlpha)
{
    TBitmap picture;
    picture.SetSize(2, 2);
    const std::string bits = Bytes({1, 2, 3, 0, 4, 5, 6, 127, 7, 8, 9, 255, 10, 11, 12, 1});
    std::memcpy(picture.Bits(), bits.data(), bits.size());
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(SaveBmpFile(dir.Path() + "icon.bmp", picture, error)) << error;

    std::string file = TempFolder::ReadBytes(dir.Path() + "icon.bmp");
    // 14 bytes of file header, 124 bytes of V5 header and 2 × 2 × 4 pixel bytes make 154 in all,
    // with the pixels starting at byte 138.
    ASSERT_EQ(file.size(), 14u + 124 + 16);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(file.substr(2, 4), Bytes({154, 0, 0, 0}));
    EXPECT_EQ(file.substr(10, 4), Bytes({138, 0, 0, 0}));
    EXPECT_EQ(file.substr(14, 124), DIBV5Header(2, 2));
    EXPECT_EQ(file.substr(138), bits);

    TBitmap read;
    ASSERT_TRUE(LoadBmpFile(dir.Path() + "icon.bmp", read, error)) << error;
    EXPECT_EQ(read.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(read.Width(), 2);
    EXPECT_EQ(BitsOf(read), bits);
}

TEST(BmpFile, PictureWithoutAlphaIsWrittenOpaque)
{
    TBitmap picture;
    picture.SetSize(1, 1);
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.Bits()[0] = 9;
    // A pf24bit bitmap is still written at four bytes a pixel, with its fourth byte set to 255. An
    // empty bitmap is not saved at all.
    EXPECT_EQ(WriteBmpBytes(picture).substr(138), Bytes({9, 0, 0, 255}));
    std::string error;
    EXPECT_FALSE(SaveBmpFile(TempFolder().Path() + "empty.bmp", TBitmap(), error));
}

// A disk that fills up while the picture is written leaves the file that was
// there whole, and says why.
TEST(BmpFile, ADiskThatFillsUpLeavesTheOldFileWhole)
{
    TBitmap picture;
    picture.SetSize(50, 50);
    TempFolder dir;
    const std::string old = Bmp(40, 1, 1, 24, 0, Bytes({1, 2, 3, 0}));
    const std::string file = dir.WriteBytes("icon.bmp", old);
    std::string error;
    {
        FileSizeLimit fullDisk(5000);  // the picture needs 10,138 bytes
        // The write stops partway with EFBIG. The error must name the file in quotes, the file
        // must still hold its old bytes, and no ".tmp" file may be left beside it.
        EXPECT_FALSE(SaveBmpFile(file, picture, error));
    }
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_NE(error.find("\"" + file + "\""), std::string::npos) << error;
    EXPECT_EQ(TempFolder::ReadBytes(file), old);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

struct ReadCase {
    const char* name;
    std::string file;
    TPixelFormat format;
    std::string bits;  // bottom row first
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class BmpRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BmpRead, GivesPixelsBottomRowFirst)
{
    const ReadCase& c = GetParam();
    TBitmap b;
    std::string error;
    ASSERT_TRUE(ReadBmpBytes(c.file, b, error)) << error;
    EXPECT_EQ(b.PixelFormat(), c.format);
    EXPECT_EQ(b.Width(), 1);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(BitsOf(b), c.bits);
}

// One pixel is 3 bytes, padded to 4 per row. The 32-bit rows carry 40 and 50 as their fourth
// bytes.
const std::string Rows24 = Bytes({1, 2, 3, 0, 4, 5, 6, 0});  // each row padded to 4 bytes
const std::string Rows32 = Bytes({1, 2, 3, 40, 4, 5, 6, 50});

// Each case is 1 × 2. 24-bit rows gain alpha 255 and give pf24bit. A negative height means
// top-down, so those rows are swapped into bottom-up order. Uncompressed 32-bit data keeps its
// fourth byte as alpha. Bit fields (compression 3) with no alpha mask, or with a V4 alpha mask of
// 0, give pf24bit with alpha 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRead,
    ::testing::Values(
        ReadCase{"TwentyFourBit", Bmp(40, 1, 2, 24, 0, Rows24), TPixelFormat::pf24bit,
                 Bytes({1, 2, 3, 255, 4, 5, 6, 255})},
        ReadCase{"TwentyFourBitTopDown", Bmp(40, 1, -2, 24, 0, Bytes({4, 5, 6, 0, 1, 2, 3, 0})),
                 TPixelFormat::pf24bit, Bytes({1, 2, 3, 255, 4, 5, 6, 255})},
        ReadCase{"ThirtyTwoBitKeepsItsFourthByte", Bmp(40, 1, 2, 32, 0, Rows32), TPixelFormat::pf32bit, Rows32},
        ReadCase{"BitFieldsWithoutAlphaMask",
                 Bmp(40, 1, 2, 32, 3, Rows32, {0xFF0000, 0xFF00, 0xFF}), TPixelFormat::pf24bit,
                 Bytes({1, 2, 3, 255, 4, 5, 6, 255})},
        ReadCase{"V4AlphaMaskZero",
                 Bmp(108, 1, 2, 32, 3, Rows32, {0xFF0000, 0xFF00, 0xFF, 0}), TPixelFormat::pf24bit,
                 Bytes({1, 2, 3, 255, 4, 5, 6, 255})},
        // Red in the first byte, blue in the third: the channels are put in our order.
        ReadCase{"V5OtherChannelOrder",
                 Bmp(124, 1, 2, 32, 3, Rows32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}), TPixelFormat::pf32bit,
                 Bytes({3, 2, 1, 40, 6, 5, 4, 50})},
        // Five bits a channel, scaled to bytes: 31 is 255, 16 is 131.
        ReadCase{"NarrowMasks",
                 Bmp(56, 1, 2, 32, 3, Bytes({0x1F, 0, 0, 0, 0x10, 0, 0, 0}), {0x7C00, 0x3E0, 0x1F, 0}),
                 TPixelFormat::pf24bit, Bytes({255, 0, 0, 255, 131, 0, 0, 255})}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string file;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class BmpRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BmpRefused, LeavesTheBitmapUnchangedWithAnError)
{
    TBitmap b;
    b.SetSize(1, 1);
    b.Bits()[0] = 42;
    std::string error;
    // The bitmap must keep its 1 × 1 size and its first byte of 42.
    EXPECT_FALSE(ReadBmpBytes(GetParam().file, b, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(b.Width(), 1);
    EXPECT_EQ(b.Bits()[0], 42);
}

std::string WithByte(std::string s, std::size_t at, int value)
{
    s[at] = static_cast<char>(value);
    return s;
}

// These inputs are refused: no "BM" signature, no bytes, the 12-byte core header, 8-bit palette
// data, run-length compression 1, and bit fields on 24-bit pixels. Also refused are pixels one
// byte short, masks cut off after two of three, zero width and 30000 × 30000. Setting the high
// byte of the pixel offset at byte 13 to 0x7F puts the offset past the end, and zeroing byte 26
// sets the planes field to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRefused,
    ::testing::Values(
        RefusedCase{"NotABitmap", "GIF89a" + std::string(60, '\0')},
        RefusedCase{"Empty", ""},
        RefusedCase{"CoreHeader", Bmp(12, 1, 2, 24, 0, Rows24)},
        RefusedCase{"Palette", Bmp(40, 1, 2, 8, 0, Rows24)},
        RefusedCase{"RunLength", Bmp(40, 1, 2, 24, 1, Rows24)},
        RefusedCase{"TwentyFourBitFields", Bmp(40, 1, 2, 24, 3, Rows24, {0xFF0000, 0xFF00, 0xFF})},
        RefusedCase{"PixelsCutShort", Bmp(40, 1, 2, 24, 0, Rows24.substr(0, 7))},
        RefusedCase{"MasksCutShort", Bmp(40, 1, 2, 32, 3, "").substr(0, 14 + 40 + 8)},
        RefusedCase{"ZeroWidth", Bmp(40, 0, 2, 24, 0, Rows24)},
        RefusedCase{"AbsurdSize", Bmp(40, 30000, 30000, 32, 0, Rows32)},
        RefusedCase{"PixelOffsetBeyondTheEnd", WithByte(Bmp(40, 1, 2, 24, 0, Rows24), 13, 0x7F)},
        RefusedCase{"ZeroPlanes", WithByte(Bmp(40, 1, 2, 24, 0, Rows24), 26, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpFile, MissingFileIsAnError)
{
    TBitmap b;
    std::string error;
    EXPECT_FALSE(LoadBmpFile(TempFolder().Path() + "none.bmp", b, error));
    // The error must name the file that was not found.
    EXPECT_NE(error.find("none.bmp"), std::string::npos);
}

}  // namespace

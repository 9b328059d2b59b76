/*
 * Pins TBitmap's memory layout and its conversion to and from QImage. Rows are stored bottom-up at
 * four bytes a pixel, and ScanLine counts rows from the top. SetSize refuses bad sizes without
 * touching the bitmap or its modified flag. The QImage round trip keeps alpha unpremultiplied, and
 * pictures without alpha come back as pf24bit.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bitmap, ScanLineCountsFromTheTopOfABottomUpBlock)
{
    TBitmap b;
    ASSERT_TRUE(b.SetSize(2, 3));
    EXPECT_TRUE(b.Modified());
    // 2 × 3 pixels at 4 bytes each give 24 bytes. Each row is 8 bytes, so the top row starts 16
    // bytes in.
    EXPECT_EQ(b.ByteCount(), 24u);
    EXPECT_EQ(b.ScanLine(2), b.Bits());       // the bottom row is first in memory
    EXPECT_EQ(b.ScanLine(0), b.Bits() + 16);  // the top row last
}

TEST(Bitmap, SetSizeRefusesSizesThatAreNotPositiveOrAbsurd)
{
    TBitmap b;
    b.SetSize(2, 2);
    b.SetModified(false);
    // Every refused size leaves the width at 2 and the modified flag cleared. 32769 on either side
    // is over the limit, and so is 10000 × 10000, while 32768 × 1 and 1 × 32768 pass and 0 × 0
    // empties the bitmap.
    struct { int w, h; } refused[] = {{0, 3}, {3, 0}, {-1, 2}, {32769, 1}, {1, 32769}, {10000, 10000}};
    for (auto c : refused) {
        EXPECT_FALSE(b.SetSize(c.w, c.h)) << c.w << " x " << c.h;
        EXPECT_EQ(b.Width(), 2);
        EXPECT_FALSE(b.Modified());
    }
    EXPECT_TRUE(b.SetSize(32768, 1));
    EXPECT_TRUE(b.SetSize(1, 32768));
    EXPECT_TRUE(b.SetSize(0, 0));
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, QtImageRoundTripKeepsAlphaUnpremultiplied)
{
    TBitmap b;
    b.SetSize(2, 2);
    const uint8_t bits[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 200, 100, 50, 0};
    std::memcpy(b.Bits(), bits, sizeof bits);
    QImage image = b.ToQImage();
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    // Top-left in the picture is the first pixel of the last row in memory.
    EXPECT_EQ(image.pixel(0, 0), qRgba(11, 10, 9, 12));
    EXPECT_EQ(image.pixel(0, 1), qRgba(3, 2, 1, 4));
    // Converting back gives the same 16 bytes and a bitmap that is not marked modified.
    TBitmap back = TBitmap::FromQImage(image);
    EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_FALSE(back.Modified());
    ASSERT_EQ(back.ByteCount(), 16u);
    EXPECT_EQ(std::memcmp(back.Bits(), bits, 16), 0);
}

TEST(Bitmap, QtImageWithoutAlphaIsOpaqueAndHasNoAlpha)
{
    QImage image(1, 2, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(0, 1, qRgb(40, 50, 60));
    TBitmap b = TBitmap::FromQImage(image);
    ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    // Bottom row first: (40, 50, 60) becomes bytes 60, 50, 40 and an alpha of 255, then the top
    // row (10, 20, 30) follows.
    const uint8_t expected[8] = {60, 50, 40, 255, 30, 20, 10, 255};
    ASSERT_EQ(b.ByteCount(), 8u);
    EXPECT_EQ(std::memcmp(b.Bits(), expected, 8), 0);
    EXPECT_EQ(b.ToQImage().format(), QImage::Format_RGB32);
    // A null QImage converts to an empty bitmap.
    EXPECT_TRUE(TBitmap::FromQImage(QImage()).Empty());
}

}  // namespace

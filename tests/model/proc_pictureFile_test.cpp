/*
 * Checks that DDS pictures survive a round trip through EncodeDdsPicture and ReadDdsPicture. The
 * fixture sets up the picture library before each test, gives each test a temporary folder, and
 * builds a small sample bitmap. Each test encodes the sample to bytes, writes them as a file and
 * reads that file back.
 */
#include "model/proc_pictureFile.h"

#include "common/DdsFixture.h"
#include "common/TempFolder.h"
#include "model/proc_openIL.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PictureFile : ::testing::Test {
    TempFolder dir;

    // Runs before every test, so each encode and read below comes after InitOpenIL.
    void SetUp() override { InitOpenIL(); }

    // A 3 x 2 picture whose every byte differs, with alpha from 0 to 255.
    static TBitmap Sample()
    {
        TBitmap b;
        b.SetSize(3, 2);
        for (std::size_t i = 0; i < b.ByteCount(); ++i)
            b.Bits()[i] = static_cast<uint8_t>(i % 4 == 3 ? i * 11 : i * 7 + 1);
        // Byte 3 would get 33; it is forced to 0 so the alpha range reaches 0.
        b.Bits()[3] = 0;
        b.Bits()[b.ByteCount() - 1] = 255;
        return b;
    }
};

TEST_F(PictureFile, AnUncompressedFileKeepsEveryByteAndA24BitBitmapIsOpaque)
{
    const TBitmap sample = Sample();
    std::string bytes, error;
    ASSERT_TRUE(EncodeDdsPicture(sample, IL_DXT_NO_COMP, bytes, error));
    // The first 128 bytes must equal the header that the fixture's DdsHeader builds for 3 x 2.
    EXPECT_EQ(bytes.substr(0, 128), DdsHeader(3, 2));
    const std::string file = dir.WriteBytes("p.dds", bytes);

    TBitmap full;
    const auto header = ReadDdsPicture(file, full);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->DxtFormat, IL_DXT_NO_COMP);
    ASSERT_EQ(full.Width(), 3);
    ASSERT_EQ(full.Height(), 2);
    EXPECT_EQ(std::memcmp(full.Bits(), sample.Bits(), sample.ByteCount()), 0);

    TBitmap opaque;
    // Reading into a 24-bit bitmap keeps the colour bytes but sets every fourth byte to 255.
    opaque.SetPixelFormat(TPixelFormat::pf24bit);
    ASSERT_TRUE(ReadDdsPicture(file, opaque));
    ASSERT_EQ(opaque.ByteCount(), sample.ByteCount());
    for (std::size_t i = 0; i < sample.ByteCount(); ++i)
        EXPECT_EQ(opaque.Bits()[i], i % 4 == 3 ? 255 : sample.Bits()[i]) << i;
}

TEST_F(PictureFile, CompressedFilesKeepTheirFormat)
{
    // Only the format and the size are checked here, not the pixel bytes.
    for (int format : {IL_DXT1, IL_DXT3, IL_DXT5}) {
        SCOPED_TRACE(format);
        std::string bytes, error;
        ASSERT_TRUE(EncodeDdsPicture(Sample(), format, bytes, error)) << error;
        EXPECT_TRUE(error.empty());
        TBitmap read;
        const auto header = ReadDdsPicture(dir.WriteBytes("c.dds", bytes), read);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->DxtFormat, format);
        EXPECT_EQ(read.Width(), 3);
        EXPECT_EQ(read.Height(), 2);
    }
}

TEST_F(PictureFile, AMissingFileOrOneThatLiesIsNoPicture)
{
    TBitmap b;
    EXPECT_FALSE(ReadDdsPicture(dir.Path() + "none.dds", b));
    // The header promises more pixels than the file holds.
    EXPECT_FALSE(ReadDdsPicture(dir.WriteBytes("short.dds", DdsHeader(64, 64) + std::string(16, '\0')), b));
    // After the failed reads, the bitmap is still left empty.
    EXPECT_TRUE(b.Empty());
}

}  // namespace

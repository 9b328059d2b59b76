/*
 * Copies a TDIBV5Bitmap to the application clipboard and pastes it back. The DIBV5MimeType record
 * must equal the bitmap's own SaveToClipboardFormat bytes, and a plain QImage is offered beside
 * it. When the record is refused, pasting falls back to that image. Each test starts from a
 * clipboard the fixture has cleared.
 */
#include "model/typ_DIBV5Bitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string BitsOf(const TBitmap& b)
{
    return std::string(reinterpret_cast<const char*>(b.Bits()), b.ByteCount());
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(Clipboard, CopyAndPasteKeepEveryByteAndOtherProgramsGetAnImage)
{
    TDIBV5Bitmap copied;
    copied.SetSize(2, 1);
    // Each pixel is blue, green, red, alpha. The second pixel is red 6, green 5, blue 4, alpha
    // 0x80, and the image must show it as qRgba(6, 5, 4, 0x80).
    const std::string bits("\x01\x02\x03\x00\x04\x05\x06\x80", 8);
    std::memcpy(copied.Bits(), bits.data(), bits.size());
    copied.SaveToClipboard();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    QByteArray record = data->data(DIBV5MimeType);
    EXPECT_EQ(record.toStdString(), copied.SaveToClipboardFormat());
    QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(1, 0), qRgba(6, 5, 4, 0x80));
    EXPECT_TRUE(ClipboardHasPicture());

    TDIBV5Bitmap pasted;
    ASSERT_TRUE(pasted.LoadFromClipboard());
    EXPECT_EQ(pasted.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(BitsOf(pasted), bits);  // the colour under alpha 0 survives too
}

TEST_F(Clipboard, RecordThatIsNotTakenFallsBackToTheImage)
{
    TDIBV5Bitmap topDown;
    topDown.SetSize(1, 1);
    std::string record = topDown.SaveToClipboardFormat();
    // Bytes 8 to 11 of the header are its little-endian height. Setting them all to 0xFF makes a
    // top-down record, so the image data set beside it must supply the pixel.
    record[8] = '\xFF';  // height -1
    record[9] = record[10] = record[11] = '\xFF';
    QImage image(1, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    auto* data = new QMimeData;
    data->setData(DIBV5MimeType, QByteArray(record.data(), static_cast<qsizetype>(record.size())));
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);

    TDIBV5Bitmap pasted;
    ASSERT_TRUE(pasted.LoadFromClipboard());
    EXPECT_EQ(pasted.PixelFormat(), TPixelFormat::pf24bit);  // a picture without alpha
    // qRgb(10, 20, 30) comes back as blue 30 (0x1E), green 20 (0x14), red 10 (0x0A) and alpha 255.
    EXPECT_EQ(BitsOf(pasted), std::string("\x1E\x14\x0A\xFF", 4));
}

TEST_F(Clipboard, NothingToPaste)
{
    QGuiApplication::clipboard()->setText("text");
    EXPECT_FALSE(ClipboardHasPicture());
    TDIBV5Bitmap b;
    b.SetSize(1, 1);
    // A failed paste leaves the bitmap as it was, still one pixel wide.
    EXPECT_FALSE(b.LoadFromClipboard());
    EXPECT_EQ(b.Width(), 1);
}

}  // namespace

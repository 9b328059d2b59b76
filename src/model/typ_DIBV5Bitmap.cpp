/*
 * Turns a 32-bit bitmap into one clipboard record and back, the record being the 124-byte version
 * 5 header followed by the bitmap's bytes, and makes a copy of a bitmap with one colour keyed out.
 * Loading checks the header fields and the record's length before resizing, so a refused record
 * leaves the bitmap unchanged. Bit-field masks are applied to the pixels only after they are
 * copied.
 */
#include "model/typ_DIBV5Bitmap.h"
#include "platform/littleEndian.h"

#include "platform/bmpFile.h"

#include <algorithm>
#include <cstring>

const char* const DIBV5MimeType = "application/x-varnock-dibv5";

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

}  // namespace

std::string TDIBV5Bitmap::SaveToClipboardFormat() const
{
    if (Empty() || PixelFormat() != TPixelFormat::pf32bit)
        return {};
    // The header comes from the width and height alone; the pixels follow as the bitmap stores
    // them, bottom row first.
    std::string record = DIBV5Header(Width(), Height());
    record.append(reinterpret_cast<const char*>(Bits()), ByteCount());
    return record;
}

bool TDIBV5Bitmap::LoadFromClipboardFormat(std::string_view record)
{
    if (record.size() < DIBV5HeaderSize)
        return false;
    // Offsets in the header: width at 4, height at 8, planes at 12, bits a pixel at 14,
    // compression at 16, image size at 20, and the R, G, B and A masks at 40, 44, 48 and 52.
    int32_t width = static_cast<int32_t>(Get32(record, 4));
    int32_t height = static_cast<int32_t>(Get32(record, 8));
    uint16_t planes = Get16(record, 12);
    uint16_t bitCount = Get16(record, 14);
    uint32_t compression = Get32(record, 16);
    if (bitCount != 32 || width <= 0 || height < 1 || planes != 1 ||
        (compression != BI_RGB && compression != BI_BITFIELDS) || !IsBitmapSizeValid(width, height))
        return false;
    // The record must hold every pixel its header claims before a byte is
    // allocated for them: a few bytes may claim the largest picture.
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (record.size() - DIBV5HeaderSize < pixelBytes)
        return false;

    SetSize(width, height);
    // An image size of 0 means the whole picture; a larger one is cut to the bitmap's bytes.
    std::size_t size = Get32(record, 20);
    if (size == 0)
        size = ByteCount();
    size = std::min(size, ByteCount());
    std::memcpy(Bits(), record.data() + DIBV5HeaderSize, size);

    bool alpha = true;
    if (compression == BI_BITFIELDS) {
        uint32_t alphaMask = Get32(record, 52);
        // Each pixel byte is masked by the same byte of the union of the four masks. For example,
        // masks 0x00FF0000, 0x0000FF00 and 0x000000FF with alpha 0 give keep bytes FF FF FF 00;
        // byte 3 then becomes 255 and the bitmap becomes pf24bit.
        uint32_t keep = Get32(record, 40) | Get32(record, 44) | Get32(record, 48) | alphaMask;
        uint8_t keepBytes[4] = {static_cast<uint8_t>(keep), static_cast<uint8_t>(keep >> 8),
                                static_cast<uint8_t>(keep >> 16), static_cast<uint8_t>(keep >> 24)};
        // Without an alpha mask the record holds no alpha at all: read it as a
        // picture without alpha rather than as a fully transparent one.
        alpha = alphaMask != 0;
        uint8_t* p = Bits();
        for (std::size_t i = 0; i < ByteCount(); i += 4) {
            for (int k = 0; k < 3; ++k)
                p[i + k] &= keepBytes[k];
            p[i + 3] = alpha ? static_cast<uint8_t>(p[i + 3] & keepBytes[3]) : 255;
        }
    }
    SetPixelFormat(alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    return true;
}

std::unique_ptr<TDIBV5Bitmap> GraphicToDIBV5(const TBitmap& graphic, uint32_t transparentColor)
{
    auto result = std::make_unique<TDIBV5Bitmap>();
    if (graphic.Empty())
        return result;
    result->SetSize(graphic.Width(), graphic.Height());
    const uint8_t* src = graphic.Bits();
    uint8_t* dst = result->Bits();
    // The key's bits 16 to 23 are compared with pixel byte 0 and its bits 0 to 7 with byte 2. Key
    // 0x000000FF matches bytes 00 00 FF, whatever their fourth byte holds.
    const uint8_t keyB = static_cast<uint8_t>(transparentColor >> 16);
    const uint8_t keyG = static_cast<uint8_t>(transparentColor >> 8);
    const uint8_t keyR = static_cast<uint8_t>(transparentColor);
    for (std::size_t i = 0; i < graphic.ByteCount(); i += 4) {
        if (src[i] == keyB && src[i + 1] == keyG && src[i + 2] == keyR) {
            std::memset(dst + i, 0, 4);
        } else {
            std::memcpy(dst + i, src + i, 3);
            dst[i + 3] = 255;
        }
    }
    return result;
}

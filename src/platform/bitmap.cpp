/*
 * Sizes TBitmap pixel blocks and converts them to and from QImage, copying row by row through
 * ScanLine, which maps Qt's top-first rows onto the bottom-first block.
 */
#include "platform/bitmap.h"

#include <cstring>

bool IsBitmapSizeValid(long long width, long long height)
{
    // Sides are checked first, so the long long product stays small; 32768 x 2048 is exactly the
    // 64 Mi-pixel limit.
    return width > 0 && height > 0 && width <= MaxBitmapSide && height <= MaxBitmapSide
        && width * height <= MaxBitmapPixels;
}

bool TBitmap::SetSize(int width, int height)
{
    // 0 x 0 passes as the empty picture although IsBitmapSizeValid refuses it.
    if (!(width == 0 && height == 0) && !IsBitmapSizeValid(width, height))
        return false;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    m_modified = true;
    return true;
}

QImage TBitmap::ToQImage() const
{
    if (Empty())
        return {};
    // Little-endian ARGB32 holds each pixel as the bytes B, G, R, A: rows copy as they are.
    QImage image(m_width, m_height,
                 m_format == TPixelFormat::pf32bit ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* dst = image.scanLine(y);
        std::memcpy(dst, ScanLine(y), static_cast<std::size_t>(m_width) * 4);
        // pf24bit A bytes carry nothing, so they are set to 255 to keep the Qt picture opaque.
        if (m_format == TPixelFormat::pf24bit)
            for (int x = 0; x < m_width; ++x)
                dst[x * 4 + 3] = 255;
    }
    return image;
}

TBitmap TBitmap::FromQImage(const QImage& image)
{
    TBitmap bitmap;
    if (image.isNull() || !IsBitmapSizeValid(image.width(), image.height()))
        return bitmap;
    bool alpha = image.hasAlphaChannel();
    QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    bitmap.SetSize(src.width(), src.height());
    bitmap.SetPixelFormat(alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), src.constScanLine(y), static_cast<std::size_t>(src.width()) * 4);
    // The fresh copy counts as unchanged, clearing the mark SetSize set.
    bitmap.SetModified(false);
    return bitmap;
}

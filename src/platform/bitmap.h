// A picture as Windows keeps a device-independent bitmap: four bytes a pixel
// (B, G, R, A), rows without padding, the bottom row first in memory.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

// pf24bit pictures have no alpha: their A bytes are 255 and mean nothing.
enum class TPixelFormat { pf24bit, pf32bit };

// Sizes beyond these are refused wherever a size comes from outside.
constexpr int MaxBitmapSide = 32768;
constexpr long long MaxBitmapPixels = 64LL * 1024 * 1024;

// Both sides positive and within the limits above.
bool IsBitmapSizeValid(long long width, long long height);

class TBitmap {
public:
    TBitmap() = default;
    virtual ~TBitmap() = default;
    TBitmap(const TBitmap&) = default;
    TBitmap& operator=(const TBitmap&) = default;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    TPixelFormat PixelFormat() const { return m_format; }
    void SetPixelFormat(TPixelFormat format) { m_format = format; }

    // A new picture of that size, all bytes 0 (0 x 0 empties it); marks the
    // bitmap modified. False, nothing changed, for a size IsBitmapSizeValid refuses.
    bool SetSize(int width, int height);

    // The pixel block, starting at the last scan line; Width x Height x 4 bytes.
    const uint8_t* Bits() const { return m_pixels.data(); }
    uint8_t* Bits() { return m_pixels.data(); }
    std::size_t ByteCount() const { return m_pixels.size(); }

    // Row y counted from the top of the picture.
    const uint8_t* ScanLine(int y) const { return Bits() + RowOffset(y); }
    uint8_t* ScanLine(int y) { return Bits() + RowOffset(y); }

    // The change mark: set by SetSize and by whoever draws on the pixels.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // A copy for Qt: ARGB32 (not premultiplied) for pf32bit, RGB32 for pf24bit.
    QImage ToQImage() const;
    // A copy of a Qt picture: pf32bit when it has an alpha channel, else
    // pf24bit. An empty bitmap for a null image or one too large.
    static TBitmap FromQImage(const QImage& image);

private:
    std::size_t RowOffset(int y) const
    {
        return static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_width) * 4;
    }

    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = TPixelFormat::pf32bit;
    bool m_modified = false;
    std::vector<uint8_t> m_pixels;
};

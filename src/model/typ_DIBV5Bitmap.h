// A bitmap kept at 32 bits a pixel that goes to and from the clipboard with its
// alpha channel, as one DIB version 5 record (BITMAPV5HEADER and pixels).
#pragma once

#include "platform/bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The clipboard type under which we place the record; other programs get an image too.
extern const char* const DIBV5MimeType;
constexpr std::size_t DIBV5HeaderSize = 124;

class TDIBV5Bitmap : public TBitmap {
public:
    TDIBV5Bitmap() { SetPixelFormat(TPixelFormat::pf32bit); }

    // The record: the 124-byte header, then the pixels bottom row first.
    // Empty for a bitmap that is empty or not pf32bit (it goes as an image only).
    std::string SaveToClipboardFormat() const;

    // Takes a record of 32 bits a pixel, positive width and height (bottom-up),
    // one plane and no compression or bit fields; false, bitmap unchanged, for
    // any other. Pixel bytes beyond the record's end stay 0. With bit fields the
    // pixels are masked; an alpha mask of 0 means a picture without alpha (pf24bit).
    bool LoadFromClipboardFormat(std::string_view record);

    // Empties the clipboard and places the record (when there is one) and an image.
    void SaveToClipboard() const;
    // The record when the clipboard holds one this class takes, else the
    // clipboard's image (pf32bit when it has alpha, else pf24bit); false,
    // bitmap unchanged, when there is neither.
    bool LoadFromClipboard();
};

// True when the clipboard holds a record or an image: what a paste can take.
bool ClipboardHasPicture();

// A new 32-bit copy of `graphic` in which every pixel of the colour
// `transparentColor` (0x00BBGGRR) becomes transparent black and every other
// pixel opaque.
std::unique_ptr<TDIBV5Bitmap> GraphicToDIBV5(const TBitmap& graphic, uint32_t transparentColor);

// Windows ".bmp" files with their alpha channel, which Qt's reader may drop:
// 24-bit and 32-bit pictures read, 32-bit ones written.
#pragma once

#include "platform/bitmap.h"

#include <string>
#include <string_view>

// The 124-byte BITMAPV5HEADER of a 32-bit, bottom-up picture whose pixels are
// B, G, R, A (BI_BITFIELDS with an alpha mask, sRGB, LCS_GM_IMAGES).
std::string DIBV5Header(int width, int height);

// Reads the bytes of a ".bmp" file: 24-bit ones give pf24bit; 32-bit ones give
// pf32bit with the alpha bytes as stored, or with bit fields the alpha mask's
// bits (a 32-bit file whose alpha mask is 0 has no alpha: pf24bit). Palette
// pictures and compressed ones are refused. False with `error` set, bitmap unchanged.
bool ReadBmpBytes(std::string_view bytes, TBitmap& bitmap, std::string& error);

// A 32-bit ".bmp" file with its alpha bytes (a pf24bit picture is written opaque).
std::string WriteBmpBytes(const TBitmap& bitmap);

bool LoadBmpFile(const std::string& fileName, TBitmap& bitmap, std::string& error);
// Replaces the file whole through the safe write; false with `error` set, the
// file then as it was.
bool SaveBmpFile(const std::string& fileName, const TBitmap& bitmap, std::string& error);

// The picture library's set-up (every image kept bottom row first, like a
// bottom-up bitmap) and our own scalers of 32-bit pixels (bytes B, G, R, A).
#pragma once

#include "model/typ_DdsHeader.h"
#include "platform/bitmap.h"

#include <IL/il.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ilInit, iluInit and the lower-left origin for every image loaded or made;
// the program calls it once at start-up (later calls do nothing).
void InitOpenIL();

// New images of the picture library, none bound; deleted on every way out.
class TILImages {
public:
    explicit TILImages(int count);
    ~TILImages();
    TILImages(const TILImages&) = delete;
    TILImages& operator=(const TILImages&) = delete;
    ILuint operator[](std::size_t i) const { return m_names[i]; }

private:
    std::vector<ILuint> m_names;
};

// The pixel routines work on buffers of 4-byte pixels whose row 0 is the first
// row in memory; strides are in pixels. A rectangle is its first pixel
// (srcX, srcY) and its size (srcW columns, srcH rows). The destination is
// dstW x dstH pixels without padding. False means refused, nothing written.

// Box-filter reduction (srcW >= dstW, srcH >= dstH). Colour is the average of
// the visible pixels of a box (untouched when none is visible); alpha is the
// average over the whole box.
bool ShrinkImage(const uint8_t* src, int srcX, int srcY, int dstH, int dstW, uint8_t* dst,
                 int srcStride, int srcH, int srcW);

// Bilinear enlargement (srcW <= dstW, srcH <= dstH) without a half-pixel offset.
// srcRows x srcStride is the whole source picture: neighbours are clamped at
// its border only, so a rectangle inside it blends with the pixels beyond.
bool ExpandImage(const uint8_t* src, int srcX, int srcY, int dstH, int dstW, uint8_t* dst,
                 int srcRows, int srcStride, int srcH, int srcW);

// dst[(dstY + r) * dstStride + dstX + c] = src[(srcY + r) * srcStride + srcX + c].
void CopyPixelRect(const uint8_t* src, int srcX, int srcY, int dstStride, int dstY, int dstX,
                   uint8_t* dst, int srcStride, int rows, int cols);

// A zero-filled buffer of width x height pixels; empty when a size is not
// positive or the picture would be too large (IsBitmapSizeValid).
std::vector<uint8_t> AllocPixelBuffer(int width, int height, int bytesPerPixel);

// Copy, shrink, enlarge, or enlarge the growing side first and then shrink.
bool ScalePixels(const uint8_t* src, int srcX, int srcY, int dstH, int dstW, uint8_t* dst,
                 int srcRows, int srcStride, int srcH, int srcW);

// Replaces the contents of dstImage by the rectW x rectH rectangle of srcImage
// whose top-left pixel is column x, row y counted from the top, scaled to
// dstW x dstH (BGRA). False, nothing changed, for a size that is not positive
// or too large and for a rectangle that is not inside the source image.
bool ScaleImageRect(ILuint srcImage, int x, int y, int rectW, int rectH, ILuint dstImage, int dstW,
                    int dstH);

// Loads into the image the caller bound; imageType 0 decides by the extension
// (false for an extension the library does not know). A DDS file goes
// through LoadDdsImage. An image that arrives with another origin is flipped
// to lower-left.
bool LoadImageFile(const std::string& fileName, ILenum imageType);

// Loads a DDS file into the image the caller bound, only when its header
// passes CheckDdsHeader (the library never sees any other); its header goes
// to `header` and the file's bytes (ReadDdsFile's with their tail) to
// `fileBytes` when given.
bool LoadDdsImage(const std::string& fileName, TDdsHeader* header = nullptr, std::string* fileBytes = nullptr);

// Scales a 32-bit bitmap to the new size in place. False, bitmap untouched, for
// a missing or empty bitmap, one that is not pf32bit, or a refused size.
bool ResizeBitmap32(TBitmap* bitmap, int newWidth, int newHeight);

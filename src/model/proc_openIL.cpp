/*
 * Wraps the DevIL picture library: one-time set-up, owned image names, loading with the origin
 * turned to lower-left, and moving BGRA pixels between library images and plain buffers. Scaling
 * is done here, not by the library. ScalePixels picks a copy, ShrinkImage's box filter,
 * ExpandImage's bilinear blend, or a two-pass mix through a temporary buffer. ScaleImageRect
 * copies a rectangle out of one image, scales it and loads it into another, and ResizeBitmap32
 * runs a bitmap through two temporary images. Most library calls act on whichever image is
 * currently bound, so each step binds its image first.
 */
#include "model/proc_openIL.h"

#include <IL/ilu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

std::size_t At(long long row, long long stride, long long column)
{
    // The arithmetic is done in long long before the cast, so row * stride cannot overflow int.
    // The result is a byte offset of 4 bytes per pixel.
    return static_cast<std::size_t>(row * stride + column) * 4;
}

}  // namespace

TILImages::TILImages(int count) : m_names(static_cast<std::size_t>(count), 0)
{
    // The vector is zero-filled and then filled with new names. The destructor deletes all of
    // them.
    ilGenImages(count, m_names.data());
}

TILImages::~TILImages()
{
    ilDeleteImages(static_cast<ILsizei>(m_names.size()), m_names.data());
}

void InitOpenIL()
{
    static std::once_flag once;
    // call_once runs the set-up a single time, even for concurrent callers.
    std::call_once(once, [] {
        ilInit();
        iluInit();
        ilEnable(IL_ORIGIN_SET);
        ilSetInteger(IL_ORIGIN_MODE, IL_ORIGIN_LOWER_LEFT);
    });
}

bool ShrinkImage(const uint8_t* src, int srcX, int srcY, int dstH, int dstW, uint8_t* dst,
                 int srcStride, int srcH, int srcW)
{
    if (!(dstW > 0 && dstH > 0 && srcW >= dstW && srcH >= dstH))
        return false;
    for (long long r = 0; r < dstH; ++r) {
        // The integer bounds give every source row and column to exactly one box. For example,
        // srcW 5 and dstW 2 give x 0..1 and 2..4. Since srcW >= dstW, every box has at least one
        // pixel.
        long long y0 = r * srcH / dstH;
        long long y1 = (r + 1) * srcH / dstH;
        for (long long c = 0; c < dstW; ++c) {
            long long x0 = c * srcW / dstW;
            long long x1 = (c + 1) * srcW / dstW;
            unsigned long long n = 0, b = 0, g = 0, red = 0, a = 0;
            for (long long y = y0; y < y1; ++y) {
                const uint8_t* p = src + At(y + srcY, srcStride, x0 + srcX);
                for (long long x = x0; x < x1; ++x, p += 4) {
                    // A fully transparent pixel adds nothing to colour or alpha, but it still
                    // counts in the alpha divisor below. A 2x2 box with alphas 255, 255, 0, 0 gets
                    // alpha 510 / 4 = 127, and its colour comes from the two visible pixels.
                    if (p[3] == 0)
                        continue;
                    ++n;
                    b += p[0];
                    g += p[1];
                    red += p[2];
                    a += p[3];
                }
            }
            uint8_t* d = dst + At(r, dstW, c);
            // With no visible pixel, the destination colour bytes keep whatever they held.
            if (n > 0) {
                d[0] = static_cast<uint8_t>(b / n);
                d[1] = static_cast<uint8_t>(g / n);
                d[2] = static_cast<uint8_t>(red / n);
            }
            d[3] = static_cast<uint8_t>(a / static_cast<unsigned long long>((x1 - x0) * (y1 - y0)));
        }
    }
    return true;
}

bool ExpandImage(const uint8_t* src, int srcX, int srcY, int dstH, int dstW, uint8_t* dst,
                 int srcRows, int srcStride, int srcH, int srcW)
{
    if (!(dstW > 0 && dstH > 0 && srcW <= dstW && srcH <= dstH))
        return false;
    // The factors are at most 1, and samples are taken at r * sy, so row 0 and column 0 match the
    // first source pixel. srcW 2 and dstW 4 give fx = 0, 0.5, 1, 1.5.
    double sx = static_cast<double>(srcW) / dstW;
    double sy = static_cast<double>(srcH) / dstH;
    for (long long r = 0; r < dstH; ++r) {
        double fy = r * sy;
        long long iy = static_cast<long long>(std::trunc(fy));
        double dy = fy - iy;
        long long row = iy + srcY;
        long long down = row >= srcRows - 1 ? 0 : srcStride;  // the next row, or the same at the border
        for (long long c = 0; c < dstW; ++c) {
            double fx = c * sx;
            long long ix = static_cast<long long>(std::trunc(fx));
            double dx = fx - ix;
            long long col = ix + srcX;
            // The clamp goes by srcStride as the picture's width. The last column blends with
            // itself.
            long long right = col >= srcStride - 1 ? 0 : 1;
            const uint8_t* base = src + At(row, srcStride, col);
            const uint8_t* rightP = base + right * 4;
            const uint8_t* lower = base + down * 4;
            const uint8_t* diagonal = lower + right * 4;
            uint8_t* d = dst + At(r, dstW, c);
            for (int k = 0; k < 4; ++k) {
                double v = base[k] * (1 - dx) * (1 - dy) + rightP[k] * dx * (1 - dy) +
                           lower[k] * (1 - dx) * dy + diagonal[k] * dx * dy;
                // Values are truncated, not rounded, then clamped to a byte.
                double t = std::trunc(v);
                d[k] = static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
            }
        }
    }
    return true;
}

void CopyPixelRect(const uint8_t* src, int srcX, int srcY, int dstStride, int dstY, int dstX,
                   uint8_t* dst, int srcStride, int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return;
    for (long long r = 0; r < rows; ++r)
        std::memcpy(dst + At(dstY + r, dstStride, dstX), src + At(srcY + r, srcStride, srcX),
                    static_cast<std::size_t>(cols) * 4);
}

std::vector<uint8_t> AllocPixelBuffer(int width, int height, int bytesPerPixel)
{
    if (bytesPerPixel <= 0 || !IsBitmapSizeValid(width, height))
        return {};
    return std::vector<uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                static_cast<std::size_t>(bytesPerPixel));
}

bool ScalePixels(const uint8_t* src, int srcX, int srcY, int dstH, int dstW, uint8_t* dst,
                 int srcRows, int srcStride, int srcH, int srcW)
{
    if (!src || !dst)
        return false;
    if (dstW == srcW && dstH == srcH) {
        // The destination stride is dstW and the rectangle goes to (0, 0).
        CopyPixelRect(src, srcX, srcY, dstW, 0, 0, dst, srcStride, srcH, srcW);
        return true;
    }
    if (dstW <= srcW && dstH <= srcH)
        return ShrinkImage(src, srcX, srcY, dstH, dstW, dst, srcStride, srcH, srcW);
    if (dstW >= srcW && dstH >= srcH)
        return ExpandImage(src, srcX, srcY, dstH, dstW, dst, srcRows, srcStride, srcH, srcW);
    // Neither side fits both tests, so a wider target here is also lower. For example, 100x50 to
    // 200x20 expands to 200x50 and then shrinks to 200x20.
    if (dstW > srcW) {
        // Wider and lower: widen first, keeping the rows, then drop rows.
        std::vector<uint8_t> tmp = AllocPixelBuffer(dstW, srcH, 4);
        // An empty buffer means the intermediate size was refused.
        if (tmp.empty() || !ExpandImage(src, srcX, srcY, srcH, dstW, tmp.data(), srcRows, srcStride, srcH, srcW))
            return false;
        return ShrinkImage(tmp.data(), 0, 0, dstH, dstW, dst, dstW, srcH, dstW);
    }
    // Narrower and higher: heighten first, keeping the columns, then narrow.
    std::vector<uint8_t> tmp = AllocPixelBuffer(srcW, dstH, 4);
    if (tmp.empty() || !ExpandImage(src, srcX, srcY, dstH, srcW, tmp.data(), srcRows, srcStride, srcH, srcW))
        return false;
    return ShrinkImage(tmp.data(), 0, 0, dstH, dstW, dst, srcW, dstH, srcW);
}

bool ScaleImageRect(ILuint srcImage, int x, int y, int rectW, int rectH, ILuint dstImage, int dstW,
                    int dstH)
{
    if (!IsBitmapSizeValid(rectW, rectH) || !IsBitmapSizeValid(dstW, dstH))
        return false;
    ilBindImage(srcImage);
    long long height = ilGetInteger(IL_IMAGE_HEIGHT);
    long long width = ilGetInteger(IL_IMAGE_WIDTH);
    // The bounds are computed in long long, so x + rectW cannot overflow.
    if (x < 0 || y < 0 || x + static_cast<long long>(rectW) > width || y + static_cast<long long>(rectH) > height)
        return false;
    // Both sizes passed IsBitmapSizeValid, so neither buffer is empty.
    std::vector<uint8_t> rect = AllocPixelBuffer(rectW, rectH, 4);
    std::vector<uint8_t> scaled = AllocPixelBuffer(dstW, dstH, 4);
    // The picture library counts rows from the bottom.
    ilCopyPixels(static_cast<ILuint>(x), static_cast<ILuint>(height - rectH - y), 0, static_cast<ILuint>(rectW),
                 static_cast<ILuint>(rectH), 1, IL_BGRA, IL_UNSIGNED_BYTE, rect.data());
    // The rectangle is passed as the whole picture, so ExpandImage clamps at its edge and never
    // reads outside rect.
    bool scaledOk = ScalePixels(rect.data(), 0, 0, dstH, dstW, scaled.data(), rectH, rectW, rectH, rectW);
    ilBindImage(dstImage);
    if (!ilTexImage(static_cast<ILuint>(dstW), static_cast<ILuint>(dstH), 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, nullptr))
        return false;
    // Fills the freshly sized destination image from the scaled buffer. The rows stay in the order
    // ilCopyPixels gave them.
    ilSetData(scaled.data());
    return scaledOk;
}

namespace {
// An image that arrives with another origin is flipped to lower-left.
bool Loaded(ILboolean loaded)
{
    // The image is flipped only when it loaded with another origin. The load result is passed
    // through.
    if (loaded && ilGetInteger(IL_IMAGE_ORIGIN) != IL_ORIGIN_LOWER_LEFT)
        iluFlipImage();
    return loaded == IL_TRUE;
}
}  // namespace

bool LoadDdsImage(const std::string& fileName, TDdsHeader* header, std::string* fileBytes)
{
    // The file is read once and checked; the library decodes only those bytes.
    std::string bytes;
    const std::optional<TDdsHeader> checked = ReadDdsFile(fileName, bytes, fileBytes != nullptr);
    // The library decodes only the bytes already read and checked. With no checked header, it is
    // never called.
    if (!checked || !Loaded(ilLoadL(IL_DDS, bytes.data(), static_cast<ILuint>(bytes.size()))))
        return false;
    // The decoded size must equal the size in the checked header.
    if (ilGetInteger(IL_IMAGE_WIDTH) != checked->Width || ilGetInteger(IL_IMAGE_HEIGHT) != checked->Height)
        return false;
    if (header)
        *header = *checked;
    if (fileBytes)
        *fileBytes = std::move(bytes);
    return true;
}

bool LoadImageFile(const std::string& fileName, ILenum imageType)
{
    // The type goes by the extension only: this library would otherwise guess
    // it from the contents of a file whose extension it does not know.
    const ILenum type = imageType != 0 ? imageType : ilTypeFromExt(fileName.c_str());
    if (type == IL_TYPE_UNKNOWN)
        return false;
    if (type == IL_DDS)
        return LoadDdsImage(fileName);
    // With a type given, the load uses that type. Otherwise ilLoadImage loads the file, whose
    // extension was already known to the library.
    return Loaded(imageType != 0 ? ilLoad(imageType, fileName.c_str()) : ilLoadImage(fileName.c_str()));
}

bool ResizeBitmap32(TBitmap* bitmap, int newWidth, int newHeight)
{
    if (!bitmap || bitmap->PixelFormat() != TPixelFormat::pf32bit || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return false;
    ILuint width = static_cast<ILuint>(bitmap->Width());
    ILuint height = static_cast<ILuint>(bitmap->Height());
    // Both temporary images are deleted on every return path.
    TILImages images(2);
    ilBindImage(images[0]);
    if (!ilTexImage(width, height, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, nullptr))
        return false;
    ilSetPixels(0, 0, 0, width, height, 1, IL_BGRA, IL_UNSIGNED_BYTE, bitmap->Bits());
    if (!ScaleImageRect(images[0], 0, 0, bitmap->Width(), bitmap->Height(), images[1], newWidth, newHeight))
        return false;
    ilBindImage(images[1]);
    // The bitmap is resized before the copy, so its Bits hold newWidth x newHeight pixels.
    bitmap->SetSize(newWidth, newHeight);  // ScaleImageRect accepted the size
    ilCopyPixels(0, 0, 0, static_cast<ILuint>(newWidth), static_cast<ILuint>(newHeight), 1, IL_BGRA,
                 IL_UNSIGNED_BYTE, bitmap->Bits());
    return true;
}

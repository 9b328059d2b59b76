/*
 * Reads and writes Windows BMP files for TBitmap. Loading reads the whole file into memory.
 * ReadBmpBytes then checks the headers, size and pixel format before copying each row into the
 * bitmap's bottom-first block, decoding bit-field pixels through Channel. Saving always writes a
 * 32-bit BI_BITFIELDS file with the V5 header from DIBV5Header, with the pixel block copied as it
 * is. Failures return false with a message in error.
 */
#include "platform/bmpFile.h"
#include "platform/fileError.h"
#include "platform/littleEndian.h"
#include "platform/messageText.h"
#include "platform/safeFile.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t V5HeaderSize = 124;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
// Headers, palette gaps and row padding never need more than this beyond the pixels.
constexpr long long MaxBmpFileSize = MaxBitmapPixels * 4 + 1024 * 1024;

// One channel of a bit-field pixel scaled to a byte.
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // A missing mask reads as 0; otherwise the field is shifted down and stretched to 0..255, so
    // with mask 0x7C00 (shift 10, max 31) a value of 16 becomes 16 * 255 / 31 = 131.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    uint32_t max = mask >> shift;
    uint32_t v = (pixel & mask) >> shift;
    // The 64-bit product keeps v * 255 from overflowing for a wide mask.
    return static_cast<uint8_t>(max == 255 ? v : static_cast<uint64_t>(v) * 255 / max);
}

}  // namespace

// The masks, red 0x00FF0000 through alpha 0xFF000000, read a little-endian pixel as the bytes B,
// G, R, A like TBitmap's; a positive height means bottom row first.
std::string DIBV5Header(int width, int height)
{
    std::string h;
    h.reserve(V5HeaderSize);
    Put32(h, V5HeaderSize);
    Put32(h, static_cast<uint32_t>(width));
    Put32(h, static_cast<uint32_t>(height));
    Put16(h, 1);   // planes
    Put16(h, 32);  // bits per pixel
    Put32(h, BI_BITFIELDS);
    Put32(h, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4);
    h.append(16, '\0');  // resolution, colours used and important
    Put32(h, 0x00FF0000);
    Put32(h, 0x0000FF00);
    Put32(h, 0x000000FF);
    Put32(h, 0xFF000000);
    h += "BGRs";          // LCS_sRGB as its four bytes
    // The 40 bytes so far, plus 16 of masks and 4 of colour space, make 60. These 48 reach 108,
    // and the last 16 bring the header to 124.
    h.append(36 + 12, '\0');  // endpoints, gamma
    Put32(h, 4);          // LCS_GM_IMAGES
    h.append(12, '\0');   // profile data, profile size, reserved
    return h;
}

bool ReadBmpBytes(std::string_view b, TBitmap& bitmap, std::string& error)
{
    // The 14-byte file header and the 40-byte info header must both be present before the fields
    // up to byte 34 are read.
    if (b.size() < FileHeaderSize + 40 || b[0] != 'B' || b[1] != 'M') {
        error = "Это не BMP-файл.";
        return false;
    }
    uint32_t offBits = Get32(b, 10);
    uint32_t headerSize = Get32(b, 14);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
        error = "Заголовок BMP-файла этого вида не поддерживается.";
        return false;
    }
    if (FileHeaderSize + headerSize > b.size()) {
        error = "BMP-файл обрезан: в нём меньше данных, чем указано в заголовке.";
        return false;
    }
    // Both are signed; a negative height means rows stored top first, and a negative width then
    // fails the size check.
    long long width = static_cast<int32_t>(Get32(b, 18));
    long long height = static_cast<int32_t>(Get32(b, 22));
    uint16_t planes = Get16(b, 26);
    uint16_t bitCount = Get16(b, 28);
    uint32_t compression = Get32(b, 30);
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (planes != 1 || !IsBitmapSizeValid(width, height)) {
        error = "Недопустимый размер рисунка.";
        return false;
    }
    bool bitFields = bitCount == 32 && compression == BI_BITFIELDS;
    if (!((bitCount == 24 || bitCount == 32) && compression == BI_RGB) && !bitFields) {
        error = "Читаются только 24- и 32-битные рисунки без сжатия.";
        return false;
    }
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    if (bitFields) {
        // Masks start at byte 54 whether they lie inside a 52-byte or larger header or follow a
        // 40-byte one; only headers of 56 bytes or more hold an alpha mask.
        std::size_t at = FileHeaderSize + 40;
        std::size_t count = headerSize >= 56 ? 4 : 3;
        if (at + count * 4 > b.size()) {
            error = "BMP-файл обрезан: в нём меньше данных, чем указано в заголовке.";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            masks[i] = Get32(b, at + i * 4);
    }
    std::size_t bytesPerPixel = bitCount / 8;
    // File rows are padded to a multiple of 4 bytes: three 24-bit pixels take 9 bytes, stored as
    // 12.
    std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    // offBits is compared first so the subtraction cannot wrap.
    if (offBits > b.size() || stride * static_cast<std::size_t>(height) > b.size() - offBits) {
        error = "BMP-файл обрезан: в нём меньше данных, чем указано в заголовке.";
        return false;
    }

    TBitmap result;
    result.SetSize(static_cast<int>(width), static_cast<int>(height));
    // Plain 32-bit files keep their fourth byte as alpha; bit-field files do so only when a
    // non-zero alpha mask was read.
    bool alpha = bitCount == 32 && (!bitFields || masks[3] != 0);
    result.SetPixelFormat(alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    for (long long row = 0; row < height; ++row) {
        // Our rows go bottom first, like the file's unless it is top-down.
        long long fileRow = topDown ? height - 1 - row : row;
        const char* src = b.data() + offBits + static_cast<std::size_t>(fileRow) * stride;
        uint8_t* dst = result.Bits() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4;
        for (long long x = 0; x < width; ++x, src += bytesPerPixel, dst += 4) {
            if (bitFields) {
                uint32_t p = Get32(std::string_view(src, 4), 0);
                dst[0] = Channel(p, masks[2]);
                dst[1] = Channel(p, masks[1]);
                dst[2] = Channel(p, masks[0]);
                dst[3] = alpha ? Channel(p, masks[3]) : 255;
            } else {
                std::memcpy(dst, src, 3);
                dst[3] = bitCount == 32 ? static_cast<uint8_t>(src[3]) : 255;
            }
        }
    }
    // bitmap is replaced only here, so on any failure above the caller's picture is left as it
    // was.
    result.SetModified(false);
    bitmap = std::move(result);
    return true;
}

std::string WriteBmpBytes(const TBitmap& bitmap)
{
    std::size_t pixelBytes = bitmap.ByteCount();
    std::string out;
    out.reserve(FileHeaderSize + V5HeaderSize + pixelBytes);
    out += "BM";
    // Pixels start at 14 + 124 = 138 bytes; a 2 x 2 picture makes a 154-byte file.
    Put32(out, static_cast<uint32_t>(FileHeaderSize + V5HeaderSize + pixelBytes));
    Put32(out, 0);
    Put32(out, FileHeaderSize + V5HeaderSize);
    out += DIBV5Header(bitmap.Width(), bitmap.Height());
    std::size_t start = out.size();
    out.append(reinterpret_cast<const char*>(bitmap.Bits()), pixelBytes);
    if (bitmap.PixelFormat() == TPixelFormat::pf24bit)
        for (std::size_t i = start + 3; i < out.size(); i += 4)
            out[i] = static_cast<char>(255);
    return out;
}

bool LoadBmpFile(const std::string& fileName, TBitmap& bitmap, std::string& error)
{
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) {
        error = OpenFailureText(fileName, errno);
        return false;
    }
    std::streamoff size = in.tellg();
    // A negative tellg means the size could not be told; a file that is too large is refused
    // before memory is taken.
    if (size < 0 || size > MaxBmpFileSize) {
        error = "Файл " + QuotedPath(fileName) + " не является BMP-рисунком, который можно прочитать.";
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        error = "Не удалось прочитать файл " + QuotedPath(fileName) + ".";
        return false;
    }
    if (!ReadBmpBytes(bytes, bitmap, error)) {
        error = "Файл " + QuotedPath(fileName) + ": " + error;
        return false;
    }
    return true;
}

bool SaveBmpFile(const std::string& fileName, const TBitmap& bitmap, std::string& error)
{
    if (bitmap.Empty()) {
        error = "Пустой рисунок нельзя сохранить.";
        return false;
    }
    // No ".bak": an exported picture is made again at will.
    if (!SafeWriteFile(fileName, WriteBmpBytes(bitmap), false, error)) {
        error = "Не удалось сохранить " + QuotedPath(fileName) + ": " + error;
        return false;
    }
    return true;
}

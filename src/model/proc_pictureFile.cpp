#include "model/proc_pictureFile.h"

#include "model/proc_openIL.h"
#include "platform/littleEndian.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t DdsHeaderBytes = 128;

// An uncompressed DDS file (32 bits a pixel, A8R8G8B8, top row first).
std::string UncompressedDds(const TBitmap& bitmap)
{
    const uint32_t width = static_cast<uint32_t>(bitmap.Width());
    const uint32_t height = static_cast<uint32_t>(bitmap.Height());
    std::string bytes = "DDS ";
    auto put = [&bytes](uint32_t v) { Put32(bytes, v); };
    put(124);                                  // header size
    put(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);       // caps, height, width, pitch, pixel format
    put(height);
    put(width);
    put(width * 4);                            // pitch
    for (int i = 0; i < 13; ++i)               // depth, mipmap count, reserved
        put(0);
    put(32);                                   // pixel format size
    put(0x40 | 0x1);                           // RGB with alpha
    put(0);                                    // no FourCC
    put(32);
    put(0x00ff0000), put(0x0000ff00), put(0x000000ff), put(0xff000000);
    put(0x1000);                               // a texture
    for (int i = 0; i < 4; ++i)
        put(0);
    bytes.reserve(bytes.size() + bitmap.ByteCount());
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), width * 4);
    return bytes;
}

// The text of the library's last error, emptying its error stack.
std::string LastILError()
{
    ILenum last = IL_NO_ERROR;
    for (ILenum e; (e = ilGetError()) != IL_NO_ERROR;)
        last = e;
    const char* text = last != IL_NO_ERROR ? iluErrorString(last) : nullptr;
    return text ? text : "";
}

}  // namespace

std::optional<TDdsHeader> ReadDdsPicture(const std::string& fileName, TBitmap& bitmap, std::string* fileBytes)
{
    InitOpenIL();
    TILImages image(1);
    ilBindImage(image[0]);
    TDdsHeader header;
    if (!LoadDdsImage(fileName, &header, fileBytes))
        return std::nullopt;  // a header that lies: the library never sees the file
    const int width = header.Width;
    const int height = header.Height;
    if (!bitmap.SetSize(width, height))
        return std::nullopt;
    const auto w = static_cast<ILuint>(width);
    const auto h = static_cast<ILuint>(height);
    if (bitmap.PixelFormat() == TPixelFormat::pf32bit) {
        if (!ilCopyPixels(0, 0, 0, w, h, 1, IL_BGRA, IL_UNSIGNED_BYTE, bitmap.Bits()))
            return std::nullopt;
        return header;
    }
    // Both keep the bottom row first; our 24-bit pictures still hold 4 bytes a pixel.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> bgr(pixels * 3);
    if (!ilCopyPixels(0, 0, 0, w, h, 1, IL_BGR, IL_UNSIGNED_BYTE, bgr.data()))
        return std::nullopt;
    uint8_t* dst = bitmap.Bits();
    for (size_t i = 0; i < pixels; ++i, dst += 4) {
        std::memcpy(dst, &bgr[i * 3], 3);
        dst[3] = 255;
    }
    return header;
}

bool EncodeDdsPicture(const TBitmap& bitmap, int dxtFormat, std::string& bytes, std::string& error)
{
    error.clear();
    if (dxtFormat != IL_DXT1 && dxtFormat != IL_DXT3 && dxtFormat != IL_DXT5) {
        bytes = UncompressedDds(bitmap);
        return true;
    }
    // The library encodes into memory, so that the caller's own checked
    // write puts the bytes on the disk.
    InitOpenIL();
    TILImages image(1);
    ilBindImage(image[0]);
    const auto width = static_cast<ILuint>(bitmap.Width());
    const auto height = static_cast<ILuint>(bitmap.Height());
    LastILError();  // forget older errors
    bool encoded = ilTexImage(width, height, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, nullptr) == IL_TRUE;
    if (encoded) {
        ilSetPixels(0, 0, 0, width, height, 1, IL_BGRA, IL_UNSIGNED_BYTE, const_cast<uint8_t*>(bitmap.Bits()));
        ilEnable(IL_SQUISH_COMPRESS);
        ilSetInteger(IL_DXTC_FORMAT, dxtFormat);
        // A DXT picture without mipmaps: its header and one block of 8 or
        // 16 bytes per 4 x 4 pixels; the rest is room to spare.
        const size_t blockBytes = dxtFormat == IL_DXT1 ? 8 : 16;
        const size_t room = 4096 + blockBytes * ((width + 3) / 4) * ((height + 3) / 4);
        bytes.resize(room);
        const ILuint size = ilSaveL(IL_DDS, bytes.data(), static_cast<ILuint>(room));
        encoded = size > 128 && size < room;
        bytes.resize(encoded ? size : 0);
    }
    if (!encoded) {
        bytes.clear();
        error = LastILError();
        return false;
    }
    return true;
}

namespace {

// Field offsets of the pixel format: its flags, the bits a pixel and the R, G, B, A masks.
constexpr std::size_t AtPfFlags = 80, AtBitCount = 88, AtMasks = 92;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;

// Two uncompressed files whose pixels are the same bytes: the same bits a
// pixel and colour masks, and the same alpha mask where `read` has alpha.
bool SamePixelLayout(std::string_view read, std::string_view fresh)
{
    const std::size_t masks = (Get32(read, AtPfFlags) & DDPF_ALPHAPIXELS) ? 4 : 3;
    for (std::size_t i = 0; i < masks; ++i)
        if (Get32(read, AtMasks + 4 * i) != Get32(fresh, AtMasks + 4 * i))
            return false;
    return Get32(read, AtBitCount) == Get32(fresh, AtBitCount);
}

int LevelSide(int side, int level) { return std::max(side >> level, 1); }

// How a level's bytes split into parts that are encoded alone: 4 x 4 blocks
// of a compressed file, pixels of an uncompressed one.
struct TDdsUnits {
    int Side;
    std::size_t Bytes;
    std::size_t Across(int pixels) const { return (static_cast<std::size_t>(pixels) + Side - 1) / Side; }
    std::size_t LevelBytes(int width, int height) const { return Across(width) * Across(height) * Bytes; }
};

// `bytes`, an encoding of width x height pixels, fits the layout of `read`.
bool EncodesLike(const std::string& bytes, int width, int height, int dxtFormat, const TDdsUnits& units,
                 const std::string& read)
{
    const std::optional<TDdsHeader> header = CheckDdsHeader(bytes, bytes.size());
    return header && header->Width == width && header->Height == height && header->DxtFormat == dxtFormat &&
           header->DataSize >= DdsHeaderBytes + units.LevelBytes(width, height) &&
           (dxtFormat != IL_DXT_NO_COMP || SamePixelLayout(read, bytes));
}

}  // namespace

std::optional<std::string> KeepUntouchedDdsBlocks(const TBitmap& bitmap, int dxtFormat, const std::string& fresh,
                                                  const TDdsFileAsRead& asRead)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    const std::optional<TDdsHeader> read = CheckDdsHeader(asRead.Bytes, asRead.Bytes.size());
    if (bitmap.Empty() || !read || read->Width != width || read->Height != height || read->DxtFormat != dxtFormat ||
        asRead.Pixels.size() != bitmap.ByteCount())
        return std::nullopt;
    const bool compressed = dxtFormat != IL_DXT_NO_COMP;
    const TDdsUnits units{compressed ? 4 : 1, dxtFormat == IL_DXT1 ? 8u : compressed ? 16u : 4u};
    if (!EncodesLike(fresh, width, height, dxtFormat, units, asRead.Bytes))
        return std::nullopt;
    // Every level must lie where the sizes before it put it: a first level
    // announced larger than it is leaves the others' places unsure.
    uint64_t end = DdsHeaderBytes;
    for (int level = 0; level < read->MipMapCount; ++level)
        end += units.LevelBytes(LevelSide(width, level), LevelSide(height, level));
    if (end != read->DataSize)
        return std::nullopt;

    // The pixels that changed, and, to pass over the rest fast, the 4 x 4
    // blocks holding one; rows from the top.
    const std::size_t blocksAcross = (static_cast<std::size_t>(width) + 3) / 4;
    std::vector<bool> pixelChanged(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<bool> blockChanged(blocksAcross * ((static_cast<std::size_t>(height) + 3) / 4));
    for (int y = 0; y < height; ++y) {
        const uint8_t* now = bitmap.ScanLine(y);
        const uint8_t* before = asRead.Pixels.data() + (now - bitmap.Bits());
        if (std::memcmp(now, before, static_cast<std::size_t>(width) * 4) == 0)
            continue;
        for (int x = 0; x < width; ++x)
            if (std::memcmp(now + x * 4, before + x * 4, 4) != 0) {
                pixelChanged[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = true;
                blockChanged[static_cast<std::size_t>(y / 4) * blocksAcross + x / 4] = true;
            }
    }
    // Whether a pixel from (x0, y0) up to (x1, y1) changed.
    auto anyChanged = [&](int x0, int y0, int x1, int y1) {
        for (int by = y0 / 4; by <= (y1 - 1) / 4; ++by)
            for (int bx = x0 / 4; bx <= (x1 - 1) / 4; ++bx) {
                if (!blockChanged[static_cast<std::size_t>(by) * blocksAcross + bx])
                    continue;
                for (int y = std::max(y0, by * 4); y < std::min(y1, by * 4 + 4); ++y)
                    for (int x = std::max(x0, bx * 4); x < std::min(x1, bx * 4 + 4); ++x)
                        if (pixelChanged[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x])
                            return true;
            }
        return false;
    };
    // The pixels of the picture itself that a unit of a level stands for
    // along one side; widened by one where the level is no exact halving,
    // whichever way the shrinking rounds.
    auto footprint = [&units](std::size_t unit, int level, int levelSide, int side) {
        long long first = static_cast<long long>(unit) * units.Side;
        long long last = std::min<long long>(first + units.Side, levelSide);
        if (level > 0) {
            const long long margin = (static_cast<long long>(levelSide) << level) == side ? 0 : 1;
            first = std::max(first * side / levelSide - margin, 0LL);
            last = std::min((last * side + levelSide - 1) / levelSide + margin, static_cast<long long>(side));
        }
        return std::pair<int, int>(static_cast<int>(first), static_cast<int>(last));
    };
    auto touched = [&](std::size_t ux, std::size_t uy, int level, int levelW, int levelH) {
        const auto [x0, x1] = footprint(ux, level, levelW, width);
        const auto [y0, y1] = footprint(uy, level, levelH, height);
        return anyChanged(x0, y0, x1, y1);
    };

    std::string out = asRead.Bytes;
    std::size_t offset = DdsHeaderBytes;
    for (int level = 0; level < read->MipMapCount; ++level) {
        const int levelW = LevelSide(width, level), levelH = LevelSide(height, level);
        const std::size_t levelAcross = units.Across(levelW);
        std::string shrunk;  // a mipmap level's encoding, made when a unit of it needs one
        for (std::size_t uy = 0; uy < units.Across(levelH); ++uy)
            for (std::size_t ux = 0; ux < levelAcross; ++ux) {
                if (!touched(ux, uy, level, levelW, levelH))
                    continue;
                if (level > 0 && shrunk.empty()) {
                    TBitmap picture;
                    std::string error;
                    picture.SetPixelFormat(TPixelFormat::pf32bit);
                    if (!picture.SetSize(levelW, levelH) ||
                        !ScalePixels(bitmap.Bits(), 0, 0, levelH, levelW, picture.Bits(), height, width, height,
                                     width) ||
                        !EncodeDdsPicture(picture, dxtFormat, shrunk, error) ||
                        !EncodesLike(shrunk, levelW, levelH, dxtFormat, units, asRead.Bytes))
                        return std::nullopt;
                }
                const std::string& source = level > 0 ? shrunk : fresh;
                const std::size_t at = (uy * levelAcross + ux) * units.Bytes;
                out.replace(offset + at, units.Bytes, source, DdsHeaderBytes + at, units.Bytes);
            }
        offset += units.LevelBytes(levelW, levelH);
    }
    return out;
}

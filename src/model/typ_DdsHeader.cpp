#include "model/typ_DdsHeader.h"

#include "platform/bitmap.h"
#include "platform/fileError.h"
#include "platform/littleEndian.h"

#include <IL/il.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t HeaderBytes = 128;  // "DDS " and the 124-byte header

// Header flags.
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_LINEARSIZE = 0x80000;
// Pixel format flags.
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
// Second caps word.
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

// Field offsets from the file's start.
constexpr std::size_t AtSize = 4, AtFlags = 8, AtHeight = 12, AtWidth = 16, AtPitch = 20, AtDepth = 24,
                      AtMipMaps = 28, AtPfSize = 76, AtPfFlags = 80, AtFourCC = 84, AtBitCount = 88,
                      AtMasks = 92, AtCaps2 = 112;

// The mask fields of the two layouts with 10-bit channels and 2-bit alpha.
// Whatever the format says, these make the library keep 16 bits a channel:
// right for a 32-bit picture with alpha; any other gets mipmaps of twice the
// size, or 16-bit values written past the end of its 8-bit pixels.
bool SixteenBitMasks(std::string_view head)
{
    const uint32_t r = Get32(head, AtMasks), g = Get32(head, AtMasks + 4), b = Get32(head, AtMasks + 8),
                   a = Get32(head, AtMasks + 12);
    return g == 0x000FFC00 && a == 0xC0000000 &&
           ((r == 0x3FF00000 && b == 0x000003FF) || (r == 0x000003FF && b == 0x3FF00000));
}

// A channel mask: one run of set bits inside the pixel's bits.
bool WholeMask(uint32_t mask, uint32_t bitCount)
{
    if (mask == 0 || (bitCount < 32 && (mask >> bitCount) != 0))
        return false;
    const uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

// The bytes of one level of w x h pixels.
uint64_t LevelBytes(uint64_t w, uint64_t h, const TDdsHeader& header, uint32_t bitCount)
{
    if (header.DxtFormat == IL_DXT_NO_COMP)
        return w * h * (bitCount / 8);
    const uint64_t blockBytes = header.DxtFormat == IL_DXT1 ? 8 : 16;
    return ((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
}

int LevelsOf(int width, int height)
{
    return std::bit_width(static_cast<unsigned>(std::max(width, height)));
}

}  // namespace

std::optional<TDdsHeader> CheckDdsHeader(std::string_view head, uint64_t fileSize)
{
    if (head.size() < HeaderBytes || fileSize < HeaderBytes || std::memcmp(head.data(), "DDS ", 4) != 0)
        return std::nullopt;
    const uint32_t flags = Get32(head, AtFlags);
    constexpr uint32_t needed = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    if (Get32(head, AtSize) != 124 || Get32(head, AtPfSize) != 32 || (flags & needed) != needed)
        return std::nullopt;

    const uint32_t height = Get32(head, AtHeight);
    const uint32_t width = Get32(head, AtWidth);
    if (width < 1 || height < 1 || width > MaxDdsSide || height > MaxDdsSide || !IsBitmapSizeValid(width, height))
        return std::nullopt;
    if (Get32(head, AtDepth) > 1 || (Get32(head, AtCaps2) & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) != 0)
        return std::nullopt;

    TDdsHeader header;
    header.Width = static_cast<int>(width);
    header.Height = static_cast<int>(height);

    const uint32_t pfFlags = Get32(head, AtPfFlags);
    const uint32_t bitCount = Get32(head, AtBitCount);
    bool alpha = false;
    if (pfFlags & DDPF_FOURCC) {
        const std::string_view fourCC = head.substr(AtFourCC, 4);
        if (fourCC == "DXT1")
            header.DxtFormat = IL_DXT1;
        else if (fourCC == "DXT3")
            header.DxtFormat = IL_DXT3;
        else if (fourCC == "DXT5")
            header.DxtFormat = IL_DXT5;
        else
            return std::nullopt;
        // With a pitch and no linear size the library reads a level as rows
        // of width times the bit count, which a compressed format has not.
        if ((flags & (DDSD_PITCH | DDSD_LINEARSIZE)) == DDSD_PITCH)
            return std::nullopt;
    } else if (pfFlags & DDPF_RGB) {
        if (bitCount != 16 && bitCount != 24 && bitCount != 32)
            return std::nullopt;
        alpha = (pfFlags & DDPF_ALPHAPIXELS) != 0;
        uint32_t seen = 0;
        for (int i = 0; i < (alpha ? 4 : 3); ++i) {
            const uint32_t mask = Get32(head, AtMasks + 4 * static_cast<std::size_t>(i));
            if (!WholeMask(mask, bitCount) || (mask & seen) != 0)
                return std::nullopt;
            seen |= mask;
        }
        header.DxtFormat = IL_DXT_NO_COMP;
    } else {
        return std::nullopt;
    }
    if (SixteenBitMasks(head) && !(header.DxtFormat == IL_DXT_NO_COMP && alpha && bitCount == 32))
        return std::nullopt;

    const uint32_t mipMaps = Get32(head, AtMipMaps);
    if (mipMaps > static_cast<uint32_t>(LevelsOf(header.Width, header.Height)))
        return std::nullopt;
    header.MipMapCount = static_cast<int>(std::max<uint32_t>(mipMaps, 1));

    // The first level as the fields that give its size announce it; the
    // library may size its buffer by any of them.
    uint64_t first = LevelBytes(width, height, header, bitCount);
    const uint64_t sizeField = Get32(head, AtPitch);
    if (header.DxtFormat != IL_DXT_NO_COMP || (flags & DDSD_LINEARSIZE)) {
        if (sizeField < first)
            return std::nullopt;
        first = sizeField;
    } else if (flags & DDSD_PITCH) {
        if (sizeField < static_cast<uint64_t>(width) * (bitCount / 8))
            return std::nullopt;
        first = std::max<uint64_t>(first, sizeField * height);
    }
    uint64_t total = HeaderBytes + first;
    for (int level = 1; level < header.MipMapCount; ++level)
        total += LevelBytes(std::max<uint64_t>(width >> level, 1), std::max<uint64_t>(height >> level, 1), header,
                            bitCount);
    if (total > fileSize || total > MaxDdsBytes)
        return std::nullopt;
    header.DataSize = total;
    return header;
}

namespace {
// A read that came short: a file shorter than its header says is no
// picture, one the system failed to read raises EFileError.
std::optional<TDdsHeader> Unread(const std::istream& in, const std::string& fileName)
{
    if (in.bad())
        RaiseReadFailure(fileName);
    return std::nullopt;
}
}  // namespace

std::optional<TDdsHeader> ReadDdsFile(const std::string& fileName, std::string& bytes, bool withTail)
{
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) {
        if (!NamesNothing(errno))
            RaiseOpenFailure(fileName, errno);  // there, but not to be read: no missing picture
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    std::string head(HeaderBytes, '\0');
    in.seekg(0);
    if (size < static_cast<std::streamoff>(HeaderBytes) || !in.read(head.data(), HeaderBytes))
        return Unread(in, fileName);
    const std::optional<TDdsHeader> header = CheckDdsHeader(head, static_cast<uint64_t>(size));
    if (!header)
        return std::nullopt;
    const uint64_t keep = withTail && static_cast<uint64_t>(size) <= MaxDdsBytes ? static_cast<uint64_t>(size)
                                                                                : header->DataSize;
    bytes = std::move(head);
    bytes.resize(static_cast<std::size_t>(keep));
    if (!in.read(bytes.data() + HeaderBytes, static_cast<std::streamsize>(keep - HeaderBytes)))
        return Unread(in, fileName);
    return header;
}

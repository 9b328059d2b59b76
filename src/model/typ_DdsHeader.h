// The header of a DDS picture, checked against the file itself before the
// picture library sees a byte of it. The library trusts every field it reads
// (sizes, depth, linear size or pitch, mipmap count, pixel format, bit count,
// masks, cube-map faces) and sizes its buffers by them, reads and writes past
// them, or decodes for minutes, when a field lies; so only the layouts it
// decodes safely pass, only when every field it sizes memory by agrees with
// the sides and the format, and only when the file holds every byte they need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The largest side of a DDS picture we take.
constexpr int MaxDdsSide = 16384;
// The most a picture we take can need: every pixel at 32 bits with all its
// mipmaps, and room for a size field that announces more than the level needs.
// Also the longest file whose tail is read with it.
constexpr uint64_t MaxDdsBytes = 512ull * 1024 * 1024;

struct TDdsHeader {
    int Width = 0;
    int Height = 0;
    int MipMapCount = 1;    // levels held in the file, the picture itself included
    int DxtFormat = 0;      // IL_DXT1, IL_DXT3, IL_DXT5, or IL_DXT_NO_COMP for bit masks
    uint64_t DataSize = 0;  // the bytes the header and every level need, from the file's start
};

// The header of a DDS file whose first bytes are `head` (at least the 128
// bytes of the header) and whose length is `fileSize`. Nothing unless:
// - the magic, the header's size (124) and the pixel format's size (32) are right,
//   and the flags name the height, the width and the pixel format;
// - the pixel format is DXT1, DXT3 or DXT5, or uncompressed RGB of 16, 24 or
//   32 bits with whole, disjoint channel masks (alpha too where it is flagged);
// - a compressed picture's flags do not name a pitch without the linear size
//   (the library would size its levels by the bit count); its bit count and
//   masks are read nowhere else, and may hold anything;
// - the masks are not one of the 10-bit layouts that the library keeps at 16
//   bits a channel, unless the picture is 32-bit RGB with alpha;
// - it is a plain picture: no cube map, no volume (depth 0 or 1);
// - both sides are 1..MaxDdsSide and the picture fits a bitmap;
// - the mipmap count is at most the levels the size allows;
// - a linear size or pitch that the flags announce is not smaller than the
//   level needs, and a compressed picture's linear size never is;
// - the file holds every byte of every level, and they are not over 512 MiB.
std::optional<TDdsHeader> CheckDdsHeader(std::string_view head, uint64_t fileSize);

// Reads a DDS file's checked header and the bytes it needs (`DataSize` of
// them, trailing bytes left out) into `bytes`; `withTail` keeps the trailing
// bytes too when the whole file is not over MaxDdsBytes. Nothing for a
// missing file, one shorter than its header says, or one whose header
// CheckDdsHeader refuses; a file that is there but cannot be opened or read
// raises EFileError.
std::optional<TDdsHeader> ReadDdsFile(const std::string& fileName, std::string& bytes, bool withTail = false);

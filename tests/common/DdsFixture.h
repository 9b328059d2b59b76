// A tiny uncompressed 32-bit DDS file for tests: a header, then the pixels'
// B, G, R, A bytes, top row first.
#pragma once

#include <IL/il.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

inline std::string DdsHeader(int w, int h)
{
    std::string d = "DDS ";
    auto put = [&d](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(124);
    put(0x100F);  // caps, height, width, pitch, pixel format
    put(static_cast<uint32_t>(h));
    put(static_cast<uint32_t>(w));
    put(static_cast<uint32_t>(w * 4));
    put(0);  // depth
    put(0);  // mipmaps
    for (int i = 0; i < 11; ++i)
        put(0);
    put(32);
    put(0x41);  // RGB with alpha
    put(0);
    put(32);
    put(0x00FF0000);
    put(0x0000FF00);
    put(0x000000FF);
    put(0xFF000000);
    put(0x1000);  // texture
    for (int i = 0; i < 4; ++i)
        put(0);
    return d;
}

// How a DDS file's levels split into parts encoded alone: 4 x 4 blocks of 8
// or 16 bytes, or, uncompressed at 32 bits, pixels.
struct DdsUnit {
    int level;
    int left, top, right, bottom;  // the pixels of the picture itself it stands for, right and bottom past the end
    std::size_t offset, size;      // its bytes in the file
};

inline std::vector<DdsUnit> DdsUnits(int dxtFormat, int width, int height, int levels)
{
    const int side = dxtFormat == IL_DXT_NO_COMP ? 1 : 4;
    const std::size_t bytes = dxtFormat == IL_DXT_NO_COMP ? 4 : dxtFormat == IL_DXT1 ? 8 : 16;
    std::vector<DdsUnit> units;
    std::size_t offset = 128;
    for (int level = 0; level < levels; ++level) {
        const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
        for (int y = 0; y < h; y += side)
            for (int x = 0; x < w; x += side, offset += bytes)
                units.push_back({level, x << level, y << level, std::min(x + side, w) << level,
                                 std::min(y + side, h) << level, offset, bytes});
    }
    return units;
}

// A DDS file as another program may have made it: the layout the game's own
// files have (uncompressed: DdsHeader's), `levels` levels, and bytes no
// encoder of ours writes (random, so that encoding the picture anew changes
// every block), then `tail`.
inline std::string ForeignDds(int dxtFormat, int width, int height, int levels, const std::string& tail = "")
{
    std::string d = DdsHeader(width, height);
    auto set = [&d](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::vector<DdsUnit> units = DdsUnits(dxtFormat, width, height, levels);
    if (dxtFormat != IL_DXT_NO_COMP) {
        const char* fourCC = dxtFormat == IL_DXT1 ? "DXT1" : dxtFormat == IL_DXT3 ? "DXT3" : "DXT5";
        std::size_t first = 0;
        for (const DdsUnit& u : units)
            first += u.level == 0 ? u.size : 0;
        set(8, 0xA1007 | (levels > 1 ? 0x20000 : 0));  // with the linear size and the mipmap count
        set(20, static_cast<uint32_t>(first));
        set(80, 0x4);
        d.replace(84, 4, fourCC);
        for (std::size_t at = 88; at < 108; at += 4)
            set(at, 0);
    }
    if (levels > 1) {
        if (dxtFormat == IL_DXT_NO_COMP)
            set(8, 0x2100F);
        set(28, static_cast<uint32_t>(levels));
        set(108, 0x401008);  // a texture, complex, with mipmaps
    }
    std::mt19937 random(static_cast<unsigned>(width * 31 + height * 7 + dxtFormat + levels));
    for (const DdsUnit& u : units)
        for (std::size_t i = 0; i < u.size; ++i)
            d += static_cast<char>(random());
    return d + tail;
}

// How the units of two files of one layout compare, counted by where they lie
// against a rectangle of edited pixels of the picture itself (levels beyond
// the first: sides that are powers of two).
struct DdsUnitChanges {
    int changedOutside = 0;  // a unit that stands for no edited pixel, yet changed
    int keptInside = 0;      // a unit that stands for edited pixels only, yet kept its bytes
    int changedInside = 0;
};

inline DdsUnitChanges CompareDdsUnits(const std::string& before, const std::string& after, int dxtFormat,
                                      int width, int height, int levels, int left, int top, int right, int bottom)
{
    DdsUnitChanges changes;
    for (const DdsUnit& u : DdsUnits(dxtFormat, width, height, levels)) {
        const bool meets = u.left < right && left < u.right && u.top < bottom && top < u.bottom;
        const bool inside = left <= u.left && u.right <= right && top <= u.top && u.bottom <= bottom;
        const bool changed = before.compare(u.offset, u.size, after, u.offset, u.size) != 0;
        changes.changedOutside += !meets && changed;
        changes.keptInside += inside && !changed;
        changes.changedInside += inside && changed;
    }
    return changes;
}

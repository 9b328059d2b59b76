// A tiny uncompressed 32-bit DDS file for tests: a header, then the pixels'
// B, G, R, A bytes, top row first.
#pragma once

#include <cstdint>
#include <string>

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

#include "model/proc_pictureFile.h"

#include "model/proc_openIL.h"
#include "platform/littleEndian.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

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

std::optional<TDdsHeader> ReadDdsPicture(const std::string& fileName, TBitmap& bitmap)
{
    InitOpenIL();
    TILImages image(1);
    ilBindImage(image[0]);
    TDdsHeader header;
    if (!LoadDdsImage(fileName, &header))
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

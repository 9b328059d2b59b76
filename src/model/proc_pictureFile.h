// DDS picture files to and from our bitmaps. The file's header is checked
// before the picture library sees it (typ_DdsHeader); the library's set-up
// and the image guard are in proc_openIL.
#pragma once

#include "model/typ_DdsHeader.h"
#include "platform/bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The picture of a DDS file becomes the bitmap's contents: its size is the
// file's, the bottom row first. A pf32bit bitmap takes the file's alpha, a
// pf24bit one gets alpha 255. Nothing for a file that is missing, whose
// header CheckDdsHeader refuses, or that the library cannot decode; the
// bitmap may have been resized then. A file that is there but cannot be read
// raises EFileError (ReadDdsFile).
// `fileBytes`, when given, gets the bytes decoded, the file's tail included
// (ReadDdsFile with its tail).
std::optional<TDdsHeader> ReadDdsPicture(const std::string& fileName, TBitmap& bitmap,
                                         std::string* fileBytes = nullptr);

// A 32-bit bitmap as the bytes of a DDS file, top row first: compressed by the
// picture library for IL_DXT1, IL_DXT3 and IL_DXT5, else uncompressed
// A8R8G8B8 (the library writes DDS files only compressed). False, `bytes`
// empty and the library's reason in `error`, when the library cannot encode it.
bool EncodeDdsPicture(const TBitmap& bitmap, int dxtFormat, std::string& bytes, std::string& error);

// A DDS file as it was read or last written, and the bitmap's pixels that its
// bytes stood for then.
struct TDdsFileAsRead {
    std::string FileName;          // the real path
    std::string Bytes;             // the whole file
    std::vector<uint8_t> Pixels;   // the bitmap's bytes, bottom row first
};

// The file as read with the new encoding `fresh` (EncodeDdsPicture's bytes of
// `bitmap`) laid over it where the picture changed: a 4 x 4 block of a
// compressed file, or a pixel of an uncompressed one, keeps its bytes on every
// level when none of the pixels it stands for differs from `asRead.Pixels`;
// the others are encoded from the bitmap (a mipmap level from the bitmap
// shrunk to its size). Nothing when the two do not share one layout (size,
// compression, pixel format, levels) or a level cannot be encoded.
std::optional<std::string> KeepUntouchedDdsBlocks(const TBitmap& bitmap, int dxtFormat, const std::string& fresh,
                                                  const TDdsFileAsRead& asRead);

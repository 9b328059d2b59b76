// DDS picture files to and from our bitmaps. The file's header is checked
// before the picture library sees it (typ_DdsHeader); the library's set-up
// and the image guard are in proc_openIL.
#pragma once

#include "model/typ_DdsHeader.h"
#include "platform/bitmap.h"

#include <optional>
#include <string>

// The picture of a DDS file becomes the bitmap's contents: its size is the
// file's, the bottom row first. A pf32bit bitmap takes the file's alpha, a
// pf24bit one gets alpha 255. Nothing for a file that is missing or
// unreadable, whose header CheckDdsHeader refuses, or that the library cannot
// decode; the bitmap may have been resized then.
std::optional<TDdsHeader> ReadDdsPicture(const std::string& fileName, TBitmap& bitmap);

// A 32-bit bitmap as the bytes of a DDS file, top row first: compressed by the
// picture library for IL_DXT1, IL_DXT3 and IL_DXT5, else uncompressed
// A8R8G8B8 (the library writes DDS files only compressed). False, `bytes`
// empty and the library's reason in `error`, when the library cannot encode it.
bool EncodeDdsPicture(const TBitmap& bitmap, int dxtFormat, std::string& bytes, std::string& error);

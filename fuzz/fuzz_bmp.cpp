// The ".bmp" reader; a picture it takes is written and must read back.
#include "FuzzCommon.h"

#include "platform/bmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap bitmap;
    std::string error;
    if (!ReadBmpBytes(fuzz::AsText(data, size), bitmap, error))
        return 0;
    TBitmap again;
    if (!ReadBmpBytes(WriteBmpBytes(bitmap), again, error) || again.Width() != bitmap.Width() ||
        again.Height() != bitmap.Height())
        __builtin_trap();
    return 0;
}

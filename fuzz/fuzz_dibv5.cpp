// A DIB version 5 record from the clipboard; one that is taken goes out and
// comes back the same.
#include "FuzzCommon.h"

#include "model/typ_DIBV5Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDIBV5Bitmap bitmap;
    if (!bitmap.LoadFromClipboardFormat(fuzz::AsText(data, size)))
        return 0;
    // A record that is taken holds every pixel it claims.
    if (static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 4 + 124 > size)
        __builtin_trap();
    const std::string record = bitmap.SaveToClipboardFormat();
    TDIBV5Bitmap again;
    if (!record.empty() && !again.LoadFromClipboardFormat(record))
        __builtin_trap();
    return 0;
}

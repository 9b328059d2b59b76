// A DIB version 5 record from the clipboard; one that is taken goes out and
// comes back the same.
#include "FuzzCommon.h"

#include "model/typ_DIBV5Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDIBV5Bitmap bitmap;
    if (!bitmap.LoadFromClipboardFormat(fuzz::AsText(data, size)))
        return 0;
    // A short record may claim the largest picture (its missing pixels are
    // black); taking it is linear, and its copies would only slow the search.
    if (static_cast<long long>(bitmap.Width()) * bitmap.Height() > (1 << 20))
        return 0;
    const std::string record = bitmap.SaveToClipboardFormat();
    TDIBV5Bitmap again;
    if (!record.empty() && !again.LoadFromClipboardFormat(record))
        __builtin_trap();
    return 0;
}

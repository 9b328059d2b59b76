// A string table loaded, its first and last texts changed, a new id added, and
// the file saved in place (read again, elements replaced, written).
#include "FuzzCommon.h"

#include "model/typ_vrnkDictionary.h"
#include "support/FileNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("string_table");
    const std::string file = fuzz::WriteFile(folder, "text/rus/st_fuzz.xml", fuzz::AsText(data, size));
    TVRNKDictionary d;
    try {
        d.LoadFile(file);
    } catch (const EFileError&) {
        return 0;
    }
    for (const auto& [id, item] : d.Items()) {
        d.GetDisplayText(id);
        break;
    }
    if (!d.Items().empty()) {
        d.SetText(d.Items().begin()->first, "new <text> & \"more\"\r\nline");
        d.SetText(d.Items().rbegin()->first, "");
    }
    d.AddNew("fuzz_new_id", file);
    d.SetText("fuzz_new_id", "added");
    d.GetTextByMask("st_*");
    try {
        d.Save();
    } catch (const EFileError&) {
    }
    return 0;
}

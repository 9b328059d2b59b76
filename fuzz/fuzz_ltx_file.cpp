// One ".ltx" file read into a container, linked and specialised, every section
// asked for what walks its parents, then one value changed and one added in
// each of the first sections and the file saved in place.
#include "FuzzCommon.h"

#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "support/FileNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("ltx_file");
    const std::string file = fuzz::WriteFile(folder, "config/system.ltx", fuzz::AsText(data, size));
    TVrnkContainer c;
    c.LoadFile(file);
    c.SpecializeItems();
    std::vector<std::string> names;
    for (int i = 0; i < c.ItemCount(); ++i) {
        TVRNKItemBase* item = c.GetItem(i);
        item->GetKind();
        item->GetSectionClass();
        item->GetValue("no such key");
        item->GetDerivedValue(-1);
        if (i < 64) {
            names.clear();
            item->GetAllValueNames(names);
        }
    }
    for (int i = 0; i < c.ItemCount() && i < 4; ++i) {
        TVRNKItemBase* item = c.GetItem(i);
        if (item->ValueCount() > 0)
            item->SetValue(item->GetValueName(0), "1");
        item->SetValue("fuzz_added", "2");
    }
    try {
        c.Save();
    } catch (const EFileError&) {
    }
    return 0;
}

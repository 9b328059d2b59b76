// Trader files: the input split at "\n%%\n" into a trader file, a file its
// includes may name and a trader file in a subfolder, read by the folder
// scan. The first sections get a value changed, one removed and one added,
// and are saved; a second load of the saved files reads every section as
// the model held it. Only a section whose lines another section reads as
// well may differ: an edit of one is the other's.
#include "FuzzCommon.h"

#include "model/typ_vrnkContainer.h"
#include "support/FileNames.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Which lines a part of a section reads. More than one section reads the
// same lines when a file goes on from two includes, or when a file read
// twice leaves its section twice in the container (a like-named section
// from another file was added in between).
std::string PartOf(const TVRNKItemBase& s, int part)
{
    return part == 0 ? s.FileName + "#" + std::to_string(s.HeaderLine()) : s.PartFile(part);
}

// The sections that read lines another section reads too, as loaded.
std::set<const TVRNKItemBase*> SharingLines(const TVrnkContainer& c)
{
    std::map<std::string, std::vector<const TVRNKItemBase*>> readers;
    for (int i = 0; i < c.ItemCount(); ++i)
        for (int part = 0; part < c.GetItem(i)->PartCount(); ++part)
            readers[PartOf(*c.GetItem(i), part)].push_back(c.GetItem(i));
    std::set<const TVRNKItemBase*> sharing;
    for (const auto& [lines, sections] : readers)
        if (sections.size() > 1)
            sharing.insert(sections.begin(), sections.end());
    return sharing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("trade_files");
    const auto parts = fuzz::Split(fuzz::AsText(data, size), 3);
    fuzz::WriteFile(folder, "config/misc/trade_a.ltx", parts[0]);
    fuzz::WriteFile(folder, "config/misc/b.ltx", parts[1]);
    fuzz::WriteFile(folder, "config/misc/Sub/trade_c.ltx", parts[2]);
    const std::string misc = folder + "config/misc";
    TVrnkContainer c;
    try {
        c.LoadTradeFolder(misc);
    } catch (const ELoadTooLarge&) {
        return 0;  // includes that fan out: the load stops, as it should
    }
    for (int i = 0; i < c.ItemCount() && i < 4; ++i) {
        TVRNKItemBase* item = c.GetItem(i);
        if (item->ValueCount() > 1)
            item->DeleteValue(item->GetValueName(item->ValueCount() - 1));
        if (item->ValueCount() > 0)
            item->SetValue(item->GetValueName(0), "1");
        item->SetValue("fuzz_added", "2");
    }
    const std::set<const TVRNKItemBase*> sharing = SharingLines(c);
    try {
        c.Save();
    } catch (const EFileError&) {
        return 0;
    }
    if (c.IsModified())
        std::abort();

    TVrnkContainer again;
    again.LoadTradeFolder(misc);
    if (again.ItemCount() != c.ItemCount())
        std::abort();
    for (int i = 0; i < c.ItemCount(); ++i) {
        const TVRNKItemBase& saved = *c.GetItem(i);
        const TVRNKItemBase& read = *again.GetItem(i);
        if (saved.Name() != read.Name() || saved.FileName != read.FileName)
            std::abort();
        if (sharing.count(&saved))
            continue;
        if (saved.ValueCount() != read.ValueCount())
            std::abort();
        for (int v = 0; v < saved.ValueCount(); ++v)
            if (saved.GetValueName(v) != read.GetValueName(v) ||
                saved.ValueDataAt(v).Value() != read.ValueDataAt(v).Value())
                std::abort();
    }
    return 0;
}

// An include tree: the input split at "\n%%\n" into four files, the second and
// third named in another letter case than the usual include lines, beside a
// folder named like a file, then read from the first.
#include "FuzzCommon.h"

#include "model/typ_vrnkContainer.h"
#include "support/ReadBudget.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("ltx_includes");
    const auto parts = fuzz::Split(fuzz::AsText(data, size), 4);
    const std::string first = fuzz::WriteFile(folder, "config/a.ltx", parts[0]);
    fuzz::WriteFile(folder, "config/B.LTX", parts[1]);
    fuzz::WriteFile(folder, "config/Sub/c.ltx", parts[2]);
    fuzz::WriteFile(folder, "config/sub/D.ltx", parts[3]);
    std::error_code ec;
    std::filesystem::create_directories(folder + "config/folder.ltx", ec);
    TVrnkContainer c;
    try {
        c.LoadFile(first);
    } catch (const ELoadTooLarge&) {
        return 0;  // includes that fan out: the load stops, as it should
    }
    c.SpecializeItems();
    for (int i = 0; i < c.ItemCount(); ++i) {
        c.GetItem(i)->GetKind();
        c.GetItem(i)->GetValue("no such key");
    }
    return 0;
}

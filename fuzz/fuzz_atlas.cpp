// The NPC atlas description read against a real texture, and the pictures of
// its first entries cut out of it.
#include "FuzzCommon.h"

#include "model/proc_openIL.h"
#include "model/typ_UIImageProvider.h"

#include <filesystem>

namespace {
// A small texture from the sample folder, copied once.
const std::string& Root()
{
    static const std::string root = [] {
        const std::string r = fuzz::FreshFolder("atlas");
        std::filesystem::create_directories(r + "textures/ui");
        std::filesystem::copy_file(VRNK_SOURCE_DIR "/samples/gamedata/textures/ui/ui_npc_monster.dds",
                                   r + "textures/ui/ui_npc_monster.dds");
        InitOpenIL();
        return r;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::WriteFile(Root(), "config/ui/ui_npc_monster.xml", fuzz::AsText(data, size));
    TUIImageProvider p;
    p.SetRoot(Root());
    p.ParseAtlasXml(file);
    int n = 0;
    for (const auto& [id, entry] : p.Entries()) {
        if (++n > 8)
            break;
        p.GetBitmap(id);
    }
    return 0;
}

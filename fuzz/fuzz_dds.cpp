// A DDS file as the inventory icon sheet (the header check, then the picture
// library) and as an atlas texture.
#include "FuzzCommon.h"

#include "model/proc_openIL.h"
#include "model/typ_UIImageProvider.h"
#include "model/typ_vrnkContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (InitOpenIL(), true);
    (void)started;
    const std::string folder = fuzz::FreshFolder("dds");
    const std::string file = fuzz::WriteFile(folder, "textures/ui/ui_icon_equipment.dds", fuzz::AsText(data, size));
    TVrnkContainer c;
    c.SetGamePath(folder);
    TUIImageProvider p;
    p.LoadDds(file);
    return 0;
}

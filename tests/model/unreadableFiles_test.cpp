// Every reader of a game folder tells a file or folder that is not there from
// one the system would not open: the first is passed over, the second stops
// the reading with its name and the reason, and is never read as nothing.
#include "common/DdsFixture.h"
#include "common/DescriptorLimit.h"
#include "common/TempFolder.h"

#include "model/proc_openIL.h"
#include "model/typ_UIImageProvider.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Each reader, with no descriptor left to open a file or list a folder by;
// the names on the way are found as written, without a listing.
TEST(UnreadableFiles, EveryReaderOfTheGameFolderStopsWithTheNameAndTheReason)
{
    TempFolder dir;
    const std::string game = dir.Path() + "game/";
    const std::string config = game + "config/";
    dir.WriteLines("game/config/system.ltx", "[texture_desc]\nfiles = ui_npc_monster\n");
    dir.WriteLines("game/config/misc/trade_a.ltx", "[trader]\n");
    dir.WriteLines("game/config/text/rus/st_a.xml", "<string_table/>\n");
    const std::string picture = DdsHeader(4, 4) + std::string(64, '\x7f');
    dir.WriteBytes("game/textures/ui/ui_icon_equipment.dds", picture);
    dir.WriteBytes("game/textures/ui/ui_npc.dds", picture);
    InitOpenIL();

    TVrnkContainer container;
    TVRNKDictionary dictionary;
    TUIImageProvider atlas;
    atlas.SetRoot(game);
    struct Case {
        const char* what;
        std::function<void()> read;
        std::string names;  // the file or folder the error names
    };
    const Case cases[] = {
        {"the trader files' folder", [&] { container.LoadTradeFolder(config + "misc"); }, config + "misc/"},
        {"the string tables' folder", [&] { dictionary.LoadStringTables(config + "localization.ltx"); },
         config + "text/rus"},
        {"the icon sheet", [&] { container.SetGamePath(game); }, game + "textures/ui/ui_icon_equipment.dds"},
        {"the list of atlases", [&] { atlas.LoadFromConfig(config + "system.ltx"); }, config + "system.ltx"},
        {"an atlas's texture",  // read on first use, then kept: a provider of its own each time
         [&] { EXPECT_NE(TUIImageProvider().LoadDds(game + "textures/ui/ui_npc.dds"), nullptr); },
         game + "textures/ui/ui_npc.dds"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // With room to open them, the readers read what is there; twice, so
        // that the second frees what the first made, as the one under the
        // limit will (see DescriptorLimit).
        EXPECT_NO_THROW(k.read());
        EXPECT_NO_THROW(k.read());
        EXPECT_EQ(ErrorTextWith(0, k.read), "Не удалось открыть файл \"" + k.names + "\". " + std::strerror(EMFILE));
        EXPECT_NO_THROW(k.read());
    }
    EXPECT_NE(container.FindItem("trader"), nullptr);
    EXPECT_NE(container.IconSheet, nullptr);
}

}  // namespace

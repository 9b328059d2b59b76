// Trader files: a section "trader" names the sections that list what a trader
// buys, sells and keeps in stock, one item section name per key. The files
// are found here and read by the one reader, in their own grammar.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"
#include "platform/fileError.h"
#include "platform/winPath.h"
#include "support/FileNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {
const char* const kPriceKeys[] = {"buy_condition", "sell_condition"};
const char* const kListKeys[] = {"buy_condition", "sell_condition", "buy_supplies"};
}  // namespace

void TVrnkContainer::LoadTradeFolder(const std::string& folder)
{
    TLoadScope load(*this);
    const std::string dir = WithSlash(m_resolver.Resolve(AbsolutePath(folder)));
    // A folder that is not there holds no trader files; one that cannot be
    // listed stops the load.
    std::vector<std::string> names = FolderNames(dir);
    std::erase_if(names, [](const std::string& name) { return name[0] == '.'; });  // hidden entries
    // A stable order, the way a Windows folder lists: names ignoring case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = Cp1251LowerCase(a), lb = Cp1251LowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    for (const auto& name : names) {
        std::string full = dir + name;
        if (OnLoadFile)
            OnLoadFile(this, full, TLoadStep::TraderEntry);
        struct stat st{};
        if (::lstat(full.c_str(), &st) != 0) {
            if (NamesNothing(errno))
                continue;  // gone since the listing
            RaiseOpenFailure(full, errno);
        }
        // A link to a folder is not followed: it could lead back up the tree.
        if (S_ISDIR(st.st_mode))
            LoadTradeFolder(full);
        else if (IsTradeFileName(name))
            LoadTradeFile(full);
    }
}

namespace {
// Every list section that a trader section names under one of the keys.
template <size_t N, class Fn>
void ForEachTraderList(TVrnkContainer& c, const char* const (&keys)[N], Fn&& fn)
{
    for (int i = 0; i < c.ItemCount(); ++i) {
        TVRNKItemBase* trader = c.GetItem(i);
        if (trader->GetKind() != kindTrade)
            continue;
        for (const char* key : keys)
            for (const auto& listName : SplitSectionList(trader->GetValue(key)))
                if (TVRNKItemBase* list = c.FindItem(listName))
                    fn(list);
    }
}
}  // namespace

void TVrnkContainer::AddToTraders(const TVRNKItemBase* item)
{
    if (!item || !item->IsInventoryItem())
        return;
    ForEachTraderList(*this, kPriceKeys, [&](TVRNKItemBase* list) {
        if (!list->HasValue(item->Name()))
            list->SetValue(item->Name(), "");
    });
}

void TVrnkContainer::RemoveFromTraders(const TVRNKItemBase* item)
{
    if (!item || !item->IsInventoryItem())
        return;
    ForEachTraderList(*this, kListKeys, [&](TVRNKItemBase* list) {
        if (list->HasOwnValue(item->Name()))
            list->DeleteValue(item->Name());
    });
}

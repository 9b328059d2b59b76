/*
 * Numbers names by their place in NameList, found by linear, case-sensitive search.
 */
#include "support/Regname.h"

#include <algorithm>

int NameRegistry::IndexOfName(std::string_view name) const
{
    auto it = std::find(NameList.begin(), NameList.end(), name);
    return it == NameList.end() ? -1 : static_cast<int>(it - NameList.begin());
}

int NameRegistry::RegisterName(std::string_view name)
{
    int id = IndexOfName(name);
    // A name registered again keeps its first ID, so IDs never shift and duplicates never enter
    // the list.
    if (id >= 0)
        return id;
    NameList.emplace_back(name);
    return Count() - 1;
}

std::string NameRegistry::GetName(int id) const
{
    // Out-of-range IDs, -1 among them, give an empty string rather than failing.
    if (id < 0 || id >= Count())
        return {};
    return NameList[static_cast<size_t>(id)];
}

// Emptying a list that owns the objects its entries point at: each object is
// freed, then the list is cleared; the list itself stays.
#pragma once

#include <utility>

// A list of owned object pointers (std::vector<T*> and the like). Nothing for null.
template <class List>
void FreeAndClearList(List* list)
{
    if (!list)
        return;
    for (auto*& item : *list) {
        delete item;
        item = nullptr;
    }
    list->clear();
}

// A list of texts each with an owned object (std::vector<std::pair<std::string, T*>>
// and the like). Each entry's object is taken and the entry set to null before
// the object is freed, so a destructor that looks at the list finds no freed object.
template <class Strings>
void FreeAndClearStrings(Strings* strings)
{
    if (!strings)
        return;
    for (auto& entry : *strings) {
        auto* object = std::exchange(entry.second, nullptr);
        delete object;
    }
    strings->clear();
}

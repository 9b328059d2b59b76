// Emptying lists that own their objects.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/listsupport.h"

namespace {

// Counts its destruction and checks that its list no longer points at it.
struct Tracked {
    // Takes a reference to a shared counter and, optionally, the list that holds the object.
    Tracked(int& freed, const std::vector<std::pair<std::string, Tracked*>>* list)
        : freed(freed), list(list) {}
    // Each object checks, while it is freed, that no entry of its list still points at it. The
    // free function must therefore detach an entry before deleting its object.
    ~Tracked()
    {
        ++freed;
        if (list) {
            for (const auto& entry : *list) {
                EXPECT_NE(entry.second, this);
            }
        }
    }
    int& freed;
    const std::vector<std::pair<std::string, Tracked*>>* list;
};

TEST(FreeAndClearStringsTest, FreesEveryObjectAndEmptiesTheList)
{
    int freed = 0;
    std::vector<std::pair<std::string, Tracked*>> strings;
    // The nullptr entry is skipped, so only 2 objects are freed.
    strings.emplace_back("a", new Tracked(freed, &strings));
    strings.emplace_back("no object", nullptr);
    strings.emplace_back("b", new Tracked(freed, &strings));
    FreeAndClearStrings(&strings);
    EXPECT_EQ(freed, 2);
    EXPECT_TRUE(strings.empty());

    // An empty list and a null list pointer are both no-ops; the count stays at 2.
    FreeAndClearStrings(&strings);  // an empty list stays empty
    FreeAndClearStrings(static_cast<decltype(strings)*>(nullptr));
    EXPECT_EQ(freed, 2);
}

TEST(FreeAndClearListTest, FreesEveryItemAndEmptiesTheList)
{
    int freed = 0;
    // Null items are skipped here too.
    std::vector<Tracked*> list{new Tracked(freed, nullptr), nullptr, new Tracked(freed, nullptr)};
    FreeAndClearList(&list);
    EXPECT_EQ(freed, 2);
    EXPECT_TRUE(list.empty());
    FreeAndClearList(static_cast<std::vector<Tracked*>*>(nullptr));
}

}  // namespace

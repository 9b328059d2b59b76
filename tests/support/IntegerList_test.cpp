/*
 * Checks TIntegerList, a list of ints whose capacity grows ahead of its count, and
 * CompareIntegers. The tests cover the growth steps, the index rules (Get throws std::out_of_range
 * and Put ignores a bad index), linear search with IndexOf, and Find over lists sorted up or down.
 * They also cover the rules of SetCount, SetCapacity and Clear, and the sign that CompareIntegers
 * returns in either order.
 */
#include <gtest/gtest.h>

#include "support/IntegerList.h"
#include "support/IntegerListCompare.h"

#include <climits>
#include <vector>

TEST(IntegerList, GrowsInTheStepsOfItsCapacity)
{
    TIntegerList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(list.Add(i * 10), i);
        if (capacities.empty() || capacities.back() != list.Capacity())
            capacities.push_back(list.Capacity());
    }
    // Each distinct capacity is listed: steps of 4 up to 12, steps of 16 up to 76, then a quarter
    // of the capacity, so 76+19 gives 95 and 95+23 gives 118.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    EXPECT_EQ(list.Count(), 96);
    EXPECT_EQ(list.Get(95), 950);
}

TEST(IntegerList, GetChecksItsIndexAndPutIgnoresABadOne)
{
    TIntegerList list;
    list.Add(1);
    list.Add(2);
    // Index 2 equals the count, so it is out of range and ignored, like -1.
    list.Put(2, 99);
    list.Put(-1, 99);
    list.Put(1, 5);
    EXPECT_EQ(list.Get(0), 1);
    EXPECT_EQ(list.Get(1), 5);
    EXPECT_THROW(list.Get(2), std::out_of_range);
    EXPECT_THROW(list.Get(-1), std::out_of_range);
    // Capacity is 4, but slots past the count are not items.
    EXPECT_THROW(list.Get(3), std::out_of_range);
}

TEST(IntegerList, IndexOfFindsTheFirstEqualItem)
{
    TIntegerList list;
    for (int v : {5, 7, 5})
        list.Add(v);
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(7), 1);
    EXPECT_EQ(list.IndexOf(9), -1);
}

TEST(IntegerList, FindSearchesEitherOrder)
{
    for (bool descending : {false, true}) {
        TIntegerList list;
        for (int i = 0; i < 20; ++i)
            list.Add(descending ? 100 - 3 * i : 3 * i);
        for (int i = 0; i < 20; ++i) {
            int index = -2;
            EXPECT_TRUE(list.Find(list.Get(i), index));
            EXPECT_EQ(index, i);
        }
        int index = 0;
        EXPECT_FALSE(list.Find(1, index));
        // A failed Find sets the index to -1, on an empty list as well.
        EXPECT_EQ(index, -1);
    }
    TIntegerList empty;
    int index = 0;
    EXPECT_FALSE(empty.Find(0, index));
    EXPECT_EQ(index, -1);
}

TEST(IntegerList, CountAndCapacityRules)
{
    TIntegerList list;
    for (int v : {1, 2, 3, 4, 5})
        list.Add(v);
    // A capacity below the count is refused, and the capacity stays at the 8 reached after five
    // Adds.
    list.SetCapacity(3);  // below the count
    EXPECT_EQ(list.Capacity(), 8);
    list.SetCount(10);  // grows, the new items read 0
    EXPECT_EQ(list.Count(), 10);
    EXPECT_GE(list.Capacity(), 10);
    EXPECT_EQ(list.Get(4), 5);
    EXPECT_EQ(list.Get(9), 0);
    // A negative count is ignored.
    list.SetCount(-1);
    EXPECT_EQ(list.Count(), 10);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear releases the capacity as well as the items.
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Add(7), 0);
}

TEST(IntegerList, CompareIntegers)
{
    // INT_MIN against 1 checks the sign in a case where the difference of the two would not fit in
    // an int, and descending reverses the sign.
    struct Case {
        int a, b;
        bool descending;
        int result;
    } const cases[] = {
        {INT_MIN, 1, false, -1}, {1, INT_MIN, false, 1}, {3, 2, true, -1},
        {2, 3, true, 1},         {4, 4, false, 0},       {4, 4, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareIntegers(c.a, c.b, c.descending), c.result) << c.a << " " << c.b << " " << c.descending;
}

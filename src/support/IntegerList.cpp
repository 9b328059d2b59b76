/*
 * Keeps integers in a vector whose size is the capacity, with m_count marking the used front part.
 * Add grows the storage through Grow and SetCapacity, and every write clears m_sorted. IndexOf
 * scans linearly unless m_sorted is set, and then uses Find's halving search. SetCapacity refuses
 * to go below the count or past MaxListSize, which is how Add notices a full list, and why Clear
 * shrinks the count before the capacity.
 */
#include "support/IntegerList.h"

#include "support/IntegerListCompare.h"

#include <string>

int TIntegerList::Add(int Value)
{
    if (m_count == m_capacity)
        Grow();
    // Grow changes nothing once capacity plus step would pass MaxListSize, so a second equal test
    // means the list cannot grow.
    if (m_count == m_capacity)  // MaxListSize reached
        throw std::length_error("TIntegerList: список заполнен");
    m_list[m_count] = Value;
    m_sorted = false;
    return m_count++;
}

int TIntegerList::Get(int Index) const
{
    if (Index < 0 || Index >= m_count)
        throw std::out_of_range("Индекс списка вне границ (" + std::to_string(Index) + ")");
    return m_list[Index];
}

void TIntegerList::Put(int Index, int Value)
{
    if (Index < 0 || Index >= m_count)
        return;
    m_list[Index] = Value;
    m_sorted = false;
}

int TIntegerList::IndexOf(int Value) const
{
    if (m_sorted) {
        int index;
        // Find leaves -1 in index when the value is absent, which is IndexOf's not-found answer.
        Find(Value, index);
        return index;
    }
    for (int i = 0; i < m_count; ++i)
        if (CompareIntegers(m_list[i], Value, false) == 0)
            return i;
    return -1;
}

bool TIntegerList::Find(int Value, int& Index) const
{
    Index = -1;
    if (m_count == 0)
        return false;
    // The order is taken from the two ends, so a list of equal values, or of one value, is
    // searched as ascending.
    bool descending = m_list[0] > m_list[m_count - 1];
    bool found = false;
    int lo = 0, hi = m_count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareIntegers(m_list[mid], Value, descending);
        // On a match the search keeps going left, so the first equal entry wins: for 1,3,3,5 and
        // value 3, mid 1 matches, then mid 0 is lower, and the index stays 1.
        if (c >= 0) {
            hi = mid - 1;
            if (c == 0) {
                Index = mid;
                found = true;
            }
        } else {
            lo = mid + 1;
        }
    }
    return found;
}

void TIntegerList::SetCapacity(int NewCapacity)
{
    if (NewCapacity == m_capacity || NewCapacity < m_count || NewCapacity > MaxListSize)
        return;
    // New slots are zero-filled, and a later SetCount that raises the count exposes them, or
    // exposes values left from before the count was lowered.
    m_list.resize(NewCapacity, 0);
    m_list.shrink_to_fit();
    m_capacity = NewCapacity;
}

void TIntegerList::SetCount(int NewCount)
{
    if (NewCount < 0 || NewCount >= MaxListSize)
        return;
    if (NewCount > m_capacity)
        SetCapacity(NewCount);
    if (NewCount != m_count)
        m_sorted = false;
    m_count = NewCount;
}

void TIntegerList::Grow()
{
    // Capacities run 0, 4, 8, 12, 28, 44, 60, 76, 95: a step of 4 up to 8, then 16 up to 64, then
    // a quarter.
    int step = m_capacity > 64 ? m_capacity / 4 : (m_capacity > 8 ? 16 : 4);
    SetCapacity(m_capacity + step);
}

void TIntegerList::Clear()
{
    SetCount(0);
    SetCapacity(0);
    m_sorted = false;
}

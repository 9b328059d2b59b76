// TIntegerList: a growable array of 32-bit integers (phrase numbers of the
// dialog model, column widths of the text export).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

class TIntegerList {
public:
    static constexpr int MaxListSize = 0x7FFFFFF;

    TIntegerList() = default;
    virtual ~TIntegerList() = default;

    int Add(int Value);
    // Raises std::out_of_range for an index outside 0 to Count - 1.
    int Get(int Index) const;
    // An index outside 0 to Count - 1 is ignored.
    void Put(int Index, int Value);
    int IndexOf(int Value) const;
    // Halving search over a list in either order; Index is -1 when not found.
    bool Find(int Value, int& Index) const;

    void SetCapacity(int NewCapacity);
    // A count below 0 or of MaxListSize or more is ignored.
    void SetCount(int NewCount);
    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    bool Sorted() const { return m_sorted; }

    virtual void Grow();
    virtual void Clear();

    int operator[](int Index) const { return Get(Index); }

private:
    std::vector<std::int32_t> m_list;
    int m_capacity = 0;
    int m_count = 0;
    bool m_sorted = false;
};

// What the picture library asks of the allocator while one of these lives:
// the largest single request. A request over `refuseOver` bytes gets nothing,
// as a machine without that memory would answer, so that a header which
// makes the library ask for gigabytes costs the test no memory.
#pragma once

#include <IL/il.h>

#include <cstddef>
#include <cstdlib>

class ILAllocations {
public:
    explicit ILAllocations(std::size_t refuseOver = std::size_t{256} << 20)
    {
        s_largest = 0;
        s_refuseOver = refuseOver;
        ilSetMemory(&Alloc, &Free);
    }
    // Back to the library's own allocator: what ours gave out is freed by
    // the system's free() either way.
    ~ILAllocations() { ilSetMemory(nullptr, nullptr); }
    ILAllocations(const ILAllocations&) = delete;
    ILAllocations& operator=(const ILAllocations&) = delete;

    std::size_t Largest() const { return s_largest; }

private:
    static void* ILAPIENTRY Alloc(const ILsizei size)
    {
        if (size > s_largest)
            s_largest = size;
        return size > s_refuseOver ? nullptr : std::malloc(size > 0 ? size : 1);
    }
    static void ILAPIENTRY Free(const void* pointer) { std::free(const_cast<void*>(pointer)); }

    static inline std::size_t s_largest = 0;
    static inline std::size_t s_refuseOver = 0;
};

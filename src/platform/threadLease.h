// Storage that work running all the time borrows instead of allocating: one
// object of T per thread and per level of nesting (the work may start again
// from inside itself, which takes the next level's object). The object keeps
// its contents and its room when it is given back.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class TThreadLease {
public:
    TThreadLease()
    {
        if (s_depth == s_pool.size())
            s_pool.push_back(std::make_unique<T>());
        m_item = s_pool[s_depth++].get();
    }
    ~TThreadLease() { --s_depth; }
    TThreadLease(const TThreadLease&) = delete;
    TThreadLease& operator=(const TThreadLease&) = delete;

    T& operator*() const { return *m_item; }

private:
    T* m_item;
    static inline thread_local std::vector<std::unique_ptr<T>> s_pool;
    static inline thread_local size_t s_depth = 0;
};

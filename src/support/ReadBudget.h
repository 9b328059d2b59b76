// Bounds the work of one load by what it reads. Every file a load opens is
// charged its size (and a little for the opening) each time it is opened; a
// load whose charges pass Factor times the size of the distinct files it
// opened stops with ELoadTooLarge, which names the file. Includes that fan
// out (each file including the next one ten times over) thus end in a
// moment instead of running for hours, while a file read once costs its
// bytes once. Counting is a hash lookup per file opened, nothing per line.
#pragma once

#include "support/FileNames.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class ELoadTooLarge : public EFileError {
public:
    using EFileError::EFileError;
};

class TReadBudget {
public:
    static constexpr uint64_t Factor = 64;
    static constexpr uint64_t OpenCost = 256;      // charged on each opening, whatever the size
    static constexpr uint64_t MinDistinct = 65536; // distinct bytes every load is granted at least

    // One load: the outermost scope starts it afresh; nested scopes (a file
    // read from within the load) belong to it.
    class TScope {
    public:
        explicit TScope(TReadBudget& budget) : m_budget(budget)
        {
            if (m_budget.m_depth++ == 0)
                m_budget.Reset();
        }
        ~TScope() { --m_budget.m_depth; }
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TReadBudget& m_budget;
    };

    // Charges one opening of the file (its size taken from the file system).
    void Charge(const std::string& path);
    // The same with the size given. Raises ELoadTooLarge when the load's
    // charges pass the bound.
    void Charge(const std::string& path, uint64_t size);

    uint64_t Charged() const { return m_charged; }
    uint64_t Distinct() const { return m_distinct; }

private:
    void Reset();

    int m_depth = 0;
    std::unordered_set<std::string> m_seen;
    uint64_t m_distinct = 0;
    uint64_t m_charged = 0;
};

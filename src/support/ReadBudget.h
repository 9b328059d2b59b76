// Bounds the work of one load by what it reads. Every file a load opens is
// charged its size and 4 KiB for the opening, each time it is opened; a load
// whose charges pass Factor times the charge of the distinct files it opened
// stops with ELoadTooLarge, which names the file. Includes that fan out (each
// file including the next one ten times over) thus end in a moment instead of
// running for hours, while a file read once costs its bytes once. A file is
// known by its identity on the disk, so that links giving it ever new names
// (a folder linked into itself) count it once. Counting is a stat and a hash
// lookup per file opened, nothing per line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

class ELoadTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TReadBudget {
public:
    static constexpr uint64_t Factor = 64;
    static constexpr uint64_t OpenCost = 4096;     // charged on each opening: finding and opening a file costs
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

    // Charges one opening of a regular file, looked at once; false, charging
    // nothing, for anything else (missing, a folder, a device, a pipe).
    // Raises ELoadTooLarge when the load's charges pass the bound, and
    // EFileError when the look fails (RegularFile).
    bool ChargeRegularFile(const std::string& path);
    // A regular file's identity and size from one look (on any thread);
    // nothing for anything else, or for nothing there (NamesNothing); a look
    // that fails otherwise raises EFileError naming the file.
    struct TFileFacts {
        std::string Identity;
        uint64_t Size = 0;
    };
    static std::optional<TFileFacts> RegularFile(const std::string& path);
    // Charges one opening of a regular file that RegularFile looked at.
    void Charge(const std::string& path, TFileFacts facts);
    // Whether charging that opening would keep the load within the bound.
    bool Fits(const TFileFacts& facts) const;

    uint64_t Charged() const { return m_charged; }
    uint64_t Distinct() const { return m_distinct; }

private:
    void Reset();
    static bool Within(uint64_t charged, uint64_t distinct) { return charged <= Factor * std::max(distinct, MinDistinct); }

    int m_depth = 0;
    std::unordered_set<std::string> m_seen;  // device and inode of each file charged
    uint64_t m_distinct = 0;
    uint64_t m_charged = 0;
};

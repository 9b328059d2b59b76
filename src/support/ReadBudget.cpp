/*
 * Charges every file opening of one load against a bound that grows with the bytes of the distinct
 * files read. RegularFile stats a path once, and Charge or ChargeRegularFile add its size plus
 * OpenCost to the running total. They also add it to the distinct total the first time its device
 * and inode appear. Fits asks the same question without recording anything. TScope resets the
 * counts when the outermost load begins.
 */
#include "support/ReadBudget.h"

#include <sys/stat.h>

#include "platform/fileError.h"
#include "platform/messageText.h"

#include <cerrno>

void TReadBudget::Reset()
{
    m_seen.clear();
    m_distinct = 0;
    m_charged = 0;
}

namespace {
// A file's identity: its device and inode, so that one file reached by two names counts once.
std::string Identity(const struct stat& st)
{
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
}
}  // namespace

std::optional<TReadBudget::TFileFacts> TReadBudget::RegularFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing path is answered as nothing, and any other stat failure is raised naming the
        // file.
        if (NamesNothing(errno))
            return std::nullopt;
        RaiseOpenFailure(path, errno);
    }
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return TFileFacts{Identity(st), static_cast<uint64_t>(st.st_size)};
}

bool TReadBudget::ChargeRegularFile(const std::string& path)
{
    std::optional<TFileFacts> facts = RegularFile(path);
    if (!facts)
        return false;
    Charge(path, std::move(*facts));
    return true;
}

void TReadBudget::Charge(const std::string& path, TFileFacts facts)
{
    const uint64_t cost = facts.Size + OpenCost;
    if (m_seen.insert(std::move(facts.Identity)).second)
        m_distinct += cost;
    m_charged += cost;
    // The charge stays recorded when this throws. A 1000-byte file costs 5096 per opening, and
    // with the minimum bound of 64 × 65536 it fits 823 times, so the 824th opening stops the load.
    if (!Within(m_charged, m_distinct))
        throw ELoadTooLarge("Загрузка остановлена: слишком много повторных включений (#include); "
                            "последний включаемый файл " + QuotedPath(path) + ".");
}

bool TReadBudget::Fits(const TFileFacts& facts) const
{
    const uint64_t cost = facts.Size + OpenCost;
    // Mirrors Charge's sums on copies: an identity already seen adds nothing to the distinct
    // total.
    return Within(m_charged + cost, m_distinct + (m_seen.count(facts.Identity) ? 0 : cost));
}

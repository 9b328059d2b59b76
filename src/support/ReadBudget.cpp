#include "support/ReadBudget.h"

#include <algorithm>
#include <filesystem>

void TReadBudget::Reset()
{
    m_seen.clear();
    m_distinct = 0;
    m_charged = 0;
}

void TReadBudget::Charge(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    Charge(path, ec ? 0 : static_cast<uint64_t>(size));
}

void TReadBudget::Charge(const std::string& path, uint64_t size)
{
    const uint64_t cost = size + OpenCost;
    if (m_seen.insert(path).second)
        m_distinct += cost;
    m_charged += cost;
    if (m_charged > Factor * std::max(m_distinct, MinDistinct))
        throw ELoadTooLarge("Загрузка остановлена: слишком много повторных включений (#include); "
                            "последний включаемый файл \"" + path + "\".");
}

#include "support/LineEnds.h"

#include <array>
#include <utility>

namespace {

bool IsLineEndByte(char c)
{
    return c == '\r' || c == '\n';
}

// The length of the one line end that starts at `p`.
size_t LineEndLength(std::string_view bytes, size_t p)
{
    if (p + 1 < bytes.size() && IsLineEndByte(bytes[p + 1]) && bytes[p + 1] != bytes[p])
        return 2;  // CR LF or LF CR
    return 1;
}

}  // namespace

TRawLines::TRawLines(std::string_view bytes)
{
    size_t pos = 0;
    const size_t n = bytes.size();
    while (pos < n) {
        size_t p = pos;
        while (p < n && !IsLineEndByte(bytes[p]))
            ++p;
        TRawLine line{std::string(bytes.substr(pos, p - pos)), std::string()};
        // One or two line-end bytes left at the very end end the file.
        const size_t rest = n - p;
        bool last = rest == 0;
        if (rest > 0 && rest <= 2) {
            last = true;
            for (size_t i = p; i < n; ++i)
                last = last && IsLineEndByte(bytes[i]);
        }
        const size_t endLength = last ? rest : LineEndLength(bytes, p);
        line.End.assign(bytes.substr(p, endLength));
        m_lines.push_back(std::move(line));
        pos = p + endLength;
    }
}

std::string TRawLines::UsualEnd() const
{
    static const std::array<std::string_view, 4> kinds = {"\r\n", "\n", "\r", "\n\r"};
    std::array<int, 4> counts{};
    for (const TRawLine& line : m_lines) {
        if (line.End.empty())
            continue;
        const std::string_view first = std::string_view(line.End).substr(0, LineEndLength(line.End, 0));
        for (size_t k = 0; k < kinds.size(); ++k)
            if (first == kinds[k])
                ++counts[k];
    }
    size_t best = 0;
    for (size_t k = 1; k < kinds.size(); ++k)
        if (counts[k] > counts[best])
            best = k;
    return std::string(kinds[best]);
}

void TRawLines::Insert(int index, std::string text)
{
    const auto at = static_cast<size_t>(index);
    TRawLine line{std::move(text), std::string()};
    if (at < m_lines.size() || m_lines.empty()) {
        line.End = UsualEnd();
    } else {
        // The new last line takes the file's ending; the old last line keeps
        // its own first line end, or gets the usual one when it had none.
        TRawLine& previous = m_lines.back();
        line.End = previous.End;
        previous.End = previous.End.empty() ? UsualEnd() : previous.End.substr(0, LineEndLength(previous.End, 0));
    }
    m_lines.insert(m_lines.begin() + static_cast<long>(at), std::move(line));
}

std::string TRawLines::Bytes() const
{
    std::string bytes;
    size_t size = 0;
    for (const TRawLine& line : m_lines)
        size += line.Text.size() + line.End.size();
    bytes.reserve(size);
    for (const TRawLine& line : m_lines) {
        bytes += line.Text;
        bytes += line.End;
    }
    return bytes;
}

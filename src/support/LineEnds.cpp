/*
 * Holds a file as text and end pairs taken from SplitLines, so Bytes gives back the exact input
 * until lines are edited or inserted. UsualEnd votes among the lines' first line ends, and Insert
 * uses that vote for new lines, except when it appends, where the new line inherits the file's
 * trailing bytes.
 */
#include "support/LineEnds.h"

#include "platform/lineSplit.h"

#include <array>
#include <utility>

TRawLines::TRawLines(std::string_view bytes)
{
    const std::vector<TTextLine> lines = SplitLines(bytes);
    m_lines.reserve(lines.size());
    for (const TTextLine& line : lines)
        m_lines.push_back({std::string(line.Text), std::string(line.End)});
}

std::string TRawLines::UsualEnd() const
{
    static const std::array<std::string_view, 4> kinds = {"\r\n", "\n", "\r", "\n\r"};
    std::array<int, 4> counts{};
    for (const TRawLine& line : m_lines) {
        if (line.End.empty())
            continue;
        // Only the first line end counts, because the last line's End may hold more than one.
        const std::string_view first = std::string_view(line.End).substr(0, LineEndLength(line.End));
        for (size_t k = 0; k < kinds.size(); ++k)
            if (first == kinds[k])
                ++counts[k];
    }
    // Ties go to the earlier kind, so CR LF wins over LF at equal counts, and a file with no line
    // ends gets CR LF.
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
        // Appending "c" to "a\nb", whose last End is empty: the new line takes the empty End and
        // "b" gets the usual "\n", giving "a\nb\nc".
        previous.End = previous.End.empty() ? UsualEnd() : previous.End.substr(0, LineEndLength(previous.End));
    }
    m_lines.insert(m_lines.begin() + static_cast<long>(at), std::move(line));
}

std::string TRawLines::Bytes() const
{
    std::string bytes;
    size_t size = 0;
    for (const TRawLine& line : m_lines)
        size += line.Text.size() + line.End.size();
    // The total is summed first so the result is allocated once.
    bytes.reserve(size);
    for (const TRawLine& line : m_lines) {
        bytes += line.Text;
        bytes += line.End;
    }
    return bytes;
}

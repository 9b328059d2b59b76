/*
 * Cuts a file's bytes into line views by the shared rules in FindLineEnd and LineEndAt.
 */
#include "platform/lineSplit.h"

std::vector<TTextLine> SplitLines(std::string_view bytes)
{
    std::vector<TTextLine> lines;
    const char* const base = bytes.data();
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // For example, "a\r\nb" gives "a" ended by "\r\n", then "b" with an empty end.
        const auto at = static_cast<std::size_t>(FindLineEnd(base + pos, base + bytes.size()) - base);
        const TLineEnd end = LineEndAt(bytes.substr(at));
        lines.push_back({bytes.substr(pos, at - pos), bytes.substr(at, end.Length)});
        pos = at + end.Length;
    }
    return lines;
}

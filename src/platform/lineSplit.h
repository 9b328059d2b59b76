// Where the lines of a text file end: the one rule the line reader, the
// saver's line list and the INI reader share. CR, LF, CR LF and LF CR each
// end one line; one or two line-end bytes at the very end end the file
// without an empty line after them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The first CR or LF in [from, to), or `to`; sixteen bytes a step where it can.
inline const char* FindLineEnd(const char* from, const char* to)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (to - from >= 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_cmpeq_epi8(b, lf)));
        if (mask)
            return from + __builtin_ctz(static_cast<unsigned>(mask));
        from += 16;
    }
#endif
    while (from < to && !IsLineEnd(*from))
        ++from;
    return from;
}

// The length of the one line end at the start of `at`: two for CR LF and
// LF CR, else one.
constexpr std::size_t LineEndLength(std::string_view at)
{
    return at.size() > 1 && IsLineEnd(at[1]) && at[1] != at[0] ? 2 : 1;
}

struct TLineEnd {
    std::size_t Length;  // bytes of the line end; for the last line, all that is left
    bool Last;           // the file ends with it
};

// The line end at the start of `rest`, which runs from where FindLineEnd
// stopped to the end of the file, or is at least three bytes long.
constexpr TLineEnd LineEndAt(std::string_view rest)
{
    const std::size_t n = rest.size();
    if (n == 0 || (n <= 2 && IsLineEnd(rest[n - 1])))
        return {n, true};
    return {LineEndLength(rest), false};
}

struct TTextLine {
    std::string_view Text;  // without its line end
    std::string_view End;   // the line end; for the last line, every byte after its text
};

// The lines of a whole file's bytes; none for no bytes.
std::vector<TTextLine> SplitLines(std::string_view bytes);

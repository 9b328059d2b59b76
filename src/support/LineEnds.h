// A text file as lines that keep their own line ends, for writers that must
// give back every byte they did not change. Lines are split by SplitLines,
// the rule TStringFile reads by, so that line numbers taken while reading
// address the same lines here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TRawLine {
    std::string Text;  // without its line end
    std::string End;   // the bytes that end it; for the last line, everything after
                       // its text (possibly nothing, or two line ends)
};

class TRawLines {
public:
    TRawLines() = default;
    explicit TRawLines(std::string_view bytes);

    int Count() const { return static_cast<int>(m_lines.size()); }
    // 0-based.
    const std::string& Text(int index) const { return m_lines[static_cast<size_t>(index)].Text; }
    const std::string& End(int index) const { return m_lines[static_cast<size_t>(index)].End; }
    void SetText(int index, std::string text) { m_lines[static_cast<size_t>(index)].Text = std::move(text); }

    // Inserts a line before `index` (Count() appends). A new line ends with the
    // file's usual line end; one added at the end takes over the file's final
    // bytes, so the file's ending (none, one line end, an empty last line)
    // stays as it was.
    void Insert(int index, std::string text);

    // The line end most lines use; CR LF for a file without any.
    std::string UsualEnd() const;

    // The bytes of the whole file.
    std::string Bytes() const;

private:
    std::vector<TRawLine> m_lines;
};

/*
 * Cuts single lines of ".ltx" text: it finds the comment marker and the first "=", sorts a trimmed
 * line into a kind, splits headers and key lines into parts that keep every byte, and checks that
 * typed text survives a write and a reread. ScanMarks is the shared core. SplitComment,
 * TLtxKeyLine and ParseKeyValue all cut a line at the positions it returns, so every caller agrees
 * on where code ends and comment begins. The ReadsBack checks build the line the saver would write
 * and parse it again with these same functions. ReadListSection walks a file by itself and does
 * not use the key-line grammar.
 */
#include "model/proc_ltxLine.h"

#include "support/FileNames.h"
#include "support/Suport.h"
#include "support/tokenizer.h"

#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/lineSplit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::string TrimQuotes(std::string_view s)
{
    std::string_view t = TrimBlanks(s);
    if (!t.empty() && t.front() == '"')
        t.remove_prefix(1);
    // A lone quote leaves nothing, so back() must not be reached on the empty view.
    if (t.empty())
        return std::string();
    if (t.back() == '"')
        t.remove_suffix(1);
    return std::string(TrimBlanks(t));
}

namespace {

// One pass finds the first "=" and both markers; it ends at the first ";".
// Built into each caller, since a load splits every key line of every file.
[[gnu::always_inline]] inline TLtxMarks ScanMarks(std::string_view line)
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* eq = nullptr;
    const char* slashes = nullptr;
    const char* semicolon = nullptr;
    // True when the scan is done.
    auto at = [&](const char* p) {
        // Returns true only for ";", which ends the scan. Only the first "=" is kept, and "///"
        // counts only when three bytes remain from p.
        switch (*p) {
        case ';': semicolon = p; return true;
        case '=': if (!eq) eq = p; return false;
        case '/':
            if (!slashes && end - p >= 3 && p[1] == '/' && p[2] == '/')
                slashes = p;
            return false;
        default: return false;
        }
    };
    const char* p = begin;
#if defined(__SSE2__)
    // Each 16-byte chunk is compared against the three marker bytes at once. The match bits are
    // visited lowest first (ctz, then the lowest bit is cleared), so `at` sees the bytes in line
    // order, just as the scalar loop does.
    const __m128i semi = _mm_set1_epi8(';'), equals = _mm_set1_epi8('='), slash = _mm_set1_epi8('/');
    for (; end - p >= 16 && !semicolon; p += 16) {
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, semi), _mm_cmpeq_epi8(b, equals)), _mm_cmpeq_epi8(b, slash))));
        for (; mask; mask &= mask - 1)
            if (at(p + __builtin_ctz(mask)))
                break;
    }
#endif
    // Handles the tail of fewer than 16 bytes, or the whole line without SSE2. It is skipped once
    // a ";" has been found.
    for (; p < end && !semicolon; ++p)
        at(p);

    TLtxMarks marks;
    // A ";" wins even when a "///" comes before it. For "a /// b ; c" the comment starts at ";"
    // and "///" stays in the code.
    const char* marker = semicolon ? semicolon : slashes;
    if (marker) {
        marks.Comment = static_cast<std::size_t>(marker - begin);
        marks.MarkerLength = semicolon ? 1 : 3;
        // An "=" after the marker belongs to the comment, so "k ; a=b" and "k /// a=b" have no
        // Equals.
        if (eq && eq > marker)
            eq = nullptr;
    }
    if (eq)
        marks.Equals = static_cast<std::size_t>(eq - begin);
    return marks;
}

}  // namespace

TLtxMarks FindLtxMarks(std::string_view line)
{
    return ScanMarks(line);
}

void SplitComment(std::string_view line, std::string& comment, std::string& code)
{
    const TLtxMarks marks = FindLtxMarks(line);
    if (marks.Comment == TLtxMarks::None) {
        comment.clear();
        code.assign(line);
        return;
    }
    comment.assign(TrimBlanks(line.substr(marks.Comment + marks.MarkerLength)));
    code.assign(TrimBlanks(line.substr(0, marks.Comment)));
}

TLtxLine LtxLineKind(std::string_view trimmed, TLtxGrammar grammar)
{
    // The skip cases are tested first, so a trader line "-x" falls through to Key. compare clamps
    // to the view's length, so a line shorter than 8 bytes simply fails to match.
    if (trimmed.empty() || trimmed[0] == ';' || (trimmed[0] == '-' && grammar == TLtxGrammar::Config))
        return TLtxLine::Skipped;
    if (trimmed.compare(0, 8, "#include") == 0)
        return TLtxLine::Include;
    return trimmed[0] == '[' ? TLtxLine::Header : TLtxLine::Key;
}

std::string LtxIncludeName(std::string_view trimmed)
{
    std::string comment, code;
    // Skips the eight bytes of "#include". The caller passes a line LtxLineKind took for an
    // include.
    SplitComment(trimmed.substr(8), comment, code);
    return TrimQuotes(code);
}

std::optional<TLtxHeader> LtxHeader(std::string_view trimmed)
{
    const size_t close = trimmed.find(']');
    // With trimmed[0] == '[', close is at least 1. "[a]:b" gives Name "a" and Rest "b". "[a]"
    // gives an empty Rest, since close + 2 = 4 exceeds the size of 3.
    if (trimmed.empty() || trimmed[0] != '[' || close == std::string_view::npos)
        return std::nullopt;
    // The character right after "]" is a separator, whatever it is.
    return TLtxHeader{TrimBlanks(trimmed.substr(1, close - 1)),
                      close + 2 <= trimmed.size() ? trimmed.substr(close + 2) : std::string_view()};
}

TLtxKeyLine::TLtxKeyLine(std::string_view raw)
{
    size_t start = 0;
    while (start < raw.size() && IsBlank(raw[start]))
        ++start;
    Lead = raw.substr(0, start);
    const std::string_view body = raw.substr(start);
    // Example: "  k  =  v  ; c" gives Lead "  ", Key "k", Before "  ", After "  ", Value "v", Gap
    // "  " and Comment "; c". Without a comment, substr(0, None) keeps the whole body as code.
    const TLtxMarks marks = FindLtxMarks(body);
    const std::string_view code = body.substr(0, marks.Comment);
    if (marks.Comment != TLtxMarks::None)
        Comment = body.substr(marks.Comment);
    m_markerLength = marks.MarkerLength;
    size_t codeEnd = code.size();
    while (codeEnd > 0 && IsBlank(code[codeEnd - 1]))
        --codeEnd;
    const size_t eq = marks.Equals;
    HasEquals = eq != TLtxMarks::None;
    if (!HasEquals) {
        Key = code.substr(0, codeEnd);
        Gap = code.substr(codeEnd);
        return;
    }
    size_t keyEnd = eq;
    while (keyEnd > 0 && IsBlank(code[keyEnd - 1]))
        --keyEnd;
    Key = code.substr(0, keyEnd);
    Before = code.substr(keyEnd, eq - keyEnd);
    size_t valueStart = eq + 1;
    while (valueStart < code.size() && IsBlank(code[valueStart]))
        ++valueStart;
    // Here Value and Gap stay empty, and After takes all the blanks up to the marker.
    if (valueStart >= codeEnd) {
        // An empty value: every blank after "=" is spacing after it.
        After = code.substr(eq + 1);
        return;
    }
    After = code.substr(eq + 1, valueStart - eq - 1);
    Value = code.substr(valueStart, codeEnd - valueStart);
    Gap = code.substr(codeEnd);
}

std::string_view TLtxKeyLine::CommentText() const
{
    return TrimBlanks(Comment.substr(m_markerLength));
}

bool ParseKeyValue(std::string_view line, std::string& key, std::string& comment, std::string& value)
{
    // The parts TLtxKeyLine gives, trimmed straight away: this runs for every
    // key line of a load.
    const TLtxMarks marks = ScanMarks(line);
    const char* const p = line.data();
    size_t codeEnd = line.size();
    if (marks.Comment != TLtxMarks::None) {
        const size_t text = marks.Comment + marks.MarkerLength;
        comment.assign(TrimBlanks(std::string_view(p + text, line.size() - text)));
        codeEnd = marks.Comment;
    } else {
        comment.clear();
    }
    if (marks.Equals == TLtxMarks::None) {
        key.assign(TrimBlanks(std::string_view(p, codeEnd)));
        value.clear();
        return false;
    }
    key.assign(TrimBlanks(std::string_view(p, marks.Equals)));
    // The value runs from after "=" to the marker. For "a = 1 ; c" this gives key "a", value "1"
    // and comment "c".
    value.assign(TrimBlanks(std::string_view(p + marks.Equals + 1, codeEnd - marks.Equals - 1)));
    return true;
}

bool IsLtxHeaderLine(std::string_view raw)
{
    // The grammar is irrelevant here: lines beginning with "[" get the same kind under both.
    return LtxLineKind(TrimBlanks(raw), TLtxGrammar::Config) == TLtxLine::Header;
}

std::optional<std::string_view> LtxHeaderName(std::string_view raw)
{
    std::optional<TLtxHeader> header = LtxHeader(TrimBlanks(raw));
    return header ? std::optional<std::string_view>(header->Name) : std::nullopt;
}

std::string_view LtxLineKey(std::string_view raw, TLtxGrammar grammar)
{
    const std::string_view t = TrimBlanks(raw);
    // The line is already trimmed, so the parts have an empty Lead.
    return LtxLineKind(t, grammar) == TLtxLine::Key ? TLtxKeyLine(t).Key : std::string_view();
}

void GetEqualsSpacing(std::string_view line, std::string& before, std::string& after)
{
    const TLtxKeyLine parts(line);
    if (!parts.HasEquals || parts.Key.empty()) {
        before = " ";
        after = " ";
        return;
    }
    before.assign(parts.Before);
    after.assign(parts.After);
}

namespace {
bool HasLineEnd(std::string_view text)
{
    const char* end = text.data() + text.size();
    return FindLineEnd(text.data(), end) != end;
}
}  // namespace

bool LtxKeyReadsBack(std::string_view key, TLtxGrammar grammar)
{
    // A line break inside the key would make the saver write two lines.
    if (HasLineEnd(key))
        return false;
    key = TrimBlanks(key);
    // The general reader takes a "class" line for the section's class, not a parameter.
    if (grammar == TLtxGrammar::Config && key == "class")
        return false;
    // For key "a;b" the line "a;b = x" rereads its key as "a", so the check fails. "-x" under
    // Config and "[s" are not read as key lines at all.
    const std::string line = std::string(key) + " = x";
    return LtxLineKind(line, grammar) == TLtxLine::Key && TLtxKeyLine(line).Key == key;
}

bool LtxValueReadsBack(std::string_view value)
{
    if (HasLineEnd(value))
        return false;
    value = TrimBlanks(value);
    std::string key, comment, read;
    // "1 ; c" rereads as "1", so it fails. "a=b" passes, because only the first "=" (the one after
    // "x") splits the line.
    ParseKeyValue("x = " + std::string(value), key, comment, read);
    return read == value;
}

bool LtxCommentReadsBack(std::string_view comment)
{
    // A comment runs to the end of its line, whatever it holds.
    return !HasLineEnd(comment);
}

bool IsValidSectionName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        // Only ASCII is accepted, so no Windows-1251 letter is valid.
        bool ok = c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                  (c >= 'a' && c <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

std::vector<std::string> SplitSectionList(std::string_view value)
{
    std::vector<std::string> items = DelimitedTextStrict(value, ',');
    for (auto& item : items) {
        // Only the first "{...}" of an item is removed, so "{+a} sec" becomes "sec". An item with
        // "{" but no "}" is kept as it stands.
        size_t open = item.find('{');
        if (open == std::string::npos)
            continue;
        size_t close = item.find('}', open);
        if (close == std::string::npos)
            continue;
        item.erase(open, close - open + 1);
        item = Trim(item);
    }
    return items;
}

std::vector<std::string> SplitCommaList(std::string_view value)
{
    std::vector<std::string> names = SplitLine(value, true, true);
    // Each name from SplitLine is trimmed after the split.
    for (std::string& name : names)
        name = Trim(name);
    return names;
}

TListSection ReadListSection(const std::string& fileName, std::string_view header, TListWalk walk)
{
    TListSection section;
    TStringFile file(fileName, TStringFile::fmOpenRead);
    bool open = false;
    std::string line;
    while (!file.Eof()) {
        if (walk.TrimLines)
            file.ReadTrimmedLine(line);
        else
            file.ReadLine(line);
        // Lower-casing comes before the prefix test, so `header` matches only when it is given in
        // lower case.
        line = Cp1251LowerCase(line);
        if (line.empty())
            continue;
        const bool isHeader = line.starts_with(header);
        // Lines before the first header are skipped, and the header line itself is not stored.
        if (!open) {
            open = isHeader;
            continue;
        }
        // When HeaderAgainStaysOpen is false, a repeated header is handled like any other line: it
        // ends the section if it begins with "[", and is kept otherwise.
        if (isHeader && walk.HeaderAgainStaysOpen)
            continue;
        if (line.front() == '[') {
            section.Closed = true;
            break;
        }
        section.Lines.push_back(std::move(line));
    }
    return section;
}

bool IsTradeFileName(std::string_view name)
{
    const std::string lower = Cp1251LowerCase(name);
    // At least 9 bytes ("trade" plus ".ltx"), so "trade.ltx" matches and the two tests never
    // overlap.
    return lower.size() >= 9 && lower.compare(0, 5, "trade") == 0 && lower.compare(lower.size() - 4, 4, ".ltx") == 0;
}

// The grammar of one line of an ".ltx" file: its kind, a section header, the
// key, value and comment of a key line. The reader reads by it and the saver
// finds and rewrites lines by it, so both see the same lines. Texts are
// Windows-1251 bytes, as everywhere in the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Trimmed, then at most one double quote removed at each end, trimmed again.
std::string TrimQuotes(std::string_view s);

// Where a line's comment and its first "=" are. A comment begins at the first
// ";" or, when there is none, at the first "///"; an "=" inside the comment
// does not count.
struct TLtxMarks {
    static constexpr std::size_t None = std::string_view::npos;
    std::size_t Comment = None;    // the comment marker
    std::size_t MarkerLength = 0;  // 1 for ";", 3 for "///", 0 without a comment
    std::size_t Equals = None;     // the first "=" before the comment
};
TLtxMarks FindLtxMarks(std::string_view line);

// Splits a line at its comment marker. With a marker both parts come back
// trimmed; without one, Comment is empty and Code is the line unchanged.
void SplitComment(std::string_view line, std::string& comment, std::string& code);

// The two grammars of ".ltx" files. Trader files ("trade*.ltx") differ in one
// rule of the line: a line beginning with "-" is a key there (and "class" a
// key like any other). Their includes name files in the folder of the first
// file read, at any depth, and a section read on into the file an include
// names ends with it. The saver finds a section's lines by the grammar that
// read them.
enum class TLtxGrammar : std::uint8_t { Config, Trade };
// A trader file's name: "trade*.ltx", letter case ignored.
bool IsTradeFileName(std::string_view name);

// What a reader makes of one line of an ".ltx" file, its blanks trimmed:
// nothing (empty, or a comment beginning with ";", or with "-" in the general
// grammar), an "#include", a section header (beginning with "["), or a key line.
enum class TLtxLine { Skipped, Include, Header, Key };
TLtxLine LtxLineKind(std::string_view trimmed, TLtxGrammar grammar);

// The file an include line names: the text after "#include" without its
// comment, trimmed and unquoted.
std::string LtxIncludeName(std::string_view trimmed);

// A header line cut at its first "]": the name inside, trimmed, and what
// follows the character after "]" (the parent list and its comment); nullopt
// for a line without "]", which opens no section.
struct TLtxHeader {
    std::string_view Name;
    std::string_view Rest;
};
std::optional<TLtxHeader> LtxHeader(std::string_view trimmed);

// A key line cut into its parts, so that a rewrite can keep every byte it does
// not change: Lead Key Before "=" After Value Gap Comment, where Comment holds
// the marker and everything after it, and a line without "=" has no Before,
// "=", After or Value. Key and Value are trimmed.
struct TLtxKeyLine {
    std::string_view Lead, Key, Before, After, Value, Gap, Comment;
    bool HasEquals = false;

    explicit TLtxKeyLine(std::string_view raw);
    // The comment without its marker, trimmed.
    std::string_view CommentText() const;

private:
    std::size_t m_markerLength = 0;
};

// "key = value ; comment". True when the code part holds "=".
bool ParseKeyValue(std::string_view line, std::string& key, std::string& comment, std::string& value);

// --- raw lines, as a file holds them, blanks around included -----------------

// A section header as both readers see one: it ends the section before it even
// when it opens none.
bool IsLtxHeaderLine(std::string_view raw);
// The section name of a header line, when the line is one.
std::optional<std::string_view> LtxHeaderName(std::string_view raw);
// The key a reader of that grammar takes from a line; empty for lines it does
// not read as keys.
std::string_view LtxLineKey(std::string_view raw, TLtxGrammar grammar);

// The blanks around a key line's "=" (the first one before its comment), so a
// rewritten line keeps its own spacing; one blank each when the line has no
// key or no "=".
void GetEqualsSpacing(std::string_view line, std::string& before, std::string& after);

// --- typed text ------------------------------------------------------------------

// Whether a key, a value or a comment, blanks trimmed, reads back unchanged
// from the line the saver writes for it. A key goes by the grammar of the
// section it goes into: the general reader takes "class" for the section's
// class and skips a line beginning with "-", the trader reader takes both for
// keys. Only ASCII bytes count, so the text may be Windows-1251 or UTF-8.
bool LtxKeyReadsBack(std::string_view key, TLtxGrammar grammar);
bool LtxValueReadsBack(std::string_view value);
bool LtxCommentReadsBack(std::string_view comment);

// --- names and lists in values -----------------------------------------------

// Non-empty and only ".", "_", digits and Latin letters.
bool IsValidSectionName(std::string_view name);

// The comma-separated items of a value that lists sections, each with a
// "{...}" condition removed and trimmed, quotes read as DelimitedTextStrict
// reads them: the trader lists and the section links the editor follows.
std::vector<std::string> SplitSectionList(std::string_view value);

// The names of a comma list as the game's own lists are cut ("ammo_class",
// the file lists of "system.ltx"): the non-empty pieces between commas, each
// trimmed, so a piece of blanks gives an empty name. Quotes and "{...}" mean
// nothing here.
std::vector<std::string> SplitCommaList(std::string_view value);

// --- lists read line by line ---------------------------------------------------

// The lists of "[dialogs]", "[profiles]" and "[texture_desc]" in "system.ltx"
// are read by a walk of their own, not by the reader: each line lower-cased
// (Windows-1251), empty lines left out, comments kept (a list item "b ; note"
// names no file), no includes. The section runs from the first line beginning
// with `header` to the next line beginning with "[".
struct TListWalk {
    bool TrimLines = true;          // blanks at both ends of a line removed first
    bool HeaderAgainStaysOpen = true;  // a later `header` line is skipped; else it ends the section
};
struct TListSection {
    std::vector<std::string> Lines;  // the section's lines, in file order
    bool Closed = false;             // another section's header ended it before the file ended
};
// Raises EFileError when the file cannot be read.
TListSection ReadListSection(const std::string& fileName, std::string_view header, TListWalk walk);

/*
 * Turns an in-memory table into delimited text and reads such lines back. DataSetText writes a
 * header of captions and one line per record, keeping only visible fields unless all are asked
 * for. It converts text to code page 1251, puts each value in quotes with inner quotes doubled,
 * and separates values with the list separator. With FixedWidth a first pass measures each column
 * so values are padded inside their quotes. ExportDataSetToText writes that text after any
 * existing file contents unless Overwrite is set, and ReadExportedLine undoes the quoting and
 * padding of one line.
 */
#include "support/dbsupport.h"

#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "platform/safeFile.h"
#include "platform/winPath.h"
#include "support/DataSetCursorGuard.h"
#include "support/FileNames.h"
#include "support/FormatLineCSV.h"
#include "support/saveErrors.h"

#include <filesystem>
#include <vector>

int GetBufferRow(const TMemTable* DataSet)
{
    // A missing or closed table reports row -1, which SetBufferRow then ignores.
    if (!DataSet || !DataSet->Active())
        return -1;
    return DataSet->GetBufferRow();
}

void SetBufferRow(TMemTable* DataSet, int Row)
{
    if (!DataSet || Row < 0 || !DataSet->Active())
        return;
    DataSet->SetBufferRow(Row);
}

namespace {

std::string Bytes(const QString& text)
{
    return UnicodeToCp1251Lossy(text);
}

// The text as it stands between the quotes: every quote doubled.
std::string Quoted(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

// The padding around an exported field: spaces and tabs only.
bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<std::string> DataSetText(TMemTable* DataSet, bool AllFields, bool FixedWidth,
                                       const TExportProgressEvent& OnProgress)
{
    if (!DataSet || !DataSet->Active() || DataSet->FieldCount() == 0)
        return std::nullopt;
    // The guard is held until the function returns, across both passes over the records.
    auto guard = TDataSetCursorAndBufferGuard::CreateHourGlass(DataSet);
    // A table that cannot be brought to browse mode yields no text at all, not even the header.
    if (!DataSet->CheckBrowseMode())
        return std::nullopt;
    std::string text;

    const int fieldCount = DataSet->FieldCount();
    std::vector<bool> written(static_cast<std::size_t>(fieldCount));
    std::vector<std::string> captions(static_cast<std::size_t>(fieldCount));
    for (int f = 0; f < fieldCount; ++f) {
        const TField& field = DataSet->Field(f);
        written[static_cast<std::size_t>(f)] = AllFields || field.Visible;
        QString caption = field.DisplayName();
        // A "~" in a display name becomes a blank in the header.
        caption.replace('~', ' ');
        captions[static_cast<std::size_t>(f)] = Quoted(Bytes(caption));
    }

    std::vector<std::size_t> widths(static_cast<std::size_t>(fieldCount), 0);
    if (FixedWidth) {
        for (int f = 0; f < fieldCount; ++f)
            widths[static_cast<std::size_t>(f)] = captions[static_cast<std::size_t>(f)].size();
        for (int row = 0; row < DataSet->RecordCount(); ++row)
            for (int f = 0; f < fieldCount; ++f)
                if (written[static_cast<std::size_t>(f)])
                    widths[static_cast<std::size_t>(f)] =
                        std::max(widths[static_cast<std::size_t>(f)], Quoted(Bytes(DataSet->RowDisplayText(row, f))).size());
    }

    const char separator = TFormatLineCSV::ListSeparator();
    auto cell = [&](const std::string& text, int f) {
        std::string piece = "\"" + text;
        const std::size_t width = widths[static_cast<std::size_t>(f)];
        // Padding sits inside the quotes: width 5 and text ab give "ab   " followed by the
        // separator.
        if (FixedWidth && width > text.size())
            piece.append(width - text.size(), ' ');
        piece += '"';
        piece += separator;
        return piece;
    };
    auto finish = [](std::string line) {
        // A line with no written fields stays empty instead of losing a character.
        if (!line.empty())
            line.pop_back();  // the separator after the last value
        return line;
    };

    std::string header;
    for (int f = 0; f < fieldCount; ++f)
        if (written[static_cast<std::size_t>(f)])
            header += cell(captions[static_cast<std::size_t>(f)], f);
    // Lines always end with CR LF, whatever the platform.
    text += finish(header) + "\r\n";

    int rowCount = 0;
    for (int row = 0; row < DataSet->RecordCount(); ++row) {
        std::string line;
        for (int f = 0; f < fieldCount; ++f)
            if (written[static_cast<std::size_t>(f)])
                line += cell(Quoted(Bytes(DataSet->RowDisplayText(row, f))), f);
        text += finish(line) + "\r\n";
        ++rowCount;
        // Progress is reported every tenth record. Stopping at the 20th keeps the header and the
        // 20 lines already made, and that partial text is returned.
        if (OnProgress && rowCount % 10 == 0) {
            bool stop = false;
            OnProgress(rowCount, stop);
            if (stop)
                break;
        }
    }
    return text;
}

bool ExportDataSetToText(TMemTable* DataSet, const std::string& FileName, bool AllFields, bool FixedWidth,
                         const TExportProgressEvent& OnProgress, bool Overwrite)
{
    // The export fails only when there is no text; file errors are raised instead.
    const std::optional<std::string> text = DataSetText(DataSet, AllFields, FixedWidth, OnProgress);
    if (!text)
        return false;
    std::string bytes;
    // Appended to whatever is there: a file that cannot be looked at is no missing one.
    if (!Overwrite && PathKind(FileName) != TPathKind::Nothing) {
        std::string error;
        // A failed read raises rather than overwriting contents that could not be read.
        if (!ReadWholeFile(FileName, bytes, error))
            throw EFileError(error);
    }
    // No ".bak": an export is made again at will.
    SaveWholeFile(FileName, bytes + *text, false);
    return true;
}

// Splits one exported line into values. Leading and trailing spaces and tabs around a value are
// dropped, except where the separator is itself a space or a tab.
std::vector<std::string> ReadExportedLine(std::string_view line, char separator)
{
    std::vector<std::string> values;
    const std::size_t n = line.size();
    std::size_t p = 0;
    while (true) {
        std::size_t q = p;
        while (q < n && IsSpaceOrTab(line[q]) && line[q] != separator)
            ++q;
        std::string value;
        // A quote that opens a value starts quoted reading; any other first character makes the
        // value run plainly to the next separator.
        if (q < n && line[q] == '"') {
            ++q;
            bool closed = false;
            while (q < n && !closed) {
                if (line[q] != '"') {
                    value += line[q++];
                    continue;
                }
                if (q + 1 < n && line[q + 1] == '"') {
                    value += '"';
                    q += 2;
                    continue;
                }
                // A quote ends the value only when padding, then a separator or the line's end,
                // follow it. Any other quote is kept as written.
                std::size_t after = q + 1;
                while (after < n && IsSpaceOrTab(line[after]) && line[after] != separator)
                    ++after;
                if (after == n || line[after] == separator) {
                    closed = true;
                    q = after;
                } else {
                    value += line[q++];
                }
            }
            // Trailing blanks inside the quotes are dropped, which removes fixed-width padding.
            // For the line "x ""y""  " ; 3 with ";" as separator, the values are x "y" and 3.
            while (!value.empty() && IsSpaceOrTab(value.back()))
                value.pop_back();
        } else {
            // The search starts at p, not q, and the plain branch trims the skipped blanks itself.
            std::size_t end = line.find(separator, p);
            if (end == std::string_view::npos)
                end = n;
            std::string_view piece = line.substr(p, end - p);
            while (!piece.empty() && IsSpaceOrTab(piece.front()))
                piece.remove_prefix(1);
            while (!piece.empty() && IsSpaceOrTab(piece.back()))
                piece.remove_suffix(1);
            value.assign(piece);
            q = end;
        }
        values.push_back(std::move(value));
        // An empty line gives one empty value, and a trailing separator adds an empty last value:
        // "a;" gives "a" and "".
        if (q >= n)
            break;
        p = q + 1;  // past the separator
    }
    return values;
}

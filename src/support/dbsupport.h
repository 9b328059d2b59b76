// Helpers over the in-memory table: the current row's screen row in an
// attached grid, and the export of a table's shown rows as quoted text lines.
#pragma once

#include "platform/memTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// -1 for no table or a closed one; else the current row's position among the
// rows that the attached grid shows (0 without a grid).
int GetBufferRow(const TMemTable* DataSet);
// Scrolls the attached grid so that the current row stands at screen row Row,
// as near as the data allows, without changing the current row. Nothing for
// Row < 0, a closed table, or a grid that shows fewer than two rows.
void SetBufferRow(TMemTable* DataSet, int Row);

// Called after every tenth row with the rows written so far; setting Stop
// ends the export after that row.
using TExportProgressEvent = std::function<void(int RowCount, bool& Stop)>;

// A header line of the written fields' display names ("~" as a blank) and one
// line per shown row, each value in double quotes (a quote inside doubled) and
// separated by TFormatLineCSV::ListSeparator(), Windows-1251, CR LF;
// ReadExportedLine gives the values back. AllFields writes hidden fields too;
// FixedWidth pads each value to its column's widest text. A pending edit is
// committed first. None for a closed table, one without fields, or a pending
// edit whose post is refused.
std::optional<std::string> DataSetText(TMemTable* DataSet, bool AllFields, bool FixedWidth,
                                       const TExportProgressEvent& OnProgress);

// Writes DataSetText into the file; Overwrite false keeps an existing file's
// content before it. The file is replaced whole through the safe write, so a
// write that fails leaves it as it was. Returns false, touching no file, where
// DataSetText gives none. Raises EFileError when the file cannot be written.
bool ExportDataSetToText(TMemTable* DataSet, const std::string& FileName, bool AllFields, bool FixedWidth,
                         const TExportProgressEvent& OnProgress, bool Overwrite);

// The values of one exported line, in order, empty ones included. A quoted
// value loses its quotes, a doubled quote inside stands for one, and the
// blanks that pad it to its column's width are dropped (so are its own
// trailing blanks); its leading blanks and separators stay. A quote inside a
// quoted value that is neither doubled nor followed by the separator or the
// line's end is taken as it stands, as older exports wrote it. An unquoted
// value is trimmed of blanks.
std::vector<std::string> ReadExportedLine(std::string_view line, char separator);

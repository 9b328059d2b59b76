// The comparison table read back from the text it was exported to: the
// formula, the chosen parameters, the checked sections and their values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TVRNKItemBase;
class TVrnkContainer;

struct TComparisonImport {
    // The text after the "Formula" label, when the file has that line.
    std::optional<std::string> Formula;
    // The header's parameter names, in column order ("Объект" first).
    std::vector<std::string> Names;
    struct TRow {
        TVRNKItemBase* Item = nullptr;
        std::vector<std::string> Values;  // per column, trimmed; empty leaves the parameter as it is
    };
    // The rows whose section exists, in the order of the file.
    std::vector<TRow> Rows;

    // Whether the column is one of the section's own parameters, which the
    // import writes and chooses; a derived column never is.
    bool IsParam(const TVRNKItemBase& item, std::size_t column) const;
};

// The name in brackets of "description (name)" or "caption (section)"; else `s`.
std::string ExtractParamName(std::string_view s);

// Reads the whole text; `separator` parts the values of a line. Blank lines
// are left out; so are the rows of sections the container does not have.
TComparisonImport ReadComparisonImport(const TVrnkContainer& container, std::string_view text, char separator);

// A value the import would write over a different one.
struct TImportedValue {
    TVRNKItemBase* Item = nullptr;
    const std::string* Name = nullptr;
    const std::string* Value = nullptr;
};
// In row and column order; to be checked before the import is applied.
std::vector<TImportedValue> ChangedValues(const TComparisonImport& import);

// Every section unchecked but the rows', whose values are written; the
// parameter columns become the chosen parameters, in column order.
void ApplyComparisonImport(TVrnkContainer& container, const TComparisonImport& import);

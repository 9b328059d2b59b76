/*
 * Reads an exported comparison table back from separated text, lists the typed values that differ
 * from the items' current ones, and applies them. ReadComparisonImport builds the import: formula
 * lines before the header, then the column names, then one row for each line whose first field
 * names an item of the container. ChangedValues and ApplyComparisonImport both use IsParam to skip
 * columns the item lacks or that stand for derived values.
 */
#include "model/proc_comparisonImport.h"

#include "model/proc_balance.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/lineSplit.h"
#include "support/dbsupport.h"

#include <algorithm>

// A column is a parameter of an item only when the item has that key and it is no derived
// comparison value.
bool TComparisonImport::IsParam(const TVRNKItemBase& item, std::size_t column) const
{
    return item.HasValue(Names[column]) && !DerivedParamIndex(&item, Names[column]);
}

// Takes the text between the first "(" and the first ")", so "Hit power (hit_power)" gives
// "hit_power"; with no brackets, an empty pair or a ")" before the "(", the whole text is kept.
std::string ExtractParamName(std::string_view s)
{
    const std::size_t open = s.find('(');
    if (open == std::string_view::npos)
        return std::string(s);
    const std::size_t close = s.find(')');
    if (close == std::string_view::npos || close < open + 2)
        return std::string(s);
    return std::string(s.substr(open + 1, close - open - 1));
}

TComparisonImport ReadComparisonImport(const TVrnkContainer& container, std::string_view text, char separator)
{
    TComparisonImport import;
    bool header = true;
    for (const TTextLine& split : SplitLines(text)) {
        const std::string_view line = split.Text;
        const std::vector<std::string> pieces = ReadExportedLine(line, separator);
        // Lines whose fields are all blank are skipped, both before and after the header.
        if (std::all_of(pieces.begin(), pieces.end(), [](const std::string& p) { return TrimBlanks(p).empty(); }))
            continue;
        // Until the header is read, each line starting with "formula" sets the formula, and a
        // later one overwrites it; the first other line gives the column names.
        if (header) {
            const std::string label = Cp1251LowerCase(TrimBlanks(pieces[0]));
            if (label.rfind("formula", 0) == 0) {
                // The formula is the rest of the line, whatever it holds.
                const std::size_t at = line.find(separator);
                if (at != std::string_view::npos)
                    import.Formula = TrimQuotes(line.substr(at + 1));
                continue;
            }
            for (const std::string& piece : pieces)
                import.Names.push_back(ExtractParamName(TrimBlanks(piece)));
            header = false;
            continue;
        }
        TComparisonImport::TRow row;
        // A row whose first field names no item of the container is dropped.
        row.Item = container.FindItem(ExtractParamName(TrimBlanks(pieces[0])));
        if (!row.Item)
            continue;
        // There is one value slot per column, so a short line leaves its last values empty and a
        // long line's extra fields are ignored.
        row.Values.resize(import.Names.size());
        for (std::size_t i = 0; i < import.Names.size() && i < pieces.size(); ++i)
            // Trimmed as a value typed into the table is.
            row.Values[i] = Trim(pieces[i]);
        import.Rows.push_back(std::move(row));
    }
    return import;
}

std::vector<TImportedValue> ChangedValues(const TComparisonImport& import)
{
    // The entries point into the import's names and values, so the import must outlive them.
    std::vector<TImportedValue> changed;
    for (const TComparisonImport::TRow& row : import.Rows)
        for (std::size_t i = 0; i < import.Names.size(); ++i) {
            const std::string& value = row.Values[i];
            if (!value.empty() && import.IsParam(*row.Item, i) && row.Item->GetValue(import.Names[i]) != value)
                changed.push_back({row.Item, &import.Names[i], &value});
        }
    return changed;
}

void ApplyComparisonImport(TVrnkContainer& container, const TComparisonImport& import)
{
    // Applying replaces the checks and the selection, so only the imported rows end up checked.
    container.UncheckAll();
    container.ClearSelectedParams();
    std::vector<bool> chosen(import.Names.size(), false);
    for (const TComparisonImport::TRow& row : import.Rows) {
        row.Item->Checked = true;
        for (std::size_t i = 0; i < import.Names.size(); ++i) {
            if (!import.IsParam(*row.Item, i))
                continue;
            // A column is selected when it is a parameter of any row, even a row whose value there
            // is empty; empty values never overwrite anything.
            chosen[i] = true;
            if (!row.Values[i].empty())
                row.Item->SetValue(import.Names[i], row.Values[i]);
        }
    }
    for (std::size_t i = 0; i < import.Names.size(); ++i)
        if (chosen[i])
            container.SelectParam(import.Names[i]);
}

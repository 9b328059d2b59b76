#include "support/Suport.h"

#include "support/FormatLineCSV.h"

std::vector<std::string> SplitLine(std::string_view line, bool useSeparator, bool forceComma)
{
    std::vector<std::string> out;
    auto isSep = [&](char c) {
        if (useSeparator)
            return c == (forceComma ? ',' : TFormatLineCSV::ListSeparator());
        return c == '\t' || c == ' ';
    };
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || isSep(line[i])) {
            if (i > start)
                out.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

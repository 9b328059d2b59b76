// Line splitting, opening files in other programs, and the module's message table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The non-empty, untrimmed pieces of `line`. With useSeparator the separator is
// "," when forceComma is set, else the list separator; without it, tab and blank.
std::vector<std::string> SplitLine(std::string_view line, bool useSeparator, bool forceComma);

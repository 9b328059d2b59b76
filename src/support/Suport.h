// Line splitting, opening files in other programs, and the module's message table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The non-empty, untrimmed pieces of `line`. With useSeparator the separator is
// "," when forceComma is set, else the list separator; without it, tab and blank.
std::vector<std::string> SplitLine(std::string_view line, bool useSeparator, bool forceComma);

// Text `id` (1 to 24) of the "suport" message table; empty for another number.
std::string SuportText(int id);

// Opens the file with the desktop's default program for it; false when that
// could not be done (callers may ignore it).
bool ShellOpen(const std::string& fileName);

// Opens the file in the desktop's plain-text fallback program, the file name
// passed as one argument. Raises std::runtime_error with text 24 formatted with
// the file name when the program cannot be started.
void OpenInWordpad(const std::string& fileName);

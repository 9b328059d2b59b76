// Line splitting, opening files in other programs, and the module's message table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The non-empty, untrimmed pieces of `line`. With useSeparator the separator is
// "," when forceComma is set, else the list separator; without it, tab and blank.
std::vector<std::string> SplitLine(std::string_view line, bool useSeparator, bool forceComma);

// Text `id` (1 to 24) of the "suport" message table; empty for another number.
std::string SuportText(int id);

// Opens the file with the desktop's default program for it. whenDone, when
// given, learns later whether a program took the file (see ILauncher).
void ShellOpen(const std::string& fileName, std::function<void(bool opened)> whenDone = {});

// Opens the file in the desktop's plain-text fallback: the default program for
// it. When nothing takes the file, onError gets text 24 formatted with the
// file name (UTF-8, lines parted by CR), later: the caller does not wait.
void OpenInWordpad(const std::string& fileName, std::function<void(const std::string& message)> onError);

// A large generated game data folder for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

struct TGeneratedFolder {
    std::string Folder;
    int LtxFiles = 0;
    int Sections = 0;
    int Parameters = 0;
    int Texts = 0;
    int Dialogs = 0;
    uint64_t LtxBytes = 0;  // every ".ltx" file, trader files included
    uint64_t StringTableBytes = 0;
    std::string Summary() const;
};

extern const char* const kSaveTargetSection;

// Writes the folder anew; scale 1 gives 1,000 ".ltx" files and 50,000 sections.
TGeneratedFolder GenerateGameFolder(const std::string& folder, double scale);

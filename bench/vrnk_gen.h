// A large generated game data folder for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

struct TGeneratedFolder {
    std::string Folder;
    int LtxFiles = 0;
    int CrLfFiles = 0;
    int Sections = 0;
    int Parameters = 0;
    int Texts = 0;
    int Dialogs = 0;
    uint64_t LtxBytes = 0;  // every ".ltx" file, trader files included
    uint64_t KeyLineBytes = 0;  // the key lines of the sections, line ends included
    int DistinctKeys = 0;
    uint64_t StringTableBytes = 0;
    std::string Summary() const;
};

extern const char* const kSaveTargetSection;

// How the ".ltx" files end their lines: most with LF and some with CR LF, as
// real folders are, or every file one way.
enum class TLineEnds { Mixed, AllLf, AllCrLf };

// Writes a folder shaped like the game data users load, figures taken from a
// real folder: `loadedFiles` ".ltx" files reached from "system.ltx" (median
// 6 KB, a tail to 55 KB), sections of median 9 keys with a few of hundreds,
// key names used Zipf-like from a few thousand, keys without "=", comments
// after values; and a quarter as many ".ltx" files that nothing includes.
TGeneratedFolder GenerateRealShapedFolder(const std::string& folder, int loadedFiles);

// Writes the folder anew; scale 1 gives 1,000 ".ltx" files and 20,000
// sections of about 19 keys each, about 17 KiB a file.
TGeneratedFolder GenerateGameFolder(const std::string& folder, double scale, TLineEnds ends = TLineEnds::Mixed);

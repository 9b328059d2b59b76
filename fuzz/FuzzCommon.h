// What every fuzz target shares: a private scratch folder (in memory where the
// system has one, so that the synced saves cost nothing; below
// $VRNK_FUZZ_SCRATCH when set), the folder beside
// the program pointed into it, and small helpers to lay files out there.
#pragma once

#include "platform/besideProgram.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzz {

// The scratch folder with a trailing "/", made once per process and removed at exit.
inline const std::string& Scratch()
{
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        // scripts/fuzz names a folder of its own run, which it removes also
        // after a crash or a time-out, when the remover below never runs.
        const char* given = std::getenv("VRNK_FUZZ_SCRATCH");
        std::string base = given && *given                  ? std::string(given)
                           : fs::is_directory("/dev/shm") ? "/dev/shm"
                                                          : fs::temp_directory_path().string();
        std::string pattern = base + "/vrnk_fuzz_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::string made = pattern + "/";
        fs::create_directories(made + "beside");
        static TGivenProgramPlace place(made + "beside");
        static ProgramPlaceOverride usePlace(place);
        static struct Remover {
            std::string path;
            ~Remover()
            {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } remover{pattern};
        return made;
    }();
    return folder;
}

// A fresh, empty folder below the scratch folder.
inline std::string FreshFolder(const std::string& name)
{
    const std::string folder = Scratch() + name + "/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Writes the bytes, making the folders on the way; returns the full path.
inline std::string WriteFile(const std::string& folder, const std::string& relPath, std::string_view bytes)
{
    const std::string full = folder + relPath;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    std::ofstream(full, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

inline std::string_view AsText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at each "\n%%\n" into at most `count` parts (the rest is empty).
inline std::vector<std::string_view> Split(std::string_view text, size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t at = text.find("\n%%\n");
        if (at == std::string_view::npos)
            break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 4);
    }
    parts.push_back(text);
    parts.resize(count);
    return parts;
}

}  // namespace fuzz

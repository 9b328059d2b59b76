// Game files name each other with "\" and in any letter case; on a
// case-sensitive file system each path goes through this resolver.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class TWinPathResolver {
public:
    TWinPathResolver();
    ~TWinPathResolver();

    // The real path of a game path: "\" read as "/", each component matched
    // first exactly, then ignoring letter case against its folder's listing.
    // From the first component that matches nothing on, the rest is kept as
    // written (with "/"), so the result then names no existing file; a path
    // holding a NUL byte names none and resolves to "". Several threads may
    // resolve at once.
    std::string Resolve(std::string_view path);

    // Folder listings are cached until this is called (once per load).
    void ClearCache();

private:
    struct Listing;
    Listing& ListingOf(const std::string& folder);
    std::mutex m_mutex;  // guards the listings
    std::unordered_map<std::string, std::unique_ptr<Listing>> m_listings;
};

// "\" as "/".
std::string SlashPath(std::string_view path);
// A folder's path with a "/" at its end, unless it ends in "/" or "\" already ("" stays "").
std::string WithSlash(std::string_view folder);
// A path's folder: up to and including its last "/", "\" or ":" ("" when none).
std::string_view FolderOfPath(std::string_view path);
// The last component of a path.
std::string_view NameOfPath(std::string_view path);
// True for an existing regular file (a folder, device or pipe is not one).
bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);

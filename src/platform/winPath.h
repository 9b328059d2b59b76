// Game files name each other with "\" and in any letter case; on a
// case-sensitive file system each path goes through this resolver.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // Only a listing that was read can say a name is not there: a folder on
    // the way that cannot be listed (no descriptor left, no permission)
    // raises EFileError naming it, unless the name is there as written.
    std::string Resolve(std::string_view path);

    // Folder listings are cached until this is called (once per load); a
    // listing that failed is never kept.
    void ClearCache();

private:
    struct Listing;
    // The folder's listing; null when it cannot be read, with the reason in `error`.
    Listing* ListingOf(const std::string& folder, int& error);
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
// What a path names. Nothing only when the system says no file has that
// name (NamesNothing); any other failed look raises EFileError naming it.
enum class TPathKind { Nothing, RegularFile, Folder, Other };
TPathKind PathKind(const std::string& path);
// True for an existing regular file (a folder, device or pipe is not one).
bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);

// Reads a folder's names ("." and ".." left out) into `names`, in the order
// the system lists them: 0, or the error number of the step that failed.
int ListFolder(const std::string& folder, std::vector<std::string>& names);
// A folder's names: none when no folder has that name (NamesNothing); any
// other failure raises EFileError naming the folder.
std::vector<std::string> FolderNames(const std::string& folder);

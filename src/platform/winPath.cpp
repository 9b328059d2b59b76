#include "platform/winPath.h"

#include "platform/cp1251.h"
#include "platform/fileError.h"

#include <dirent.h>
#include <cerrno>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

// A folder's names, sorted. The lower-case index is made on the first name
// not found as written: the folders above a game folder are matched exactly,
// and some of them (a home or a temporary folder) hold hundreds of names.
struct TWinPathResolver::Listing {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::string> byLower;  // lower-case name -> real name
    bool indexed = false;

    bool Has(const std::string& name) const { return std::binary_search(names.begin(), names.end(), name); }
    const std::string* RealName(const std::string& name)
    {
        if (!indexed) {
            // In sorted order, so that of two names differing only in case the same one wins every time.
            for (const auto& n : names)
                byLower.emplace(Cp1251LowerCase(n), n);
            indexed = true;
        }
        auto it = byLower.find(Cp1251LowerCase(name));
        return it == byLower.end() ? nullptr : &it->second;
    }
};

TWinPathResolver::TWinPathResolver() = default;
TWinPathResolver::~TWinPathResolver() = default;

void TWinPathResolver::ClearCache()
{
    std::lock_guard lock(m_mutex);
    m_listings.clear();
}

TWinPathResolver::Listing* TWinPathResolver::ListingOf(const std::string& folder, int& error)
{
    auto it = m_listings.find(folder);
    if (it != m_listings.end())
        return it->second.get();
    auto listing = std::make_unique<Listing>();
    error = ListFolder(folder.empty() ? "." : folder, listing->names);
    if (error != 0) {
        if (!NamesNothing(error))
            return nullptr;  // tried again at the next look
        listing->names.clear();  // no such folder: nothing is in it
    }
    std::sort(listing->names.begin(), listing->names.end());
    Listing* made = listing.get();
    m_listings.emplace(folder, std::move(listing));
    return made;
}

std::string TWinPathResolver::Resolve(std::string_view path)
{
    // A NUL byte (an include line of a damaged file) would cut the path where
    // the system reads it, to name a file the rest of the path does not.
    if (path.find('\0') != std::string_view::npos)
        return std::string();
    std::string p = SlashPath(path);
    std::lock_guard lock(m_mutex);
    std::string out;
    size_t pos = 0;
    if (!p.empty() && p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos)
            next = p.size();
        std::string comp = p.substr(pos, next - pos);
        bool last = next >= p.size();
        if (comp == ".") {
            // nothing: the same folder
        } else if (comp == ".." && matching && out.size() > 1 && out != "../" &&
                   !(out.size() >= 3 && out.compare(out.size() - 3, 3, "../") == 0)) {
            // Up one folder, so that one file has one name however it was reached.
            out.pop_back();
            size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash + 1);
        } else if (!comp.empty()) {
            if (matching && comp != "..") {
                int error = 0;
                if (Listing* l = ListingOf(out, error)) {
                    if (!l->Has(comp)) {
                        if (const std::string* real = l->RealName(comp))
                            comp = *real;
                        else
                            matching = false;
                    }
                } else {
                    // Unlisted, the folder can still show the name as written
                    // (a folder that may be searched but not read); for any
                    // other spelling it cannot say, and that is no absence.
                    struct stat st{};
                    if (::lstat((out + comp).c_str(), &st) != 0)
                        RaiseOpenFailure(out.empty() ? "." : out, error);
                }
            }
            out += comp;
            if (!last)
                out += '/';
        } else if (!last && !out.empty() && out.back() != '/') {
            out += '/';
        }
        pos = next + 1;
    }
    return out;
}

std::string SlashPath(std::string_view path)
{
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string WithSlash(std::string_view folder)
{
    std::string s(folder);
    if (!s.empty() && s.back() != '/' && s.back() != '\\')
        s += '/';
    return s;
}

std::string_view FolderOfPath(std::string_view path)
{
    size_t p = path.find_last_of("/\\:");
    return p == std::string_view::npos ? std::string_view() : path.substr(0, p + 1);
}

std::string_view NameOfPath(std::string_view path)
{
    size_t p = path.find_last_of("/\\:");
    return p == std::string_view::npos ? path : path.substr(p + 1);
}

TPathKind PathKind(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        if (NamesNothing(errno))
            return TPathKind::Nothing;
        RaiseOpenFailure(path, errno);
    }
    return S_ISREG(st.st_mode) ? TPathKind::RegularFile : S_ISDIR(st.st_mode) ? TPathKind::Folder : TPathKind::Other;
}

bool IsRegularFile(const std::string& path)
{
    return PathKind(path) == TPathKind::RegularFile;
}

bool IsFolder(const std::string& path)
{
    return PathKind(path) == TPathKind::Folder;
}

int ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            error = errno;  // 0 at the listing's end
            break;
        }
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    ::closedir(d);
    return error;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    const int error = ListFolder(folder, names);
    if (error != 0) {
        if (!NamesNothing(error))
            RaiseOpenFailure(folder, error);
        names.clear();
    }
    return names;
}

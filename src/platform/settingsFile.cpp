/*
 * Reads and writes the program's settings files while keeping a process-wide, mutex-guarded list
 * of files that exist but could not be read, keyed by their normalized absolute path.
 * ReadSettingsFile adds a file to the list or drops it, WriteSettingsFile refuses any listed file,
 * and TakeUntoldUnreadSettingsFiles hands out each entry's message once, in the order the failures
 * were found.
 */
#include "platform/settingsFile.h"

#include "platform/fileError.h"
#include "platform/messageText.h"
#include "platform/safeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TUnread {
    std::string Reason;   // the system's words
    std::string Message;  // the file and the reason, for the user
    unsigned Order = 0;   // when it was found
    bool Told = false;
};

// The files that were there but could not be read at their last read, by
// their absolute path.
struct TUnreadList {
    std::mutex Mutex;
    std::map<std::string, TUnread> Files;
    unsigned Found = 0;
};

TUnreadList& Unread()
{
    static TUnreadList list;
    return list;
}

// Normalizing makes "./x/../s.ini" in /home/u and "/home/u/s.ini" one key; when the absolute path
// cannot be made, the name as given is normalized instead.
std::string KeyOf(const std::string& fileName)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
    return (ec ? std::filesystem::path(fileName) : absolute).lexically_normal().string();
}

void List(const std::string& fileName, const char* failed, const std::string& reason)
{
    TUnreadList& list = Unread();
    const std::lock_guard lock(list.Mutex);
    TUnread& entry = list.Files[KeyOf(fileName)];
    if (!entry.Message.empty())
        return;  // listed already: told once
    entry.Reason = reason;
    entry.Message = std::string(failed) + QuotedPath(fileName) + ": " + entry.Reason;
    // Found only grows under the lock, so each entry's Order is unique: the first failure gets 1.
    entry.Order = ++list.Found;
}

void Unlist(const std::string& fileName)
{
    TUnreadList& list = Unread();
    const std::lock_guard lock(list.Mutex);
    list.Files.erase(KeyOf(fileName));
}

// The whole file read from an open descriptor; false with the reason.
bool ReadAllFrom(int fd, std::string& bytes, std::string& reason)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Only a regular file is read: a pipe or a device at the name would stall
    // the start, or hand out what no save could give back.
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "это не обычный файл";
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            reason = std::strerror(errno);
            return false;
        }
    }
}

}  // namespace

bool ReadSettingsFile(const std::string& fileName, std::string& bytes)
{
    bytes.clear();
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; fstat then refuses it.
    // When the fault hook fails the open, errno already holds the hook's number.
    const int fd = FileStepFails(TFileStep::Open, fileName)
                       ? -1
                       : ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        // No file by that name is a first start: success with no bytes, and any old entry goes.
        if (NamesNothing(why)) {
            Unlist(fileName);
            return true;
        }
        List(fileName, "Не удалось открыть файл ", std::strerror(why));
        return false;
    }
    std::string reason;
    const bool read = ReadAllFrom(fd, bytes, reason);
    ::close(fd);
    if (!read) {
        // Part of a file that failed halfway is never handed back.
        bytes.clear();
        List(fileName, "Не удалось прочитать файл ", reason);
        return false;
    }
    // A good read drops the entry, which allows writes again and makes a later failure a new entry
    // that is told again.
    Unlist(fileName);
    return true;
}

bool SettingsFileUnread(const std::string& fileName)
{
    TUnreadList& list = Unread();
    const std::lock_guard lock(list.Mutex);
    return list.Files.count(KeyOf(fileName)) != 0;
}

bool WriteSettingsFile(const std::string& fileName, std::string_view bytes, std::string& error)
{
    {
        TUnreadList& list = Unread();
        const std::lock_guard lock(list.Mutex);
        const auto it = list.Files.find(KeyOf(fileName));
        if (it != list.Files.end()) {
            error = "его не удалось прочитать (" + it->second.Reason + "), а запись стёрла бы то, что в нём есть";
            return false;
        }
    }
    // No ".bak" is kept for these files.
    return SafeWriteFile(fileName, bytes, false, error);
}

std::vector<std::string> TakeUntoldUnreadSettingsFiles()
{
    TUnreadList& list = Unread();
    const std::lock_guard lock(list.Mutex);
    // Keyed by Order, since Files is sorted by path: files failing as b then a come out b, a.
    std::map<unsigned, std::string> untold;
    for (auto& [key, entry] : list.Files)
        if (!entry.Told) {
            entry.Told = true;
            untold.emplace(entry.Order, entry.Message);
        }
    std::vector<std::string> messages;
    for (auto& [order, message] : untold)
        messages.push_back(std::move(message));
    return messages;
}

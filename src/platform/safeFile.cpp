#include "platform/safeFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/cp1251.h"
#include "platform/messageText.h"

namespace {

struct TFault {
    TFileFaultHook hook;
    int errorNumber = EIO;
};

TFault& Fault()
{
    static TFault fault;
    return fault;
}

std::string Reason(int errorNumber)
{
    return std::strerror(errorNumber);
}

std::string FolderOf(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// Every byte written, or the error number of the write that failed. An
// injected failure writes half of the bytes first, as a full disk does.
int WriteAll(int fd, std::string_view bytes, const std::string& fileName)
{
    size_t stop = bytes.size();
    int injected = 0;
    if (FileStepFails(TFileStep::Write, fileName)) {
        injected = errno;
        stop = bytes.size() / 2;
    }
    for (size_t done = 0; done < stop;) {
        const ssize_t n = ::write(fd, bytes.data() + done, stop - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return injected;
}

// Flushes and closes; the error number of the first step that failed.
int FlushAndClose(int fd, const std::string& fileName)
{
    int failure = 0;
    if (FileStepFails(TFileStep::Flush, fileName) || ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    return failure;
}

// Creates a file that no one else has: a leftover of an earlier crash at that
// name (a file or a link) is removed first and never written through.
int CreateExclusive(const std::string& fileName, mode_t mode, std::string& error)
{
    if (!DeleteFileForce(fileName)) {
        error = "не удалось удалить оставшийся временный файл " + QuotedPath(fileName) + ": " + Reason(errno);
        return -1;
    }
    const int fd = FileStepFails(TFileStep::Open, fileName)
                       ? -1
                       : ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        error = "не удалось создать " + QuotedPath(fileName) + ": " + Reason(errno);
    return fd;
}

// Writes bytes into a new exclusive file, flushed to disk. On failure the file
// is removed again.
bool WriteNewFile(const std::string& fileName, std::string_view bytes, const struct stat* like, std::string& error)
{
    const int fd = CreateExclusive(fileName, 0666, error);
    if (fd < 0)
        return false;
    if (like)
        ::fchmod(fd, like->st_mode & 07777);  // keep the file's permissions; not worth failing for
    int failure = WriteAll(fd, bytes, fileName);
    if (failure)
        ::close(fd);
    else
        failure = FlushAndClose(fd, fileName);
    if (failure) {
        error = "не удалось записать " + QuotedPath(fileName) + ": " + Reason(failure);
        DeleteFileForce(fileName);
        return false;
    }
    return true;
}

// Copies a file into a new exclusive file, flushed to disk.
bool CopyToNewFile(const std::string& from, const std::string& to, const struct stat& like, std::string& error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "не удалось открыть " + QuotedPath(from) + ": " + Reason(errno);
        return false;
    }
    const int out = CreateExclusive(to, 0666, error);
    if (out < 0) {
        ::close(in);
        return false;
    }
    ::fchmod(out, like.st_mode & 07777);
    int failure = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = "не удалось прочитать " + QuotedPath(from) + ": " + Reason(errno);
            failure = -1;
            break;
        }
        if (got == 0)
            break;
        failure = WriteAll(out, std::string_view(buffer, static_cast<size_t>(got)), to);
        if (failure)
            break;
    }
    ::close(in);
    if (failure)
        ::close(out);
    else
        failure = FlushAndClose(out, to);
    if (failure) {
        if (failure > 0)
            error = "не удалось записать " + QuotedPath(to) + ": " + Reason(failure);
        DeleteFileForce(to);
        return false;
    }
    return true;
}

// Makes the folder's entries (a rename) durable. A failure here comes after
// the file is already in place, so it is not reported.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool SameExistingFile(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

void SetFileFaultHook(TFileFaultHook hook, int errorNumber)
{
    Fault().hook = std::move(hook);
    Fault().errorNumber = errorNumber;
}

bool FileStepFails(TFileStep step, const std::string& fileName)
{
    if (!Fault().hook || !Fault().hook(step, fileName))
        return false;
    errno = Fault().errorNumber;
    return true;
}

bool DeleteFileForce(const std::string& fileName)
{
    if (::unlink(fileName.c_str()) == 0)
        return true;
    const int why = errno;
    struct stat st{};
    if (::lstat(fileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return true;
    errno = why;
    return false;
}

bool RenameFileForce(const std::string& oldName, const std::string& newName)
{
    if (oldName == newName)
        return true;
    if (Cp1251SameText(oldName, newName) && SameExistingFile(oldName, newName))
        return true;
    // A missing source must not cost the target. rename() replaces the target
    // in one step, read-only or not, so there is no moment without either file.
    struct stat st{};
    if (::lstat(oldName.c_str(), &st) != 0 || FileStepFails(TFileStep::Rename, newName))
        return false;
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

std::string ResolveFileLink(const std::string& fileName)
{
    std::string name = fileName;
    // A chain longer than the system follows itself is left as it is: the
    // write then fails on it like any other unusable name.
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return name;
        std::string next(target, static_cast<size_t>(n));
        if (next[0] != '/')
            next = FolderOf(name) + "/" + next;
        name = std::move(next);
    }
    return name;
}

void FinishInterruptedSave(const std::string& fileName)
{
    const std::string target = ResolveFileLink(fileName);
    const std::string bak = target + ".bak";
    const std::string leftover = bak + ".tmp";
    struct stat st{};
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const bool copyCutShort = ::lstat((target + ".tmp").c_str(), &st) == 0;
    if (copyCutShort || ::lstat(bak.c_str(), &st) == 0)
        DeleteFileForce(leftover);
    else
        RenameFileForce(leftover, bak);
    SyncFolder(FolderOf(target));
}

bool SafeWriteChangedFile(const std::string& fileName, std::string_view bytes, const std::string* onDisk,
                          std::string& error)
{
    if (onDisk && *onDisk == bytes) {
        FinishInterruptedSave(fileName);
        return true;
    }
    return SafeWriteFile(fileName, bytes, true, error);
}

bool SafeWriteFile(const std::string& fileName, std::string_view bytes, bool keepBackup, std::string& error)
{
    if (keepBackup)
        FinishInterruptedSave(fileName);
    const std::string target = ResolveFileLink(fileName);
    struct stat st{};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    const std::string tmp = target + ".tmp";
    if (!WriteNewFile(tmp, bytes, existed ? &st : nullptr, error))
        return false;
    // The old content is copied first, and the older ".bak" is replaced only
    // after the new content is in place: when that last step fails, the copy
    // goes back in place of the file, so no step can cost the older ".bak".
    const std::string bak = target + ".bak";
    const std::string bakTmp = existed && keepBackup ? bak + ".tmp" : std::string();
    if (!bakTmp.empty() && !CopyToNewFile(target, bakTmp, st, error)) {
        error = "не удалось сохранить прежнее содержимое в " + QuotedPath(bak) + ": " + error;
        DeleteFileForce(tmp);
        return false;
    }
    if (!RenameFileForce(tmp, target)) {
        error = "не удалось переместить " + QuotedPath(tmp) + " на место файла: " + Reason(errno);
        if (!bakTmp.empty())
            DeleteFileForce(bakTmp);
        DeleteFileForce(tmp);
        return false;
    }
    if (!bakTmp.empty() && !RenameFileForce(bakTmp, bak)) {
        error = "не удалось сохранить прежнее содержимое в " + QuotedPath(bak) + ": " + Reason(errno);
        if (!RenameFileForce(bakTmp, target))
            error += "; файл уже записан заново, его прежнее содержимое осталось в " + QuotedPath(bakTmp);
        SyncFolder(FolderOf(target));
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

bool ReadWholeFile(const std::string& fileName, std::string& bytes, std::string& error)
{
    std::FILE* f = FileStepFails(TFileStep::Open, fileName) ? nullptr : std::fopen(fileName.c_str(), "rb");
    if (!f) {
        error = "Не удалось открыть файл " + QuotedPath(fileName) + ": " + Reason(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    const int why = errno;
    std::fclose(f);
    if (failed) {
        error = "Не удалось прочитать файл " + QuotedPath(fileName) + ": " + Reason(why);
        return false;
    }
    return true;
}

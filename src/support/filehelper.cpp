#include "support/filehelper.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/cp1251.h"

namespace {
TFileFaultHook& FaultHook()
{
    static TFileFaultHook hook;
    return hook;
}
}  // namespace

void SetFileFaultHook(TFileFaultHook hook)
{
    FaultHook() = std::move(hook);
}

bool FileStepFails(TFileStep step, const std::string& fileName)
{
    if (!FaultHook() || !FaultHook()(step, fileName))
        return false;
    errno = EIO;
    return true;
}

bool DeleteFileForce(const std::string& fileName)
{
    struct stat st{};
    if (::lstat(fileName.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // A symbolic link has no mode of its own; it is removed as it is.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR) &&
        ::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    return ::unlink(fileName.c_str()) == 0;
}

namespace {
bool SameExistingFile(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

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

bool RenameFileOver(const std::string& oldName, const std::string& newName)
{
    return RenameFileForce(oldName, newName);
}

bool IsFileWritable(const std::string& fileName)
{
    int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

namespace {
std::string ErrnoText()
{
    return std::strerror(errno);
}
}  // namespace

bool ReplaceFileWithBackup(const std::string& fileName, const std::string& newFile, std::string& error)
{
    struct stat st{};
    const bool existed = ::stat(fileName.c_str(), &st) == 0;
    if (existed) {
        ::chmod(newFile.c_str(), st.st_mode & 07777);  // keep the file's permissions; not worth failing for
        // The backup is a copy: the file itself stays in place until the new one replaces it.
        const std::string bak = fileName + ".bak";
        const std::string bakTmp = bak + ".tmp";
        std::error_code ec;
        if (FileStepFails(TFileStep::Write, bakTmp))
            ec = std::make_error_code(std::errc::io_error);
        else
            std::filesystem::copy_file(fileName, bakTmp, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec || !RenameFileForce(bakTmp, bak)) {
            error = "cannot keep its old content as \"" + bak + "\". " + (ec ? ec.message() : ErrnoText());
            DeleteFileForce(bakTmp);
            DeleteFileForce(newFile);
            return false;
        }
    }
    if (!RenameFileForce(newFile, fileName)) {
        error = "cannot move \"" + newFile + "\" into its place. " + ErrnoText();
        DeleteFileForce(newFile);
        return false;
    }
    return true;
}

bool WriteFileWithBackup(const std::string& fileName, std::string_view bytes, std::string& error)
{
    const std::string tmp = fileName + ".tmp";
    const int fd = FileStepFails(TFileStep::Open, tmp) ? -1
                   : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create \"" + tmp + "\". " + ErrnoText();
        return false;
    }
    // An injected write failure comes after half the bytes, as a full disk's would.
    const size_t stop = FileStepFails(TFileStep::Write, tmp) ? bytes.size() / 2 : bytes.size();
    int failure = 0;
    for (size_t done = 0; !failure && done < stop;) {
        const ssize_t n = ::write(fd, bytes.data() + done, stop - done);
        if (n >= 0)
            done += static_cast<size_t>(n);
        else if (errno != EINTR)
            failure = errno;
    }
    if (!failure && stop < bytes.size())
        failure = EIO;
    if (!failure && (FileStepFails(TFileStep::Flush, tmp) || ::fsync(fd) != 0))
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (failure) {
        error = "cannot write \"" + tmp + "\". " + std::strerror(failure);
        DeleteFileForce(tmp);
        return false;
    }
    return ReplaceFileWithBackup(fileName, tmp, error);
}

bool ReadWholeFile(const std::string& fileName, std::string& bytes, std::string& error)
{
    std::FILE* f = FileStepFails(TFileStep::Open, fileName) ? nullptr : std::fopen(fileName.c_str(), "rb");
    if (!f) {
        error = "Cannot open file \"" + fileName + "\". " + ErrnoText();
        return false;
    }
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "Cannot read file \"" + fileName + "\".";
        return false;
    }
    return true;
}

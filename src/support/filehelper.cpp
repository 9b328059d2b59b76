#include "support/filehelper.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp1251.h"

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
    if (::lstat(oldName.c_str(), &st) != 0)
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

/*
 * Thin file helpers: renaming over an existing file goes through RenameFileForce, and writability
 * is tested by opening the file read-write and closing it at once.
 */
#include "support/filehelper.h"

#include <fcntl.h>
#include <unistd.h>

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

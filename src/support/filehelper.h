// Deleting and renaming files that may be read-only, as every ".bak" copy and
// the parameter-set file's replacement need, and the one safe way of replacing
// a file (platform/safeFile.h). Failures are results, never errors.
#pragma once

#include <string>

#include "platform/safeFile.h"

bool RenameFileOver(const std::string& oldName, const std::string& newName);

// True when the file can be opened for reading and writing.
bool IsFileWritable(const std::string& fileName);

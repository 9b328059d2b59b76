// Deleting and renaming files that may be read-only, as every ".bak" copy and
// the parameter-set file's replacement need. Failures are results, never errors.
#pragma once

#include <string>

// True when no file has that name; otherwise makes it writable by its owner
// when it is not, then deletes it. False when either step fails.
bool DeleteFileForce(const std::string& fileName);

// Moves oldName to newName, replacing an existing (even read-only) newName.
// True at once, doing nothing, when both names are the same file: byte-equal
// names, or names differing only in letter case that reach the same existing
// file (as on a case-insensitive file system). Elsewhere names differing in
// case are different files.
bool RenameFileForce(const std::string& oldName, const std::string& newName);
bool RenameFileOver(const std::string& oldName, const std::string& newName);

// True when the file can be opened for reading and writing.
bool IsFileWritable(const std::string& fileName);

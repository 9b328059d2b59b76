// Files that cannot be opened, read or written, and the one rule for telling
// a name that leads to no file from a system that would not say.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A file that cannot be opened, read or written.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a failed look at a path (stat, open, a folder's listing) says that
// nothing is there: no such name, a file where a folder should be, links that
// lead round, a name longer than any file's. Any other failure (no descriptor
// left, no permission, a read error) tells nothing of what the folder holds.
bool NamesNothing(int errorNumber);

// The message of a file (or folder) that could not be opened, with the
// system's reason for `errorNumber`.
std::string OpenFailureText(std::string_view path, int errorNumber);
// Raises EFileError with that message.
[[noreturn]] void RaiseOpenFailure(std::string_view path, int errorNumber);
// Raises EFileError: a file that was opened could not be read.
[[noreturn]] void RaiseReadFailure(std::string_view path);

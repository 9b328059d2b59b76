// Deleting and renaming files that may be read-only, as every ".bak" copy and
// the parameter-set file's replacement need. Failures are results, never errors.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// Replaces a file's content so that its name holds the old content or the new
// one, whole, at every moment: the bytes go to "<file>.tmp" beside it (synced,
// with the old file's permissions), the old file is copied to "<file>.bak",
// then the temporary file is renamed over the file. False with `error` set
// when a step fails; the old file is then as it was and no temporary file stays.
bool WriteFileWithBackup(const std::string& fileName, std::string_view bytes, std::string& error);
// The same with a new content already written to `newFile` (beside the target).
bool ReplaceFileWithBackup(const std::string& fileName, const std::string& newFile, std::string& error);

// The whole file; false with `error` set when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& bytes, std::string& error);

// --- fault injection for tests ---------------------------------------------
// The steps of writing a file. Tests make one of them fail to show that a
// failure anywhere leaves the old file and its ".bak" whole; the program sets no hook.
enum class TFileStep { Open, Write, Flush, Rename };
// Asked before each step by the functions above and by TStringFile with the
// file the step acts on (for a rename, the target); true makes the step fail
// as if the system had refused it.
using TFileFaultHook = std::function<bool(TFileStep step, const std::string& fileName)>;
void SetFileFaultHook(TFileFaultHook hook);
// True, with errno set to EIO, when the hook fails this step.
bool FileStepFails(TFileStep step, const std::string& fileName);

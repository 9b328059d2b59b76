// The one way this program replaces a file on disk: the new bytes go to an
// exclusively created "<file>.tmp" beside the real file, are flushed to disk,
// optionally the old content is copied (and flushed) to "<file>.bak.tmp", then
// the temporary file is renamed over the file, the copy over "<file>.bak", and
// the folder is synced. A name that
// is a symbolic link is followed: the file it leads to is replaced in place and
// the link stays as it is. Failures are results with a message, never errors.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

// True when no file has that name; otherwise deletes it (a symbolic link
// itself, never what it leads to). The file's mode is never changed: a file
// that cannot be deleted stays exactly as it was. False when deleting fails.
bool DeleteFileForce(const std::string& fileName);

// Moves oldName to newName, replacing an existing (even read-only) newName.
// True at once, doing nothing, when both names are the same file: byte-equal
// names, or names differing only in letter case that reach the same existing
// file (as on a case-insensitive file system). Elsewhere names differing in
// case are different files.
bool RenameFileForce(const std::string& oldName, const std::string& newName);

// The file a name stands for: the name itself, or, when it is a symbolic link,
// the end of its chain of links (which need not exist yet).
std::string ResolveFileLink(const std::string& fileName);

// Replaces the content of the file that fileName stands for with bytes, as
// described above; with keepBackup, an existing file's old content is kept as
// "<file>.bak" first. A new file gets the permissions of the old one, or the
// usual ones for a new file. False with `error` set (in Russian, with the
// system's own reason) when a step fails; the file and its ".bak" are then as
// they were and no temporary file stays.
bool SafeWriteFile(const std::string& fileName, std::string_view bytes, bool keepBackup, std::string& error);

// A save killed between its two renames leaves the file with its new content
// and its old one in "<file>.bak.tmp", the only copy of it. This finishes that
// step for the file that fileName stands for: the leftover becomes "<file>.bak"
// when there is none, else it goes. A leftover beside "<file>.tmp" is a copy
// the kill may have cut short, the file itself still whole: it goes too.
// SafeWriteFile does this first when it keeps a ".bak", and
// SafeWriteChangedFile for a file it leaves as it was. A step that fails
// leaves the leftover for the next save, nothing lost.
void FinishInterruptedSave(const std::string& fileName);

// SafeWriteFile keeping a ".bak", unless `onDisk` (the file's content as read,
// nullptr when there is none) is `bytes` already: a file the changes leave as
// it was is not written again, and a save of it killed halfway is finished.
bool SafeWriteChangedFile(const std::string& fileName, std::string_view bytes, const std::string* onDisk,
                          std::string& error);

// The whole file; false with `error` set when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& bytes, std::string& error);

// --- fault injection for tests ---------------------------------------------
// The steps of writing a file. Tests make one of them fail to show that a
// failure anywhere leaves the old file and its ".bak" whole; the program sets no hook.
enum class TFileStep { Open, Write, Flush, Rename };
// Asked before each step by the functions above and by the line file writer
// with the file the step acts on (for a rename, the target); true makes the
// step fail as if the system had refused it, with the error number given.
// A failed write has written half of its bytes, as a full disk's would.
using TFileFaultHook = std::function<bool(TFileStep step, const std::string& fileName)>;
void SetFileFaultHook(TFileFaultHook hook, int errorNumber = EIO);
// True, with errno set to the hook's error number, when the hook fails this step.
bool FileStepFails(TFileStep step, const std::string& fileName);

// The failures of a save that goes on past every file it cannot write: each
// one is kept, and all of them are raised together once the rest is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Makes `bytes` the file's whole content through the safe write, its old
// content kept as the ".bak" copy when `keepBackup`. Raises EFileError
// naming the file and the cause when that fails, the file then as it was.
void SaveWholeFile(const std::string& fileName, std::string_view bytes, bool keepBackup);
// The same through SafeWriteChangedFile: not written when `onDisk` (its
// content as read, nullptr when there is none) is `bytes` already.
void SaveChangedFile(const std::string& fileName, std::string_view bytes, const std::string* onDisk);
// The same for one of the program's own files (WriteSettingsFile): one that
// could not be read is not written over.
void SaveSettingsFile(const std::string& fileName, std::string_view bytes);

class TSaveErrors {
public:
    // Runs one file's save. An EFileError, or memory running out, is kept
    // instead of ending the whole save; fileName (empty when not known) names
    // the file that memory ran out for. False when it failed.
    bool Try(const std::string& fileName, const std::function<void()>& save);
    void Add(std::string message) { m_messages.push_back(std::move(message)); }
    // Raises one EFileError with every kept message, one a line, when any was kept.
    void RaiseAny() const;

private:
    std::vector<std::string> m_messages;
};

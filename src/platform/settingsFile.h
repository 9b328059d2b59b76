// The program's own files (the INI file, the parameter sets, the debug
// switches, grid layouts, the formula history) as they are read and written.
// A file that is not there is a first start. One that is there but could not
// be read is listed with the reason until a read of it succeeds: the program
// tells it once, and nothing writes over it what was not read from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the whole file into `bytes`. True when it was read, and when nothing
// is there (no bytes then). False, with no bytes, when it is there but could
// not be read: the file is then listed as unread.
bool ReadSettingsFile(const std::string& fileName, std::string& bytes);

// Whether the file is listed as unread.
bool SettingsFileUnread(const std::string& fileName);

// Replaces the file (SafeWriteFile, no ".bak"). False with `error` set when
// that fails, or when the file is listed as unread: it is then left as it is.
bool WriteSettingsFile(const std::string& fileName, std::string_view bytes, std::string& error);

// The messages (in UTF-8, naming the file and the system's reason) of the
// files listed as unread that no one has taken yet, in the order they were
// found; each is handed out once while its file stays unread.
std::vector<std::string> TakeUntoldUnreadSettingsFiles();

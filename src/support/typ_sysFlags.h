// TSystemFlags: debugging switches read once at start-up from "debug_log.ini"
// beside the program (section "Settings"); the file is never written.
#pragma once

#include <string>

class TSystemFlags {
public:
    // Every flag off; the log goes to LogFileName in the user's state folder.
    TSystemFlags();

    // Reads debug_log.ini beside the program; a missing file keeps the
    // defaults, and so does one that cannot be read (the main window tells it).
    void Load();
    void Load(const std::string& FileName);
    // The settings are never written back.
    void StoreErrLogSettings() {}

    bool IsLogEnabled() const { return logEnabled; }
    const std::string& GetLogPath() const { return logPath; }
    const std::string& GetLogFileName() const { return LogFileName; }

    bool logEnabled = false;
    bool logCodesite = false;
    bool logPassedAsserts = false;
    bool logToDebugStr = false;
    bool ExceptionAssert = false;
    bool LogMemoryUsage = false;
    bool logGDI = false;
    bool logDiskSpace = false;
    bool logTasks = false;
    bool logElapsed = false;
    std::string logPath;
    std::string LogFileName = "error.log";
};

// The process's settings, made and loaded on first use.
TSystemFlags& SystemFlags();
// At exit: stores (nothing) and frees the settings.
void FreeSystemFlags();

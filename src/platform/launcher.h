// Starting another program or opening a file with the desktop's default
// program. Everything goes through one replaceable launcher, so that tests
// record the request instead of starting anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ILauncher {
public:
    virtual ~ILauncher() = default;
    // Starts `program` detached, each argument passed as it stands (no shell
    // reads them). False when the program could not be started.
    virtual bool StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments) = 0;
    // Opens the file with the desktop's default program for it. The desktop's
    // opener runs on its own; whenDone (when given) learns from its exit status,
    // once it has ended, whether a program took the file. The caller's window
    // goes on meanwhile, so whenDone must check that what it touches still lives.
    using TOpenDone = std::function<void(bool opened)>;
    virtual void OpenWithDefaultProgram(const std::string& fileName, TOpenDone whenDone) = 0;
};

// The launcher in force: the real one unless a LauncherOverride is alive.
ILauncher& Launcher();

// Puts `launcher` in force for its own lifetime, then restores the one before.
class LauncherOverride {
public:
    explicit LauncherOverride(ILauncher& launcher);
    ~LauncherOverride();
    LauncherOverride(const LauncherOverride&) = delete;
    LauncherOverride& operator=(const LauncherOverride&) = delete;

private:
    ILauncher* m_saved;
};

// A launcher that starts nothing: it keeps each request and answers with the
// results set beforehand, an opened file's at once.
class RecordingLauncher : public ILauncher {
public:
    struct Request {
        // Empty for a file opened with its default program.
        std::string Program;
        // The arguments, or the one file opened with its default program.
        std::vector<std::string> Arguments;
    };

    bool StartProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override;
    void OpenWithDefaultProgram(const std::string& fileName, TOpenDone whenDone) override;

    std::vector<Request> Requests;
    bool StartResult = true;
    bool OpenResult = true;
};

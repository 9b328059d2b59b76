// Starting another program or opening a file with the desktop's default
// program. Everything goes through one replaceable launcher, so that tests
// record the request instead of starting anything.
#pragma once

#include "platform/replaceable.h"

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

// The launcher in force: the desktop's unless a LauncherOverride is alive.
template <>
ILauncher& TReplaceable<ILauncher>::Real();
inline ILauncher& Launcher()
{
    return TReplaceable<ILauncher>::Current();
}
using LauncherOverride = TReplaceable<ILauncher>::Override;

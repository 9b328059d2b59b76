// The folder "beside the program": where the program keeps its own files (INI,
// parameter sets, debug settings, the spare icon sheet). That is the user's
// configuration folder "<config home>/Brenk/<product>/", so the files outlive
// the program's build folder, unless a file of that name already lies beside
// the executable (a portable copy), which is then used in place. Tests point
// everything at a folder of their own (ProgramPlaceOverride).
#pragma once

#include "platform/replaceable.h"

#include <string>
#include <utility>

// The user's configuration folder for the program with a trailing "/"
// ($XDG_CONFIG_HOME or ~/.config, then "Brenk/<product>/"), created when
// missing; the place's own folder when it has one.
std::string BesideProgramFolder();

// Full path of a file beside the program: the executable's folder when the
// file exists there, else the user's configuration folder.
std::string BesideProgramFile(const std::string& name);
// The same for the program file `exePath`.
std::string BesideProgramFileOf(const std::string& exePath, const std::string& name);

// The user's configuration folder of the program file `exePath`, not created.
std::string UserConfigFolderOf(const std::string& exePath);

// The user's state folder for the program with a trailing "/" ($XDG_STATE_HOME
// or ~/.local/state, then "Brenk/<product>/"), not created: where logs go.
// The place's own folder when it has one.
std::string UserStateFolder();

// Path of the running executable ("" when it cannot be told).
std::string ProgramFilePath();

// Where the program file lies and where the program keeps its own files.
class IProgramPlace {
public:
    virtual ~IProgramPlace() = default;
    // Path of the running executable ("" when it cannot be told).
    virtual std::string ProgramFile() const = 0;
    // The one folder that takes the program's own files, settings and logs
    // alike, in place of the user's folders; "" for the user's folders.
    virtual std::string OwnFolder() const = 0;
};

// The place in force: the running program's, with the user's folders, unless
// a ProgramPlaceOverride is alive.
template <>
IProgramPlace& TReplaceable<IProgramPlace>::Real();
using ProgramPlaceOverride = TReplaceable<IProgramPlace>::Override;

// A place given in full, for test programs and tools that must leave the
// user's settings alone: everything in `ownFolder` ("" for the user's
// folders), the program file `programFile` ("" for the running one).
class TGivenProgramPlace : public IProgramPlace {
public:
    explicit TGivenProgramPlace(std::string ownFolder, std::string programFile = {})
        : m_ownFolder(std::move(ownFolder)), m_programFile(std::move(programFile))
    {
    }
    std::string ProgramFile() const override;
    std::string OwnFolder() const override { return m_ownFolder; }

private:
    std::string m_ownFolder;
    std::string m_programFile;
};

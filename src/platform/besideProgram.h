// The folder "beside the program": where the program keeps its own files (INI,
// parameter sets, debug settings, the spare icon sheet). That is the user's
// configuration folder "<config home>/Brenk/<product>/", so the files outlive
// the program's build folder, unless a file of that name already lies beside
// the executable (a portable copy), which is then used in place. Tests point
// everything at a folder of their own.
#pragma once

#include <string>

// The user's configuration folder for the program with a trailing "/"
// ($XDG_CONFIG_HOME or ~/.config, then "Brenk/<product>/"), created when
// missing; the override when one is set.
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
// The override when one is set.
std::string UserStateFolder();

// Path of the running executable ("" when it cannot be told).
std::string ProgramFilePath();

// Makes BesideProgramFolder(), BesideProgramFile() and UserStateFolder()
// answer `folder`; an empty text removes the override.
void SetBesideProgramFolderOverride(const std::string& folder);
// Makes ProgramFilePath() answer `path` (a stand-in program file for tests);
// an empty text removes the override.
void SetProgramFilePathOverride(const std::string& path);

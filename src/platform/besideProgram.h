// The folder "beside the program": where the program keeps its own files
// (INI, parameter sets, the spare icon sheet). Tests point it elsewhere.
#pragma once

#include <string>

// The folder with a trailing "/": the executable's folder when it is writable,
// else the user's configuration folder (created on first use).
std::string BesideProgramFolder();

// Full path of a file beside the program.
std::string BesideProgramFile(const std::string& name);

// Path of the running executable ("" when it cannot be told).
std::string ProgramFilePath();

// Makes BesideProgramFolder() answer `folder`; an empty text removes the override.
void SetBesideProgramFolderOverride(const std::string& folder);

#pragma once

#include <filesystem>
#include <string>

namespace orbisk {

// "Beside the program": the executable's folder unless set otherwise
// (tests point it at a fixture folder).
std::filesystem::path ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);

// The executable's folder, wherever the program folder has been set: where
// the build puts the modules a program loads.
std::filesystem::path ExecutableFolder();

// Where the program may write files that the program folder holds as shipped
// (the program sets its per-user data folder here); the program folder
// until set.
std::filesystem::path UserDataFolder();
void SetUserDataFolder(const std::filesystem::path& folder);

// The name the program shows as the title of its questions: the executable's
// file name unless the program sets the name it goes by.
std::string ProgramName();
void SetProgramName(const std::string& name);

} // namespace orbisk

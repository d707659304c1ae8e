#pragma once

#include <filesystem>

namespace orbisk {

// "Beside the program": the executable's folder unless set otherwise
// (tests point it at a fixture folder).
std::filesystem::path ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);

} // namespace orbisk

#pragma once

#include <filesystem>

namespace brascot {

// Turns the temperature warnings of a template off: the value after its
// "TemperatureWarnings" key (a tab or blanks between them) becomes 0, and
// every other byte, line ends included, stays as it was. False when the file
// could not be read or written, or holds no such key: the template still warns.
bool TurnTemperatureWarningsOffInFile(const std::filesystem::path& file);

} // namespace brascot

#pragma once

#include <filesystem>
#include <string>

namespace orbisk::test {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

} // namespace orbisk::test

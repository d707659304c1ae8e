#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk::test {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The fields of a comma-separated line, in order, unquoted.
std::vector<std::string> CommaFields(const std::string& line);

// A folder of its own under the system's temporary folder, removed with all
// it holds when the object goes.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

} // namespace orbisk::test

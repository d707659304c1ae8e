#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orbisk::test {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The file's lines without their ends; none when it cannot be read.
std::vector<std::string> FileLines(const std::filesystem::path& path);

// The path in the folder of every file under it.
std::set<std::string> FolderFiles(const std::filesystem::path& folder);

// Every file under a folder with its bytes, by its path in the folder.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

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

/*
 * Reads files and folders into plain values a test can compare, and keeps a temporary folder for
 * an object's life. FolderContents takes its names from FolderFiles and its bytes from
 * ReadFileBytes, which FileLines splits too.
 */
#include "testing/test_files.h"

#include "platform/csv_fields.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace orbisk::test {

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFileBytes(path));
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::set<std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::set<std::string> files;
    // Subfolders are walked but not listed themselves, so an empty one leaves no trace.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(std::filesystem::relative(entry.path(), folder).generic_string());
    return files;
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const std::string& file : FolderFiles(folder))
        contents[file] = ReadFileBytes(folder / file);
    return contents;
}

std::vector<std::string> CommaFields(const std::string& line)
{
    return SplitCsvLine(line);
}

ScratchFolder::ScratchFolder(const std::string& prefix)
    : m_Path(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid())))
{
    // An ended process with the same id may have left this folder. A second object with the same
    // prefix in one process empties the first one's.
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

ScratchFolder::~ScratchFolder()
{
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

} // namespace orbisk::test

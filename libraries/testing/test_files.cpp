/*
 * Small helpers for tests that read files back, split lines and need a temporary folder.
 */
#include "testing/test_files.h"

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

// Empty fields between commas are kept, so "a,,b" gives three; an empty line gives none.
std::vector<std::string> CommaFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    return fields;
}

// The process id keeps test programs running at once apart; within one process each prefix must be
// used by one live object only, as a second would empty the same folder.
ScratchFolder::ScratchFolder(const std::string& prefix)
    : m_Path(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid())))
{
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

ScratchFolder::~ScratchFolder()
{
    // Passing an error code keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

} // namespace orbisk::test

#include "testing/test_files.h"

#include <fstream>
#include <sstream>

namespace orbisk::test {

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace orbisk::test

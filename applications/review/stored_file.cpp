/*
 * Tries the write first and makes a folder only when that fails for want of one, so an ordinary
 * save does no folder work.
 */
#include "review/stored_file.h"

#include <cerrno>

namespace review {

bool WriteStoredFile(const std::filesystem::path& path, std::string_view bytes, MissingFolders missing,
                     const orbisk::FileWriteFunction& write)
{
    int error = 0;
    if (orbisk::WriteWholeFile(path, bytes, write, &error))
        return true;
    const std::filesystem::path folder = path.parent_path();
    // A bare file name has no folder to make.
    if (error != ENOENT || folder.empty())
        return false;
    std::error_code made;
    if (missing == MissingFolders::All)
        std::filesystem::create_directories(folder, made);
    else
        std::filesystem::create_directory(folder, made);
    return !made && orbisk::WriteWholeFile(path, bytes, write);
}

} // namespace review

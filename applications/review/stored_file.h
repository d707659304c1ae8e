#pragma once

#include "platform/output_file.h"

#include <filesystem>
#include <string_view>

namespace review {

// How much of a stored file's missing folder its writer makes.
enum class MissingFolders
{
    Last, // the file's own folder only: its parent must be there
    All,
};

// Writes `bytes` as the whole file `path` (orbisk::WriteWholeFile: an earlier
// file stays as it was unless the new one is complete). When the file's
// folder is missing it is made as `missing` says and the write tried once
// more. False when the file was not written.
bool WriteStoredFile(const std::filesystem::path& path, std::string_view bytes, MissingFolders missing,
                     const orbisk::FileWriteFunction& write = {});

} // namespace review

#pragma once

#include <filesystem>
#include <string>

// Libraries that pull in many others of their own (OpenCV's codecs, Aravis)
// are modules beside the programs, opened when first needed, so that no
// program pays for loading them at its start.

namespace orbisk {

// What opening a module gave: the address of its entry function, or why there
// is none (the loader's reason, naming the file or the entry).
struct ModuleEntry
{
    void* function = nullptr;
    std::string error;
};

// Opens the module at `path` and finds its exported function `entry`. A module
// once opened with its entry found is never unloaded.
ModuleEntry LoadModuleEntry(const std::filesystem::path& path, const char* entry);

} // namespace orbisk

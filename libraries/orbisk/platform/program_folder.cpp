#include "platform/program_folder.h"

#include <mutex>
#include <system_error>

namespace orbisk {

namespace {
std::mutex g_Mutex;
std::filesystem::path g_Override;
} // namespace

std::filesystem::path ProgramFolder()
{
    {
        std::lock_guard lock(g_Mutex);
        if (!g_Override.empty())
            return g_Override;
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path(error);
    return exe.parent_path();
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_Mutex);
    g_Override = folder;
}

} // namespace orbisk

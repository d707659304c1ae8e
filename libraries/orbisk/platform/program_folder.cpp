/*
 * Answers where the program lives and what it is called, from values set for the whole process or
 * else from the link /proc/self/exe. One mutex guards all the overrides, and an empty one counts
 * as not set, so setting an empty value restores the fallback.
 */
#include "platform/program_folder.h"

#include <mutex>
#include <system_error>

namespace orbisk {

namespace {
std::mutex g_Mutex;
std::filesystem::path g_Override;
std::filesystem::path g_UserData;
std::string g_Name;
} // namespace

std::filesystem::path ProgramFolder()
{
    {
        std::lock_guard lock(g_Mutex);
        if (!g_Override.empty())
            return g_Override;
    }
    return ExecutableFolder();
}

std::filesystem::path ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current directory stands in.
    if (error)
        return std::filesystem::current_path(error);
    return exe.parent_path();
}

std::string ProgramName()
{
    {
        std::lock_guard lock(g_Mutex);
        if (!g_Name.empty())
            return g_Name;
    }
    std::error_code error;
    // A failed read gives an empty path, and so an empty name rather than an exception.
    return std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
}

void SetProgramName(const std::string& name)
{
    std::lock_guard lock(g_Mutex);
    g_Name = name;
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_Mutex);
    g_Override = folder;
}

std::filesystem::path UserDataFolder()
{
    {
        std::lock_guard lock(g_Mutex);
        if (!g_UserData.empty())
            return g_UserData;
    }
    // The lock is already released here: ProgramFolder takes the same mutex, which one thread
    // cannot lock twice.
    return ProgramFolder();
}

void SetUserDataFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_Mutex);
    g_UserData = folder;
}

} // namespace orbisk

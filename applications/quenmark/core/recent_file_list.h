#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk {
class SettingsStore;
}

namespace quenmark {

// The most recently opened files, newest first, kept in the profile's section
// "Recent File List" as "File1" .. "FileN".
class RecentFileList
{
public:
    RecentFileList(orbisk::SettingsStore& profile, size_t size);

    const std::vector<std::filesystem::path>& Files() const { return m_Files; }
    // To the top; an entry of the same file moves there, the oldest drops off.
    void Add(const std::filesystem::path& file);
    void Remove(size_t index);

private:
    void Save() const;

    orbisk::SettingsStore& m_Profile;
    size_t m_Size;
    std::vector<std::filesystem::path> m_Files;
};

} // namespace quenmark

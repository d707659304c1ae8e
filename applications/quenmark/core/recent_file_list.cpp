/*
 * Keeps a bounded, newest-first list of paths in memory and mirrors it into numbered keys of a
 * settings store. The constructor reads the keys once; from then on the list in memory leads, and
 * Add and Remove each rewrite the whole key range.
 */
#include "quenmark/core/recent_file_list.h"

#include "platform/settings_store.h"

#include <algorithm>

namespace quenmark {

namespace {

constexpr const char* kSection = "Recent File List";

std::string Key(size_t index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

RecentFileList::RecentFileList(orbisk::SettingsStore& profile, size_t size) : m_Profile(profile), m_Size(size)
{
    for (size_t i = 0; i < m_Size; ++i) {
        const std::string file = m_Profile.GetString(kSection, Key(i), "");
        // Empty slots are skipped, so entries behind a gap close up.
        if (!file.empty())
            m_Files.emplace_back(file);
    }
}

void RecentFileList::Add(const std::filesystem::path& file)
{
    // Normalising works on the text alone: a/./b and a/b become one entry.
    const std::filesystem::path entry = file.lexically_normal();
    m_Files.erase(std::remove(m_Files.begin(), m_Files.end(), entry), m_Files.end());
    m_Files.insert(m_Files.begin(), entry);
    if (m_Files.size() > m_Size)
        m_Files.resize(m_Size);
    Save();
}

void RecentFileList::Remove(size_t index)
{
    if (index >= m_Files.size())
        return;
    m_Files.erase(m_Files.begin() + static_cast<std::ptrdiff_t>(index));
    Save();
}

void RecentFileList::Save() const
{
    // Covers every slot, not just the filled ones, so that keys behind a shortened list do not
    // come back at the next load.
    for (size_t i = 0; i < m_Size; ++i) {
        if (i < m_Files.size())
            m_Profile.SetString(kSection, Key(i), m_Files[i].string());
        else
            m_Profile.Remove(kSection, Key(i));
    }
}

} // namespace quenmark

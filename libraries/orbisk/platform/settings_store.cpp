/*
 * Builds typed number access on top of a store's string operations, and gives the in-memory store
 * behind them. Numbers pass through text in both directions, so a store has to implement only the
 * four string operations. The in-memory one guards its map with a mutex taken anew in each call.
 */
#include "platform/settings_store.h"

#include "platform/number_text.h"

namespace orbisk {

int SettingsStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    // Starts as the default, which is what an absent key returns.
    int value = defaultValue;
    if (Contains(section, key))
        ParseInt(GetString(section, key, ""), value);
    return value;
}

void SettingsStore::SetInt(const std::string& section, const std::string& key, int value)
{
    SetString(section, key, FormatInt(value));
}

double SettingsStore::GetDouble(const std::string& section, const std::string& key, double defaultValue) const
{
    double value = defaultValue;
    if (Contains(section, key))
        ParseDouble(GetString(section, key, ""), value);
    return value;
}

void SettingsStore::SetDouble(const std::string& section, const std::string& key, double value)
{
    // 17 significant digits bring any double back exactly; 0.1 is kept as 0.10000000000000001.
    SetString(section, key, FormatGeneral(value, 17));
}

bool InMemorySettingsStore::Contains(const std::string& section, const std::string& key) const
{
    std::lock_guard lock(m_Mutex);
    return m_Values.count({section, key}) != 0;
}

std::string InMemorySettingsStore::GetString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) const
{
    std::lock_guard lock(m_Mutex);
    const auto it = m_Values.find({section, key});
    // Returned by value: the copy is made while the lock is held, so a later SetString can't
    // change it.
    return it == m_Values.end() ? defaultValue : it->second;
}

void InMemorySettingsStore::SetString(const std::string& section, const std::string& key,
                                      const std::string& value)
{
    std::lock_guard lock(m_Mutex);
    // Adds the key or overwrites its earlier value.
    m_Values[{section, key}] = value;
}

void InMemorySettingsStore::Remove(const std::string& section, const std::string& key)
{
    std::lock_guard lock(m_Mutex);
    // Erasing an absent key does nothing.
    m_Values.erase({section, key});
}

} // namespace orbisk

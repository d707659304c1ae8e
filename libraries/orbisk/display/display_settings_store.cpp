/*
 * Reads and writes 32-bit values in one fixed section of a settings store. The process-wide store
 * pointer is guarded by a mutex, and a default-constructed object copies that pointer once, so
 * installing another store reaches only objects made afterwards.
 */
#include "display/display_settings_store.h"

#include <mutex>

namespace orbisk {
namespace {

constexpr const char* kSection = "DisplaySettings";

std::mutex g_SharedMutex;

std::shared_ptr<SettingsStore>& Shared()
{
    // Built on first use, so static initialization order does not matter; callers hold
    // g_SharedMutex while they use the returned reference.
    static std::shared_ptr<SettingsStore> store = std::make_shared<InMemorySettingsStore>();
    return store;
}

} // namespace

DisplaySettingsStore::DisplaySettingsStore() : m_Store(SharedStore()) {}

DisplaySettingsStore::DisplaySettingsStore(std::shared_ptr<SettingsStore> store) : m_Store(std::move(store))
{
}

int32_t DisplaySettingsStore::ReadValue(const std::string& name, int32_t defaultValue) const
{
    return m_Store->GetInt(kSection, name, defaultValue);
}

bool DisplaySettingsStore::WriteValue(const std::string& name, int32_t value)
{
    m_Store->SetInt(kSection, name, value);
    return true;
}

void DisplaySettingsStore::InstallSharedStore(std::shared_ptr<SettingsStore> store)
{
    std::lock_guard lock(g_SharedMutex);
    Shared() = std::move(store);
}

std::shared_ptr<SettingsStore> DisplaySettingsStore::SharedStore()
{
    std::lock_guard lock(g_SharedMutex);
    return Shared();
}

} // namespace orbisk

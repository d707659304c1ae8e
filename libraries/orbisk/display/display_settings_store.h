#pragma once

#include "platform/settings_store.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orbisk {

// The single 32-bit values both programs share ("ResizeRectColor",
// "ShowStrainControlMsg", "LastMaintenanceDay"), in the "DisplaySettings"
// section of the shared store.
class DisplaySettingsStore
{
public:
    // On the shared store.
    DisplaySettingsStore();
    explicit DisplaySettingsStore(std::shared_ptr<SettingsStore> store);

    int32_t ReadValue(const std::string& name, int32_t defaultValue) const;
    bool WriteValue(const std::string& name, int32_t value);

    // The programs install their shared store at start; until then (tests,
    // headless runs) the values live in memory for the process.
    static void InstallSharedStore(std::shared_ptr<SettingsStore> store);
    static std::shared_ptr<SettingsStore> SharedStore();

private:
    std::shared_ptr<SettingsStore> m_Store;
};

} // namespace orbisk

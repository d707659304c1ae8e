#pragma once

#include "platform/settings_store.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <mutex>

namespace orbisk {

// The profile in QSettings: one group per section. The organisation and
// application names are the profile keys the programs have always used.
class QtSettingsStore final : public SettingsStore
{
public:
    QtSettingsStore(const QString& organisation, const QString& application);
    // A store in an INI file of its own (tests, portable set-ups).
    explicit QtSettingsStore(const QString& iniFile);

    // The store both programs share; its "DisplaySettings" section holds the
    // display's single values.
    static std::unique_ptr<QtSettingsStore> Shared();

    bool Contains(const std::string& section, const std::string& key) const override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override;
    void SetString(const std::string& section, const std::string& key, const std::string& value) override;
    void Remove(const std::string& section, const std::string& key) override;

    // Writes pending changes to their file now.
    void Sync();

private:
    // One QSettings object may not be used from two threads at once.
    mutable std::mutex m_Mutex;
    std::unique_ptr<QSettings> m_Settings;
};

} // namespace orbisk

/*
 * Keeps string settings in a QSettings object, either the platform's store or an INI file. Each
 * access joins section and key into one path and holds the instance's mutex while it uses the
 * QSettings object.
 */
#include "orbisk-qt/qt_settings_store.h"

namespace orbisk {
namespace {

// QSettings takes the slash as a group separator: "Settings" and "Last Test" give the entry "Last
// Test" in the group "Settings".
QString Path(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

QtSettingsStore::QtSettingsStore(const QString& organisation, const QString& application)
    : m_Settings(std::make_unique<QSettings>(organisation, application))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : m_Settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

std::unique_ptr<QtSettingsStore> QtSettingsStore::Shared()
{
    // Each call makes a new object with its own mutex; they agree because QSettings objects with
    // equal names refer to the same stored settings.
    return std::make_unique<QtSettingsStore>(QStringLiteral("Haldmere"), QStringLiteral("Torvanel"));
}

bool QtSettingsStore::Contains(const std::string& section, const std::string& key) const
{
    std::lock_guard lock(m_Mutex);
    return m_Settings->contains(Path(section, key));
}

std::string QtSettingsStore::GetString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const
{
    std::lock_guard lock(m_Mutex);
    // A missing entry is an invalid QVariant, so a stored empty string is returned as it is.
    const QVariant value = m_Settings->value(Path(section, key));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

void QtSettingsStore::SetString(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_Mutex);
    m_Settings->setValue(Path(section, key), QString::fromStdString(value));
}

void QtSettingsStore::Remove(const std::string& section, const std::string& key)
{
    std::lock_guard lock(m_Mutex);
    m_Settings->remove(Path(section, key));
}

void QtSettingsStore::Sync()
{
    std::lock_guard lock(m_Mutex);
    m_Settings->sync();
}

} // namespace orbisk

#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace orbisk {

// The user's preferences as sections of named values (the program profile).
// The programs keep them in QSettings; the core and the tests see only this.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual bool Contains(const std::string& section, const std::string& key) const = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual void SetString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& section, const std::string& key) = 0;

    // Numbers are kept as locale-free text.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    void SetInt(const std::string& section, const std::string& key, int value);
    double GetDouble(const std::string& section, const std::string& key, double defaultValue) const;
    void SetDouble(const std::string& section, const std::string& key, double value);
};

// Settings that live only as long as the object: tests and headless runs.
class InMemorySettingsStore final : public SettingsStore
{
public:
    bool Contains(const std::string& section, const std::string& key) const override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override;
    void SetString(const std::string& section, const std::string& key, const std::string& value) override;
    void Remove(const std::string& section, const std::string& key) override;

private:
    mutable std::mutex m_Mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_Values;
};

} // namespace orbisk

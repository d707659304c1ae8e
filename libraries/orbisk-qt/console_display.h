#pragma once

#include "collections/display.h"
#include "orbisk-qt/display_settings_lines.h"

#include <iosfwd>
#include <string>

namespace orbisk {

// The console display. A windowed program here has no console to place, so it
// only keeps its settings line for the files it is read from and written to.
class Console final : public Display
{
public:
    Console() { m_Kind = DisplayConsole; }
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override
    {
        m_Settings.Read(in, id, token, m_SettingsFindings);
        m_Id = id;
    }
    void WriteSettings(std::ostream& out) const override { m_Settings.Write(out); }

    const ConsoleSettings& Settings() const { return m_Settings; }

private:
    ConsoleSettings m_Settings;
};

} // namespace orbisk

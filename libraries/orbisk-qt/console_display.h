#pragma once

#include "orbisk-qt/display_settings_lines.h"

#include <iosfwd>
#include <string>

namespace orbisk {

// The console display. A windowed program here has no console to place, so it
// only keeps its settings line for the files it is read from and written to.
class Console
{
public:
    void ReadSettings(std::istream& in, int32_t id, std::string& token) { m_Settings.Read(in, id, token); }
    void WriteSettings(std::ostream& out) const { m_Settings.Write(out); }
    // Nothing to place; 1.
    int Start() { return 1; }

    const ConsoleSettings& Settings() const { return m_Settings; }

private:
    ConsoleSettings m_Settings;
};

} // namespace orbisk

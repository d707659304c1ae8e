/*
 * Echoes each command line, then answers "tact?" with the temperature or takes the set point from
 * "tset=".
 */
#include "emulators/accessories/tc200_model.h"

#include "platform/number_text.h"

namespace emulators {

void Tc200Model::Receive(std::string_view bytes, ReplySink& out)
{
    m_Lines.Feed(bytes, [&](const std::string& line) {
        m_State.commands.push_back(line);
        // Sent apart from the value, so the emulator counts and faults the two as separate
        // replies.
        out.Send(line + "\r");
        if (line == "tact?") {
            if (!m_State.failValueLine)
                out.Send(orbisk::FormatC("%.1f C\r", m_State.actual));
        } else if (line.rfind("tset=", 0) == 0) {
            orbisk::ParseDouble(line.substr(5), m_State.setPoint);
        }
    });
}

} // namespace emulators

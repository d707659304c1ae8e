/*
 * Answers each complete command line with a displacement, an acknowledgement or an error line,
 * chosen by how the command starts.
 */
#include "emulators/accessories/keyence_model.h"

#include "platform/number_text.h"

namespace emulators {

void KeyenceModel::Receive(std::string_view bytes, ReplySink& out)
{
    m_Lines.Feed(bytes, [&](const std::string& line) {
        // Logged before the silence and baud rate checks, so unanswered commands are recorded too.
        m_State.commands.push_back(line);
        if (m_State.silent || (m_State.answerBaudRate != 0 && m_State.lineBaudRate != m_State.answerBaudRate))
            return;
        // The width of eight counts the sign, so -0.0125 goes out as "M0,-00.0125".
        if (line == "M0")
            out.Send(orbisk::FormatC("M0,%+08.4f\r\n",
                                     m_State.source ? m_State.source() : m_State.displacementMm));
        else if (line.rfind("AW,", 0) == 0)
            out.Send("AW\r\n");
        else if (line.rfind("SR,", 0) == 0)
            out.Send(line + ",+000000000\r\n");
        else
            out.Send("ER," + line.substr(0, 2) + ",02\r\n");
    });
}

} // namespace emulators

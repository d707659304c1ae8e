/*
 * Gathers bytes until a CR and sends the line back with it, however the reads were split.
 */
#include "emulators/core/device_model.h"

namespace emulators {

void LineEchoModel::Receive(std::string_view bytes, ReplySink& out)
{
    for (char c : bytes) {
        m_Line.push_back(c);
        if (c == '\r') {
            out.Send(std::move(m_Line));
            m_Line.clear();
        }
    }
}

} // namespace emulators

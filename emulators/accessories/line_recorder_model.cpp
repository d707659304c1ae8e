/*
 * Keeps the received bytes as one string and splits them only when asked, so a line that arrives
 * in pieces comes back whole.
 */
#include "emulators/accessories/line_recorder_model.h"

#include <sstream>

namespace emulators {

void LineRecorderModel::Receive(std::string_view bytes, ReplySink& /*out*/)
{
    m_Bytes.append(bytes);
    if (m_Echo != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), m_Echo);
        std::fflush(m_Echo);
    }
}

std::vector<std::string> LineRecorderModel::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(m_Bytes);
    std::string line;
    // A last piece without its LF is returned as a line too.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace emulators

#pragma once

#include <string>
#include <string_view>

namespace emulators {

// Gathers received bytes into command lines ended by `terminator`; a CR before
// an LF terminator is dropped. Lines beyond `maxLength` are cut there.
class CommandLines
{
public:
    explicit CommandLines(char terminator, size_t maxLength = 512)
        : m_Terminator(terminator), m_Max(maxLength)
    {
    }

    template <typename OnLine> void Feed(std::string_view bytes, OnLine onLine)
    {
        for (char c : bytes) {
            if (c != m_Terminator) {
                if (m_Line.size() < m_Max)
                    m_Line.push_back(c);
                continue;
            }
            if (m_Terminator == '\n' && !m_Line.empty() && m_Line.back() == '\r')
                m_Line.pop_back();
            std::string line;
            line.swap(m_Line);
            onLine(line);
        }
    }

private:
    char m_Terminator;
    size_t m_Max;
    std::string m_Line;
};

} // namespace emulators

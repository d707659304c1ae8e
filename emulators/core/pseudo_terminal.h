#pragma once

#include <string>

namespace emulators {

// A pseudo-terminal pair in raw mode: the device side holds the master, a
// driver opens the slave path like any serial port. The slave stays open here
// too, so a driver may close and reopen its side without hanging up the pair.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens the pair; `linkPath` (optional) becomes a symbolic link to the slave.
    bool Open(const std::string& linkPath = {});
    // Closes the master: the driver's side sees a hang-up, like a pulled cable.
    void CloseMaster();
    void Close();

    int MasterFd() const { return m_MasterFd; }
    // The baud rate the driver set on its side; 0 when it cannot be read.
    int LineBaudRate() const;
    const std::string& SlavePath() const { return m_SlavePath; }
    // The link when one was asked for, else the slave path.
    const std::string& PortPath() const { return m_LinkPath.empty() ? m_SlavePath : m_LinkPath; }

private:
    int m_MasterFd = -1;
    int m_SlaveFd = -1;
    std::string m_SlavePath;
    std::string m_LinkPath;
};

} // namespace emulators

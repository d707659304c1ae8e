/*
 * Opens a pseudo-terminal pair, puts it in raw mode and optionally gives the slave a fixed name by
 * a symbolic link. Open begins and, on failure, ends with Close, so a failed call leaves no
 * descriptor or path behind. CloseMaster gives up only the descriptors, and Close also removes the
 * link and forgets the paths.
 */
#include "emulators/core/pseudo_terminal.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace emulators {

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

bool PseudoTerminal::Open(const std::string& linkPath)
{
    Close();
    m_MasterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_MasterFd < 0)
        return false;
    char name[128] = {};
    if (::grantpt(m_MasterFd) != 0 || ::unlockpt(m_MasterFd) != 0 ||
        ::ptsname_r(m_MasterFd, name, sizeof name) != 0) {
        Close();
        return false;
    }
    m_SlavePath = name;
    // Besides keeping the pair alive, this descriptor is the one through which raw mode is set
    // before a driver opens the port.
    m_SlaveFd = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (m_SlaveFd < 0 || ::tcgetattr(m_SlaveFd, &tio) != 0) {
        Close();
        return false;
    }
    ::cfmakeraw(&tio);
    if (::tcsetattr(m_SlaveFd, TCSANOW, &tio) != 0) {
        Close();
        return false;
    }
    // symlink fails on a name that exists, so whatever bears it is removed first. The path is
    // stored only after success, so that Close unlinks only a link made here.
    if (!linkPath.empty()) {
        ::unlink(linkPath.c_str());
        if (::symlink(name, linkPath.c_str()) != 0) {
            Close();
            return false;
        }
        m_LinkPath = linkPath;
    }
    return true;
}

// The pair shares one set of line settings, so the master reads the speed the driver set. A speed
// outside the table also gives 0.
int PseudoTerminal::LineBaudRate() const
{
    termios tio{};
    if (m_MasterFd < 0 || ::tcgetattr(m_MasterFd, &tio) != 0)
        return 0;
    static constexpr struct
    {
        speed_t speed;
        int baud;
    } kRates[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},    {B9600, 9600},
                  {B19200, 19200},   {B38400, 38400},   {B57600, 57600},  {B115200, 115200},
                  {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    const speed_t speed = ::cfgetospeed(&tio);
    for (const auto& rate : kRates) {
        if (rate.speed == speed)
            return rate.baud;
    }
    return 0;
}

void PseudoTerminal::CloseMaster()
{
    if (m_MasterFd >= 0)
        ::close(m_MasterFd);
    m_MasterFd = -1;
    // Without our slave side the driver's end alone decides when it closes.
    if (m_SlaveFd >= 0)
        ::close(m_SlaveFd);
    m_SlaveFd = -1;
}

void PseudoTerminal::Close()
{
    CloseMaster();
    if (!m_LinkPath.empty())
        ::unlink(m_LinkPath.c_str());
    m_LinkPath.clear();
    m_SlavePath.clear();
}

} // namespace emulators

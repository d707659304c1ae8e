/*
 * Runs a serial link over a raw, non-blocking terminal. Open checks the name, takes the port for
 * itself and sets the line; after that the sends and reads do their waiting in PollUntil, and
 * received bytes pass through m_Pending, from which the reads take them. Failures end in Failed,
 * which records the fault and, while connecting, makes later waits end at once. BoundWaits can
 * shorten a wait already under way by waking it through an event descriptor. Open resets the fault
 * state, so faults last from one opening to the next.
 */
#include "platform/serial_port.h"

#include "platform/clock.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace orbisk {

namespace {

constexpr int kEndOfFile = -1; // the peer hung up: a read error without a log line
constexpr size_t kReadBlock = 4096;
constexpr int kUntilCapacity = 79;
// A peer in this process held up longer than this past a wait's own time is
// taken as dead all the same: its thread has hung.
constexpr int64_t kMaxPeerDelayMs = 10000;
// A wait already under way when a stop bounds the waits ends within this
// part of the bound (a quarter).
constexpr int kInFlightPart = 4;
// While connecting, a reply that missed a shorter wait is listened for until
// this long after it was asked: a device that answers, but late, is slow
// rather than silent, and a silent one is still given up within it.
constexpr int kLateReplyMs = 2000;

// Only an exact match counts: 14400 is not in the table, so false comes back with `speed`
// untouched, and Open refuses the port.
bool BaudToSpeed(int baud, speed_t& speed)
{
    static constexpr std::array<std::pair<int, speed_t>, 25> kRates{{
        {50, B50},         {75, B75},         {110, B110},         {134, B134},         {150, B150},
        {200, B200},       {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {2000000, B2000000}, {4000000, B4000000},
    }};
    for (const auto& [rate, value] : kRates) {
        if (rate == baud) {
            speed = value;
            return true;
        }
    }
    return false;
}

void LogSilent(const std::string& text)
{
    MessageLog::GetInstance()->Write(text, true);
}

} // namespace

// There is no default label, so a compiler that checks switches over enums can point out a new
// fault without a text.
const char* SerialFaultText(SerialFault fault)
{
    switch (fault) {
    case SerialFault::None:
        return "no fault";
    case SerialFault::Dropped:
        return "the link was lost";
    case SerialFault::Silent:
        return "no answer (the link fell silent)";
    case SerialFault::Garbled:
        return "unreadable replies";
    case SerialFault::Slow:
        return "replies too slow to connect";
    case SerialFault::PortNotNamed:
        return "no port was named or found";
    case SerialFault::PortMissing:
        return "the port is not there (unplugged, or no such port)";
    case SerialFault::PortBusy:
        return "the port is in use by another program";
    case SerialFault::NotSerial:
        return "not a serial device";
    case SerialFault::NoPermission:
        return "no permission to open the port";
    case SerialFault::SetupFailed:
        return "the port could not be set up";
    }
    return "no fault";
}

// Tells faults of opening a port from those of a link in use, such as Dropped or Silent. A new
// fault counts as the latter until it is listed here.
bool IsPortOpenFault(SerialFault fault)
{
    switch (fault) {
    case SerialFault::PortNotNamed:
    case SerialFault::PortMissing:
    case SerialFault::PortBusy:
    case SerialFault::NotSerial:
    case SerialFault::NoPermission:
    case SerialFault::SetupFailed:
        return true;
    default:
        return false;
    }
}

// Open passes the error of whichever step failed: EBUSY comes from opening a terminal in exclusive
// mode, EWOULDBLOCK from a lock that is held, ENOTTY from a device that is no terminal. Anything
// else, such as EINVAL for an unknown baud rate, is a failed set-up.
SerialFault PortOpenFault(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return SerialFault::NoPermission;
    case EBUSY:
    case EWOULDBLOCK:
        return SerialFault::PortBusy;
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO:
        return SerialFault::PortMissing;
    case ENOTTY:
        return SerialFault::NotSerial;
    default:
        return SerialFault::SetupFailed;
    }
}

// Long time-outs win when both flags are set.
int SerialSettings::ReadTimeoutMs() const
{
    if (longTimeouts)
        return longTimeoutMs;
    if (shortTimeouts)
        return shortTimeoutMs;
    return defaultTimeoutMs;
}

SerialFault PortNameFault(const std::string& portName)
{
    if (portName.empty())
        return SerialFault::PortNotNamed;
    std::error_code error;
    // Links are followed first, so a stable name that points to /dev/ttyUSB0 is judged by its
    // target.
    const std::filesystem::path resolved = std::filesystem::canonical(portName, error);
    if (error)
        return error == std::errc::permission_denied ? SerialFault::NoPermission : SerialFault::PortMissing;
    const std::string text = resolved.string();
    // The length test refuses "/dev/tty" itself, which is 8 characters long and names the caller's
    // own terminal rather than a port.
    const bool terminal =
        (text.rfind("/dev/tty", 0) == 0 && text.size() > 8) || text.rfind("/dev/pts/", 0) == 0;
    struct stat info
    {
    };
    if (!terminal || ::stat(text.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return SerialFault::NotSerial;
    return SerialFault::None;
}

bool IsOpenablePortName(const std::string& portName)
{
    return PortNameFault(portName) == SerialFault::None;
}

int Serial::Open(const std::string& portName, const SerialSettings& settings)
{
    // An open link stays as it is, even if another name or other settings are given; close it
    // first to change them.
    if (m_Open)
        return SERIAL_OK;
    m_PortName = portName;
    // An auto-detected device whose port was not found has no name to tell.
    if (const SerialFault why = PortNameFault(portName); why == SerialFault::PortNotNamed) {
        return OpenFailed(SERIAL_OPEN_FAILED, why,
                          "No serial port was named or detected for the device; not opened.\n");
    } else if (why != SerialFault::None) {
        return OpenFailed(
            SERIAL_OPEN_FAILED, why,
            FormatC("Serial port %s: %s; not opened.\n", portName.c_str(), SerialFaultText(why)));
    }
    // The error is taken by value, because the logging and the release that follow may overwrite
    // errno.
    const auto failed = [&](const std::string& what, int error) {
        const SerialFault why = PortOpenFault(error);
        return OpenFailed(SERIAL_OPEN_FAILED, why,
                          FormatC("Serial port %s: %s (%s failed with error %d); not opened.\n",
                                  portName.c_str(), SerialFaultText(why), what.c_str(), error));
    };
    // Without O_NONBLOCK the open could wait for a carrier, and reads and writes could block
    // outside PollUntil. O_NOCTTY keeps the port from becoming the controlling terminal, and
    // O_CLOEXEC keeps a program started from here from holding the port and its lock.
    m_Fd = ::open(portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_Fd < 0)
        return failed("open", errno);
    // Nobody else may use the port while another holds it, nor while we do.
    // Another program's terminal exclusive mode refuses the open above as
    // busy (but not to a privileged process); its lock, which binds every
    // process and goes with it, is met here. Then we take both.
    if (::flock(m_Fd, LOCK_EX | LOCK_NB) != 0)
        return failed("flock", errno);
    if (::ioctl(m_Fd, TIOCEXCL) != 0)
        return failed("TIOCEXCL", errno);
    // Set only once the mode is ours, since Release and CloseSerialPort lift it by this flag.
    m_Exclusive = true;
    termios tio{};
    if (::tcgetattr(m_Fd, &tio) != 0)
        return failed("tcgetattr", errno);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero a read returns at once with whatever has arrived, which leaves the waiting
    // to PollUntil.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (!settings.keepLineSettings) {
        // An explicit rate wins over `fast`: 19200 with `fast` set gives 19200, while 0 with it
        // gives 115200.
        const int baud = settings.baudRate > 0 ? settings.baudRate : (settings.fast ? 115200 : 9600);
        speed_t speed = B9600;
        if (!BaudToSpeed(baud, speed))
            return failed("a baud rate of " + FormatInt(baud), EINVAL);
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        // Eight data bits, no parity, one stop bit and no hardware flow control. With xonXoff the
        // two flow control characters are taken out of the received data, so replies cannot carry
        // them.
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8;
        if (settings.xonXoff)
            tio.c_iflag |= IXON | IXOFF;
    }
    if (::tcsetattr(m_Fd, TCSANOW, &tio) != 0)
        return failed("tcsetattr", errno);
    // What the device sent to an earlier holder of the port (a terminal that
    // another process keeps open, a USB adapter's buffer) is no reply to this
    // link's commands. Only input: waiting for output to drain could hang.
    ::tcflush(m_Fd, TCIFLUSH);
    if (!settings.keepLineSettings) {
        // A pseudo-terminal has no modem lines; failing here is not an error.
        int dtr = TIOCM_DTR;
        // RTS is lowered whatever the settings say; only DTR follows them.
        int rts = TIOCM_RTS;
        ::ioctl(m_Fd, settings.dtrEnable ? TIOCMBIS : TIOCMBIC, &dtr);
        ::ioctl(m_Fd, TIOCMBIC, &rts);
    }
    m_ReadTimeoutMs = settings.ReadTimeoutMs();
    if (m_ReadTimeoutMs < 0)
        return OpenFailed(SERIAL_TIMEOUTS_FAILED, SerialFault::SetupFailed,
                          FormatC("Serial port %s: a reply time-out of %d ms; not opened.\n",
                                  portName.c_str(), m_ReadTimeoutMs));
    {
        std::lock_guard lock(m_WakeLock);
        // Should this fail, the link still works: PollUntil then watches the port alone, and a new
        // bound is noticed only when a deadline is next worked out.
        m_WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    m_Pending.clear();
    m_PendingPos = 0;
    // Looked up once, so a peer named after this point does not affect the link until it is opened
    // again.
    m_Peer = FindSerialPeer(portName);
    m_LastFailure = SerialFault::None;
    // A fault left from the last link, together with fail-fast, would end every wait of the new
    // one at once.
    m_Fault = SerialFault::None;
    m_FailFast = false;
    m_MissedReply = false;
    m_WaitBoundMs = 0;
    m_Open = true;
    MessageLog::GetInstance()->Write(
        FormatC("Serial port %s\n\tsuccessfully reconfigured.\n", portName.c_str()));
    return SERIAL_OK;
}

// Shared end of every failed opening, at whatever step. Release undoes what was already taken, and
// the fault replaces an earlier one, unlike in NoteFault, which keeps the first.
int Serial::OpenFailed(int result, SerialFault why, const std::string& logLine)
{
    LogSilent(logLine);
    Release();
    m_LastFailure = why;
    m_Fault = why;
    return result;
}

// Fit for a half-opened port: the descriptor and the flag tell what there is to undo. Closing the
// descriptor also gives up the lock.
void Serial::Release()
{
    if (m_Fd >= 0) {
        // Another holder's exclusive mode is its own to lift.
        if (m_Exclusive)
            ::ioctl(m_Fd, TIOCNXCL);
        ::close(m_Fd);
    }
    m_Exclusive = false;
    CloseWake();
    m_Fd = -1;
    m_Open = false;
    m_Pending.clear();
    m_PendingPos = 0;
}

int Serial::CloseSerialPort()
{
    if (!m_Open)
        return SERIAL_NOT_OPEN;
    // The exclusive mark outlives our descriptor when another holds the
    // terminal (an emulator keeps its side open), so it is lifted first.
    if (m_Exclusive)
        ::ioctl(m_Fd, TIOCNXCL);
    m_Exclusive = false;
    const int result = ::close(m_Fd);
    // Saved before CloseWake, whose own close may change errno.
    const int error = errno;
    CloseWake();
    // Linux releases the descriptor even when close reports an error, so the
    // link counts as closed either way.
    m_Fd = -1;
    m_Open = false;
    m_Pending.clear();
    m_PendingPos = 0;
    if (result != 0) {
        LogSilent(FormatC("CloseSerialPort failed with error %d.\n", error));
        return SERIAL_OPEN_FAILED;
    }
    return SERIAL_OK;
}

int Serial::Flush(int queues, const char* name)
{
    if (!m_Open)
        return SERIAL_NOT_OPEN;
    // Bytes already read from the port are as stale as those still in it; left here, they would be
    // taken for the next reply.
    m_Pending.clear();
    m_PendingPos = 0;
    if (::tcflush(m_Fd, queues) != 0) {
        MessageLog::GetInstance()->Write(FormatC("%s failed with error %d.\n", name, errno));
        return SERIAL_IO_FAILED;
    }
    return SERIAL_OK;
}

// Also throws away output that has not gone out yet, whereas FlushInput leaves a command on its
// way alone.
int Serial::ClearBuffers()
{
    return Flush(TCIOFLUSH, "ClearBuffers");
}

int Serial::FlushInput()
{
    return Flush(TCIFLUSH, "FlushInput");
}

void Serial::Echo(bool log, std::ostream* logStream, std::string_view text) const
{
    if (!log || logStream == nullptr)
        return;
    logStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    // ReadLine echoes byte by byte, so the stream is flushed at line ends only.
    if (!text.empty() && text.back() == '\n')
        logStream->flush();
}

void Serial::EchoEvent(bool log, std::ostream* logStream, std::string_view what) const
{
    if (!log || logStream == nullptr)
        return;
    Echo(log, logStream, std::string(what) + FormatInt(ProcessMs() - m_LogTimeBase) + "\n");
}

// With a peer this is the time its thread has run, for example 2500 ms for 2500900 microseconds.
// Compare such readings only with each other, not with ProcessMs.
int64_t Serial::ReplyClockMs() const
{
    return m_Peer ? m_Peer->load() / 1000 : ProcessMs();
}

// Limits the waits to `ms`; zero or less lifts the limit. The start time is stored before the
// bound, so a waiter that sees the new bound does not pair it with an older start. The lock keeps
// the event descriptor from being closed between the check and the write.
void Serial::BoundWaits(int ms)
{
    m_BoundSinceMs = ProcessMs();
    m_WaitBoundMs = std::max(ms, 0);
    std::lock_guard lock(m_WakeLock);
    if (m_WakeFd >= 0) {
        const uint64_t one = 1;
        // The result can be ignored: a write refused because the counter is full means that the
        // descriptor is readable already.
        [[maybe_unused]] const ssize_t n = ::write(m_WakeFd, &one, sizeof one);
    }
}

void Serial::CloseWake()
{
    std::lock_guard lock(m_WakeLock);
    if (m_WakeFd >= 0)
        ::close(m_WakeFd);
    m_WakeFd = -1;
}

void Serial::NoteFault(SerialFault fault)
{
    SerialFault none = SerialFault::None;
    if (fault != SerialFault::None)
        m_Fault.compare_exchange_strong(none, fault);
}

// While connecting, one failure turns on fail-fast, so the remaining steps do not each wait out a
// time-out. With neither in force only m_LastFailure changes, and the link may go on being used.
int Serial::Failed(int result, SerialFault fault)
{
    m_LastFailure = fault;
    if (m_Connecting) {
        NoteFault(fault);
        m_FailFast = true;
    } else if (m_FailFast) {
        NoteFault(fault);
    }
    return result;
}

int Serial::WriteFailed(int error, bool silent)
{
    const SerialFault fault = error == ETIMEDOUT ? SerialFault::Silent : SerialFault::Dropped;
    // A driver may go on writing to a link that has failed (a stop, a
    // device's polling): the failure is told once, not at every line.
    if (m_LastFailure.load() != fault)
        MessageLog::GetInstance()->Write(FormatC("WriteFile failed with error %d.\n", error), silent);
    return Failed(SERIAL_IO_FAILED, fault);
}

// Remembers that an answer may still be on its way. Neither Send nor WriteString clears the mark,
// so each later command also drops old input first.
int Serial::ReplyMissed(int result, SerialFault fault)
{
    m_MissedReply = true;
    return Failed(result, fault);
}

// Decides why no reply came, and may listen on to do so. With a time-out of 500 ms and a command
// at 1000, the miss comes at 1500 and leaves 1500 ms more; a reply at 2200 then makes the link
// Slow, not Silent. The bytes are only noticed, not read. Callers work this out before ReplyMissed
// notes the fault, since fail-fast with a fault noted skips the listening.
SerialFault Serial::MissedReplyFault(size_t received, int64_t operationStartMs)
{
    // Part of a reply and then nothing is a reply that cannot be read.
    if (received > 0)
        return SerialFault::Garbled;
    if (!m_Connecting || m_ReadTimeoutMs >= kLateReplyMs ||
        (m_FailFast && m_Fault.load() != SerialFault::None))
        return SerialFault::Silent;
    const int64_t left = operationStartMs + kLateReplyMs - ProcessMs();
    short revents = 0;
    const bool came = left > 0 && PollUntil(POLLIN, static_cast<int>(left), operationStartMs, revents) > 0 &&
                      (revents & POLLIN) != 0 && (revents & (POLLHUP | POLLERR)) == 0;
    return came ? SerialFault::Slow : SerialFault::Silent;
}

// Called before a command is written, because flushing afterwards could take its answer too.
// Without m_RequestReply the input is left alone.
void Serial::DropLateReplies()
{
    if (m_RequestReply && m_MissedReply)
        FlushInput();
}

// Only ever brings a deadline nearer. With a bound of 400 ms set at 5000, an operation begun at
// 4800 must end by 5100 and one begun at 5050 by 5450. After a fault under fail-fast the deadline
// is now, which still lets in what has already arrived.
int64_t Serial::BoundedDeadline(int64_t deadline, int64_t operationStartMs) const
{
    if (m_FailFast && m_Fault.load() != SerialFault::None)
        return std::min(deadline, ProcessMs());
    if (const int bound = m_WaitBoundMs.load(); bound > 0) {
        // A wait already under way when the bound came holds the link that
        // the stop is to be written on: it gets a part of the bound, so that
        // the stop goes out within it.
        const int64_t since = m_BoundSinceMs.load();
        deadline = std::min(deadline, operationStartMs < since ? since + bound / kInFlightPart
                                                               : operationStartMs + bound);
    }
    return deadline;
}

// Gives a new deadline when the peer's thread has not yet run for the whole time-out, or 0 when
// the wait is over. If it ran for 200 of 500 ms, 300 ms more are granted, and the sum is done
// again when those have passed. The bounds still apply, and a hung peer is given up once more than
// 10500 ms have gone by.
int64_t Serial::PeerDeadline(int timeoutMs, int64_t peerStartUs, int64_t waitStartMs,
                             int64_t operationStartMs) const
{
    if (!m_Peer)
        return 0;
    const int64_t now = ProcessMs();
    const int64_t peerRanMs = (m_Peer->load() - peerStartUs) / 1000;
    if (peerRanMs >= timeoutMs || now - waitStartMs > timeoutMs + kMaxPeerDelayMs)
        return 0;
    const int64_t deadline = BoundedDeadline(now + (timeoutMs - peerRanMs), operationStartMs);
    return deadline > now ? deadline : 0;
}

// Returns above zero with `revents` filled in for the port, 0 when the time is up, and below zero
// with errno set. The deadline is a fixed point in time, so an interrupted poll goes on without
// gaining time.
int Serial::PollUntil(short events, int timeoutMs, int64_t operationStartMs, short& revents)
{
    const int64_t waitStartMs = ProcessMs();
    const int64_t peerStartUs = m_Peer ? m_Peer->load() : 0;
    int64_t deadline = BoundedDeadline(waitStartMs + timeoutMs, operationStartMs);
    for (;;) {
        // Never below zero, as a negative time-out would make poll wait for ever.
        const int64_t left = std::max<int64_t>(deadline - ProcessMs(), 0);
        pollfd pfd[2] = {{m_Fd, events, 0}, {m_WakeFd, POLLIN, 0}};
        const int ready = ::poll(pfd, m_WakeFd >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            // A device of this process answers only when its thread runs: a
            // busy computer's delay of it is no silence of the link.
            deadline = PeerDeadline(timeoutMs, peerStartUs, waitStartMs, operationStartMs);
            if (deadline > 0)
                continue;
        }
        if (ready <= 0)
            return ready;
        // The port goes first: when both are ready the data is reported, and the wake stays
        // pending for the next wait.
        if (pfd[0].revents != 0) {
            revents = pfd[0].revents;
            return ready;
        }
        // The bound changed: take it up for this wait.
        uint64_t count = 0;
        // Reading sets the counter back to zero; otherwise poll would return at once on every
        // further pass.
        [[maybe_unused]] const ssize_t n = ::read(m_WakeFd, &count, sizeof count);
        // Starts from the present deadline, so lifting the bound does not lengthen a wait already
        // cut short.
        deadline = BoundedDeadline(deadline, operationStartMs);
    }
}

bool Serial::WriteAll(const uint8_t* data, size_t length, int& error)
{
    const int64_t start = ProcessMs();
    size_t written = 0;
    while (written < length) {
        // poll ignores a negative descriptor, so without this check a closed link would look like
        // one that timed out.
        if (m_Fd < 0) {
            error = EBADF;
            return false;
        }
        short revents = 0;
        // Writing gets at least a second, even where replies are awaited for less. The time starts
        // anew after each part that goes out, while a bound runs from `start`.
        const int ready = PollUntil(POLLOUT, std::max(m_ReadTimeoutMs, 1000), start, revents);
        if (ready <= 0) {
            error = ready == 0 ? ETIMEDOUT : errno;
            return false;
        }
        const ssize_t n = ::write(m_Fd, data + written, length - written);
        if (n < 0) {
            // Nothing was written, so the same bytes are offered again after another wait.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            error = errno;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

int Serial::Send(const void* data, size_t length, bool log, std::ostream* logStream)
{
    DropLateReplies();
    const auto* bytes = static_cast<const uint8_t*>(data);
    int error = 0;
    if (!WriteAll(bytes, length, error)) {
        EchoEvent(log, logStream, "\tSerial Port Send ERROR\t");
        return WriteFailed(error, true);
    }
    if (log && logStream != nullptr) {
        const auto* text = static_cast<const char*>(data);
        // The echo stops at the first zero byte, although all `length` bytes went to the port.
        Echo(log, logStream, std::string_view(text, std::find(text, text + length, '\0') - text));
        EchoEvent(log, logStream, "\tSend\t");
    }
    return SERIAL_OK;
}

// Waits for input and adds one block to m_Pending. On false, `error` tells why: 0 for a time-out,
// kEndOfFile for a hang-up, else an errno value. The time-out counts from each call, so a long
// reply may take longer in all, as long as no single gap uses it up.
bool Serial::FillPending(int64_t operationStartMs, int& error)
{
    if (m_Fd < 0) {
        error = EBADF;
        return false;
    }
    if (m_PendingPos > 0) {
        // Drops what the reads have consumed, so the buffer does not grow over the life of the
        // link.
        m_Pending.erase(0, m_PendingPos);
        m_PendingPos = 0;
    }
    for (;;) {
        short revents = 0;
        const int ready = PollUntil(POLLIN, m_ReadTimeoutMs, operationStartMs, revents);
        if (ready < 0) {
            error = errno;
            return false;
        }
        if (ready == 0) {
            error = 0;
            return false;
        }
        char block[kReadBlock];
        const ssize_t n = ::read(m_Fd, block, sizeof block);
        if (n > 0) {
            m_Pending.append(block, static_cast<size_t>(n));
            return true;
        }
        if (n == 0) {
            error = kEndOfFile;
            return false;
        }
        // An empty read without a hang-up was a false alarm, so wait again. With a hang-up or
        // error flag poll would return at once each time and the loop would spin, so that case is
        // reported as EIO.
        if (errno == EINTR || (errno == EAGAIN && (revents & (POLLHUP | POLLERR | POLLNVAL)) == 0))
            continue;
        error = errno == EAGAIN ? EIO : errno;
        return false;
    }
}

// Takes from m_Pending and goes to the port only when that is used up, so most bytes cost no
// system call.
Serial::ByteResult Serial::ReadByte(uint8_t& byte, int& error, int64_t operationStartMs)
{
    if (m_PendingPos >= m_Pending.size() && !FillPending(operationStartMs, error))
        return error == 0 ? ByteResult::Timeout : ByteResult::Error;
    byte = static_cast<uint8_t>(m_Pending[m_PendingPos++]);
    return ByteResult::Byte;
}

// Reads up to a carriage return, which is replaced by the closing zero and so needs room: a
// capacity of 4 holds "abc" and its return. Four other bytes give SERIAL_BUFFER_FULL. On any
// failure the buffer has no closing zero, and only `received` tells how much is valid. Bytes after
// the return, such as a line feed, stay for the next read.
int Serial::ReadLine(char* buffer, size_t capacity, size_t& received, bool log, std::ostream* logStream)
{
    const int64_t start = ProcessMs();
    received = 0;
    for (size_t i = 0; i < capacity; ++i) {
        uint8_t byte = 0;
        int error = 0;
        switch (ReadByte(byte, error, start)) {
        case ByteResult::Error:
            EchoEvent(log, logStream, "\tSerial Port Receive ERROR\t");
            return Failed(SERIAL_READ_ERROR, SerialFault::Dropped);
        case ByteResult::Timeout:
            EchoEvent(log, logStream, "\tReceive TIMEOUT\t");
            LogSilent("\nReadFile Timed Out Waiting for Response\n");
            return ReplyMissed(SERIAL_READ_TIMEOUT, MissedReplyFault(received, start));
        case ByteResult::Byte:
            break;
        }
        if (byte == '\r') {
            EchoEvent(log, logStream, "<CR>\tReceive\t");
            buffer[received] = '\0';
            return SERIAL_OK;
        }
        buffer[received++] = static_cast<char>(byte);
        const char c = static_cast<char>(byte);
        Echo(log, logStream, std::string_view(&c, 1));
    }
    EchoEvent(log, logStream, "\tReceive OVERFLOW\t");
    return Failed(SERIAL_BUFFER_FULL, SerialFault::Garbled);
}

// Gets exactly `n` bytes, of any value, or fails with `received` telling how many are in the
// buffer. Asking for 0 succeeds without touching the port.
int Serial::Read(void* buffer, size_t n, size_t& received, bool log, std::ostream* logStream)
{
    const int64_t start = ProcessMs();
    auto* out = static_cast<char*>(buffer);
    received = 0;
    while (received < n) {
        if (m_PendingPos >= m_Pending.size()) {
            int error = 0;
            if (!FillPending(start, error)) {
                if (error == 0) {
                    EchoEvent(log, logStream, "\tReceive TIMEOUT\t");
                    LogSilent("\nReadFile Timed Out Waiting for Response\n");
                    return ReplyMissed(SERIAL_READ_TIMEOUT, MissedReplyFault(received, start));
                }
                EchoEvent(log, logStream, "\tSerial Port Receive ERROR\t");
                if (error != kEndOfFile)
                    LogSilent(FormatC("ReadFile failed with error %d.\n", error));
                return Failed(SERIAL_READ_ERROR, SerialFault::Dropped);
            }
        }
        // With 10 bytes pending and 4 wanted, 4 are copied and 6 stay for the next call.
        const size_t take = std::min(n - received, m_Pending.size() - m_PendingPos);
        std::copy_n(m_Pending.data() + m_PendingPos, take, out + received);
        m_PendingPos += take;
        received += take;
    }
    return SERIAL_OK;
}

// Reads up to and including `terminator`, and sets `reply` only on success. A time-out returns the
// same code as a lost link; the recorded fault tells them apart.
int Serial::ReadUntil(char terminator, int limit, std::string& reply)
{
    const int64_t start = ProcessMs();
    limit = std::clamp(limit, 1, kUntilCapacity);
    std::string collected;
    for (;;) {
        uint8_t byte = 0;
        int error = 0;
        if (const ByteResult result = ReadByte(byte, error, start); result != ByteResult::Byte) {
            if (result == ByteResult::Timeout)
                return ReplyMissed(SERIAL_IO_FAILED, MissedReplyFault(collected.size(), start));
            return Failed(SERIAL_IO_FAILED, SerialFault::Dropped);
        }
        // The top bit is cleared, so 0x8D ends a reply that waits for a carriage return, 0x0D.
        const char c = static_cast<char>(byte & 0x7F);
        collected.push_back(c);
        // Tested before the terminator, so one that arrives as the last allowed character still
        // fails: a limit of 5 admits 3 characters and the terminator.
        if (static_cast<int>(collected.size()) == limit)
            return Failed(SERIAL_LIMIT_REACHED, SerialFault::Garbled);
        if (c == terminator) {
            reply = std::move(collected);
            return SERIAL_OK;
        }
    }
}

// Sends the line byte by byte, each with its own wait, so after a failure the device may already
// hold the first part of it. Unlike Send it echoes nothing.
int Serial::WriteString(std::string_view text, bool addCR, bool addLF)
{
    std::string line(text);
    if (addCR)
        line.push_back('\r');
    if (addLF)
        line.push_back('\n');
    DropLateReplies();
    for (char c : line) {
        int error = 0;
        const auto byte = static_cast<uint8_t>(c);
        if (!WriteAll(&byte, 1, error))
            return WriteFailed(error, false);
    }
    return SERIAL_OK;
}

} // namespace orbisk

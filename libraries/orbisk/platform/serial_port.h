#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/serial_peer.h"

namespace orbisk {

// Result codes of the serial link; 0 is always success.
constexpr int SERIAL_OK = 0;
constexpr int SERIAL_NOT_OPEN = 1;
constexpr int SERIAL_OPEN_FAILED = 2;
constexpr int SERIAL_TIMEOUTS_FAILED = 3;
constexpr int SERIAL_IO_FAILED = 4;
constexpr int SERIAL_LIMIT_REACHED = 5;
constexpr int SERIAL_READ_ERROR = 16;
constexpr int SERIAL_READ_TIMEOUT = 32;
constexpr int SERIAL_BUFFER_FULL = 64;

// What went wrong on a link: as far as its bytes tell, or why its port would not open.
enum class SerialFault
{
    None,
    Dropped, // the port failed or the peer hung up
    Silent,  // a reply, or the peer's room for our bytes, did not come in time
    Garbled, // replies came that cannot be read, or part of one and then nothing
    Slow,    // replies came, each too late to work with
    // The port would not open:
    PortNotNamed, // no port was named, nor found by auto-detection
    PortMissing,  // no such port (unplugged, or never there)
    PortBusy,     // another program holds it (a second Brascot, a terminal)
    NotSerial,    // the name is no serial device
    NoPermission, // this user may not open it
    SetupFailed,  // it opened but would not take its settings
};

// Whether the fault is one of a port that would not open.
bool IsPortOpenFault(SerialFault fault);

// A few words for a fault, to follow a device's name in a message.
const char* SerialFaultText(SerialFault fault);

// How a link is opened. The time-outs bound the wait for each byte of a reply;
// they are settings so that tests against an emulator can use short ones.
struct SerialSettings
{
    bool dtrEnable = false;
    bool xonXoff = false;
    bool shortTimeouts = false;
    bool fast = false;         // 115200 instead of 9600 when no baud rate is given
    bool longTimeouts = false; // wins over shortTimeouts
    int baudRate = -1;         // used when > 0
    // Keep the port's baud rate, flow control and modem lines as they are.
    // Raw mode is forced all the same: line translation would corrupt replies.
    bool keepLineSettings = false;

    int defaultTimeoutMs = 500;
    int shortTimeoutMs = 20;
    int longTimeoutMs = 20000;

    int ReadTimeoutMs() const;
};

// Why a port name may not be opened read-write (None when it may): only
// terminal devices (/dev/tty*, /dev/serial/by-id/*, /dev/pts/*, or a link
// that resolves to one) are opened.
SerialFault PortNameFault(const std::string& portName);
bool IsOpenablePortName(const std::string& portName);
// Why opening a port failed with `error` (an errno of open, flock or termios).
SerialFault PortOpenFault(int error);

// The byte link every device owns: a terminal device in raw mode, read and
// written synchronously with per-byte time-outs. No lock: the owning driver
// serialises its callers. Destroying a link does not close it; the owner does.
class Serial
{
public:
    Serial() = default;
    virtual ~Serial() = default;
    Serial(const Serial&) = delete;
    Serial& operator=(const Serial&) = delete;

    // An open link returns 0 and keeps its earlier configuration. A port
    // that will not open is the link's fault (why, in Fault()), until it
    // opens. The port is held alone: one that another program holds (its
    // lock, or the terminal's exclusive mode) is refused as busy.
    int Open(const std::string& portName, const SerialSettings& settings);
    int CloseSerialPort();
    int ClearBuffers();
    // Discards the bytes received and not yet read, but not those still to
    // be sent: before a command, a late reply to an earlier one is dropped.
    int FlushInput();

    int Send(const void* data, size_t length, bool log, std::ostream* logStream);
    // One reply line ended by CR; the CR is neither stored nor counted. A
    // terminating zero follows the line when it fits.
    int ReadLine(char* buffer, size_t capacity, size_t& received, bool log, std::ostream* logStream);
    // Exactly n bytes (fixed-length replies); `received` tells how many came.
    int Read(void* buffer, size_t n, size_t& received, bool log, std::ostream* logStream);
    // 7-bit characters up to and including the terminator; `limit` is 1..79.
    int ReadUntil(char terminator, int limit, std::string& reply);
    int WriteString(std::string_view text, bool addCR, bool addLF);

    bool IsOpen() const { return m_Open; }
    const std::string& PortName() const { return m_PortName; }
    int ReadTimeoutMs() const { return m_ReadTimeoutMs; }
    // How long a read waits for each byte from now on (at least 1 ms).
    void SetReadTimeoutMs(int ms) { m_ReadTimeoutMs = ms > 0 ? ms : 1; }
    // Echo lines carry the process milliseconds minus this base.
    void SetLogTimeBase(int64_t ms) { m_LogTimeBase = ms; }

    // Bounds every wait for the peer from now on, the one in progress
    // included, to `ms` from the later of its start and this call, however
    // the bytes trickle in: a stop reaches the device whatever a driver was
    // waiting for. 0 lifts the bound. Any thread.
    void BoundWaits(int ms);
    int WaitBoundMs() const { return m_WaitBoundMs.load(); }

    // In a run: the link's first failure is its fault, and once it has a
    // fault no operation waits for the peer (lines are still written, for the
    // device may hear them; reads fail at once). Any thread. Opening the link
    // turns it off, and lifts a bound on the waits.
    void SetFailFast(bool on) { m_FailFast = on; }
    bool IsFailFast() const { return m_FailFast.load(); }

    // While a device connects: a reply that does not come in its time (none,
    // or part of one), one that cannot be read, bytes the device will not
    // take, or a link that drops, is the link's fault at once, and the link
    // then fails fast. A silent device so holds its
    // connect for one wait, not for every exchange and retry after it; where
    // the wait is short (under 2 s) a reply is listened for until 2 s after
    // it was asked, so that a device that answers late is refused as slow.
    // Kept when the link is opened again (a fresh try at another rate is
    // heard).
    void SetConnecting(bool on) { m_Connecting = on; }

    // A link on which every byte received answers a command. Once a reply
    // has missed its time there, whatever waits unread before a later command
    // is dropped as it is sent: a late answer is never taken for the next
    // command's. Kept when the link is opened again, which forgets the miss.
    void SetRequestReply(bool on) { m_RequestReply = on; }

    // How long the device has had to answer since process start: its own
    // running time when it runs in this process, else the process clock. A
    // reply's lateness is measured on it, so that a busy computer's delay of
    // an emulator is not taken for a slow device.
    int64_t ReplyClockMs() const;

    // The kind of the last operation that failed (None before any).
    SerialFault LastFailure() const { return m_LastFailure.load(); }
    // The fault a driver found for good: the first one noted since the link
    // was opened or the fault cleared. Any thread.
    void NoteFault(SerialFault fault);
    // Notes the kind of the last failed operation.
    void NoteLastFailure() { NoteFault(LastFailure()); }
    SerialFault Fault() const { return m_Fault.load(); }
    void ClearFault() { m_Fault = SerialFault::None; }

private:
    enum class ByteResult
    {
        Byte,
        Timeout,
        Error
    };
    // A wait's deadline held to the bound, which counts from the later of
    // `operationStartMs` and the bound's setting, and to now on a link that
    // fails fast and has failed.
    int64_t BoundedDeadline(int64_t deadline, int64_t operationStartMs) const;
    // Polls the port for `events` for `timeoutMs`, of the peer's time when
    // the peer runs in this process; the wake descriptor ends a poll early so
    // that a new bound is taken up. >0 ready, 0 time-out.
    int PollUntil(short events, int timeoutMs, int64_t operationStartMs, short& revents);
    // After a wall-clock time-out: the deadline that gives a peer of this
    // process `timeoutMs` of its own time since `peerStartUs`, or 0 when it
    // had them (or was held up too long, or the wait is bounded before).
    int64_t PeerDeadline(int timeoutMs, int64_t peerStartUs, int64_t waitStartMs,
                         int64_t operationStartMs) const;
    ByteResult ReadByte(uint8_t& byte, int& error, int64_t operationStartMs);
    bool FillPending(int64_t operationStartMs, int& error);
    int Failed(int result, SerialFault fault);
    // The port would not open: logged, let go and kept as the link's fault.
    int OpenFailed(int result, SerialFault why, const std::string& logLine);
    // Failed, for a write that did not go out (errno `error`).
    int WriteFailed(int error, bool silent);
    // Failed, for a read whose reply did not come in time: it may come late.
    int ReplyMissed(int result, SerialFault fault);
    // The fault of a reply that did not come whole in time, `received` bytes
    // of it read: garbled, silent, or, on a connecting link whose waits are
    // short, slow when it comes all the same a little later.
    SerialFault MissedReplyFault(size_t received, int64_t operationStartMs);
    // Before a command on a request-reply link with a missed reply.
    void DropLateReplies();
    // Empties the pending bytes and the system's `queues` (TCIFLUSH, TCIOFLUSH).
    int Flush(int queues, const char* name);
    void Echo(bool log, std::ostream* logStream, std::string_view text) const;
    void EchoEvent(bool log, std::ostream* logStream, std::string_view what) const;
    bool WriteAll(const uint8_t* data, size_t length, int& error);
    void Release();
    void CloseWake();

    int m_Fd = -1;
    // The device's own time when it runs in this process; found as the link opens.
    std::shared_ptr<const SerialPeerTime> m_Peer;
    // Wakes a wait in progress when the bound changes; open with the link.
    int m_WakeFd = -1;
    std::mutex m_WakeLock; // BoundWaits against the link's closing
    std::atomic<int> m_WaitBoundMs{0};
    std::atomic<int64_t> m_BoundSinceMs{0};
    std::atomic<SerialFault> m_LastFailure{SerialFault::None};
    std::atomic<SerialFault> m_Fault{SerialFault::None};
    std::atomic<bool> m_FailFast{false};
    bool m_Connecting = false;
    bool m_RequestReply = false;
    bool m_MissedReply = false; // since the link was opened
    int64_t m_LogTimeBase = 0;
    bool m_Open = false;
    bool m_Exclusive = false; // we set the terminal's exclusive mode
    int m_ReadTimeoutMs = 500;
    std::string m_PortName;
    // Bytes the system has delivered but no read has taken yet; reading in
    // blocks keeps a 2 kHz sample stream cheap, and purging clears them too.
    std::string m_Pending;
    size_t m_PendingPos = 0;
};

} // namespace orbisk

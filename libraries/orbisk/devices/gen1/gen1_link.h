#pragma once

#include "platform/serial_port.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace orbisk {

// The line link of the first-generation controller: one CR-ended command
// line, one reply line. A reply beginning with "Error" carries the
// controller's error number; error 97 (busy) is tried again, twice.
//
// The link status is the outcome of the last exchange only: a good exchange
// sets it back to 0, and a command is sent whatever it holds. One exchange at
// a time: a stop from another thread waits for the one in progress.
class Gen1Link
{
public:
    static constexpr size_t kCommandReplyCapacity = 1024;
    static constexpr int kRetriedError = 97;
    static constexpr int kAttempts = 3;
    static constexpr int32_t kErrorReplyStatus = 1024;

    Gen1Link(Serial& serial, int32_t& status) : m_Serial(serial), m_Status(status) {}

    void SetLogging(bool log, std::ostream* stream)
    {
        m_Log = log;
        m_LogStream = stream;
    }

    // 0 success; 1 the send or the read failed (the Serial code is the
    // status); the error number of an error reply (status 1024).
    int SendCommand(std::string_view line);
    // The same exchange; the reply line (without its CR) is valid on 0 only.
    // A reply longer than `capacity` fails the read (buffer full).
    int Query(std::string_view line, std::string& reply, size_t capacity);

    int32_t Status() const;
    void SetStatus(int32_t status);
    // How long a reply byte is waited for from now on.
    void SetReplyTimeoutMs(int ms);

private:
    int Exchange(std::string_view line, std::string& reply, size_t capacity);

    Serial& m_Serial;
    std::mutex m_Busy;
    bool m_Log = false;
    std::ostream* m_LogStream = nullptr;
    int32_t& m_Status;
};

// The error number of an error reply, or 0 for a normal reply. The word is
// case-sensitive; an error reply without a usable number counts as error 1024.
int Gen1ErrorNumber(std::string_view reply);

} // namespace orbisk

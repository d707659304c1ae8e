/*
 * Runs command and reply exchanges under one lock. SendCommand and Query both go through Exchange,
 * which sends, reads a line, checks it for an error number and repeats while the controller is
 * busy.
 */
#include "devices/gen1/gen1_link.h"

#include "platform/number_text.h"

#include <atomic>
#include <vector>

namespace orbisk {

int Gen1ErrorNumber(std::string_view reply)
{
    if (reply.substr(0, 5) != "Error")
        return 0;
    // "Error 97" gives 97, as the number starts after the five letters and one separator.
    const int number = reply.size() > 6 ? LeadingInt(reply.substr(6)) : 0;
    // "Error" with no number must not read as success.
    return number > 0 ? number : Gen1Link::kErrorReplyStatus;
}

int32_t Gen1Link::Status() const
{
    // Atomic because the status is read without the lock while an exchange may be writing it.
    return std::atomic_ref(m_Status).load();
}

void Gen1Link::SetStatus(int32_t status)
{
    std::atomic_ref(m_Status).store(status);
}

void Gen1Link::SetReplyTimeoutMs(int ms)
{
    // Waits for a running exchange, so its timeout does not change midway.
    std::lock_guard hold(m_Busy);
    m_Serial.SetReadTimeoutMs(ms);
}

int Gen1Link::Exchange(std::string_view line, std::string& reply, size_t capacity)
{
    std::lock_guard hold(m_Busy);
    std::vector<char> buffer(capacity + 1);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        int result = m_Serial.Send(line.data(), line.size(), m_Log, m_LogStream);
        SetStatus(result);
        if (result != SERIAL_OK) {
            m_Serial.NoteLastFailure();
            return 1;
        }
        size_t count = 0;
        result = m_Serial.ReadLine(buffer.data(), capacity, count, m_Log, m_LogStream);
        SetStatus(result);
        if (result != SERIAL_OK) {
            m_Serial.NoteLastFailure();
            return 1;
        }
        reply.assign(buffer.data(), count);
        const int error = Gen1ErrorNumber(reply);
        if (error == 0)
            return 0;
        // Two replies of error 97 each lead to another send; a third returns 97 with status 1024.
        if (error != kRetriedError || attempt == kAttempts) {
            SetStatus(kErrorReplyStatus);
            return error;
        }
    }
    return 1; // not reached
}

int Gen1Link::SendCommand(std::string_view line)
{
    std::string reply;
    return Exchange(line, reply, kCommandReplyCapacity);
}

int Gen1Link::Query(std::string_view line, std::string& reply, size_t capacity)
{
    std::string received;
    const int result = Exchange(line, received, capacity);
    // Exchange also fills its string with error replies, so the caller's is replaced on success
    // only.
    if (result == 0)
        reply = std::move(received);
    return result;
}

} // namespace orbisk

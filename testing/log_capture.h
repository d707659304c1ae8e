/*
 * Gathers log messages into one string through a callback that is installed for the object's
 * lifetime, with one mutex between the logging threads and the test that reads.
 */
#pragma once

#include "platform/message_log.h"

#include <mutex>
#include <string>

namespace orbisk::test {

// Collects what the message log is given while it lives, from any thread.
class LogCapture
{
public:
    LogCapture() { MessageLog::GetInstance()->SetCallback(&Collect, this); }
    ~LogCapture() { MessageLog::GetInstance()->SetCallback(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Text;
    }
    size_t Count(const std::string& what) const
    {
        const std::string text = Text();
        size_t n = 0;
        // The search goes on one character after each match, so overlapping matches count: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

private:
    static void Collect(std::string message, void* self)
    {
        auto* capture = static_cast<LogCapture*>(self);
        std::lock_guard lock(capture->m_Mutex);
        capture->m_Text += message;
    }

    mutable std::mutex m_Mutex;
    std::string m_Text;
};

} // namespace orbisk::test

#pragma once

#include <condition_variable>
#include <cstdarg>
#include <fstream>
#include <iosfwd>
#include <mutex>
#include <string>

namespace orbisk {

// Receives every message that is not silent; `userData` comes back unchanged.
using MessageLogCallback = void (*)(std::string message, void* userData);

// The one process-wide diagnostic log. Each message goes verbatim to the
// callback (unless silent), to standard output and to the log file, and may
// come from any thread. The instance lives for the whole process; `Destroy`
// returns it to a fresh, unopened state, so no writer can hold a dangling log.
class MessageLog
{
public:
    static MessageLog* GetInstance();
    // Takes the instance, sets its callback and opens "<path>.log". Returns the
    // instance even when the file could not be opened.
    static MessageLog* Open(std::string path, MessageLogCallback callback, void* userData);
    // What the owner does at the end of a test: close the file, forget the
    // callback and the path. The next `GetInstance` sees an unopened log.
    static void Destroy();

    // Destroy and SetCallback return once no other thread is still in the
    // callback they replace, so that its user data may go; neither may be
    // called from inside the callback.
    void SetCallback(MessageLogCallback callback, void* userData);
    // Opens (truncating) "<path>.log" and starts it with "New Log File \n".
    // A log that is already open is closed first.
    bool OpenFile(std::string path);
    void Write(const std::string& message, bool silent = false);
    // printf-style, in the C locale; texts longer than 511 characters are cut.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The text Printf writes, for a caller that makes it on one thread and
    // writes it on another.
    static std::string PrintfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

    std::string Path() const;
    bool IsOpen() const;

    // Where the "standard output" sink writes; std::cout unless a test says otherwise.
    static void SetConsole(std::ostream* console);

    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

private:
    MessageLog() = default;
    void WriteToConsoleAndFile(const std::string& message);
    void WriteToConsole(const std::string& message);

    // Replaces the callback once none of its calls is under way (m_Mutex held).
    void ReplaceCallback(std::unique_lock<std::mutex>& lock, MessageLogCallback callback, void* userData);

    mutable std::mutex m_Mutex;
    std::condition_variable m_CallbacksEnded;
    int m_CallbacksRunning = 0;
    std::ofstream m_File;
    std::string m_Path;
    void* m_UserData = nullptr;
    MessageLogCallback m_Callback = nullptr;
    std::ostream* m_Console = nullptr;
};

} // namespace orbisk

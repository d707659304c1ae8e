/*
 * Passes each message to a callback, a console stream and a file, with one mutex guarding the
 * state they share. Printf formats its text first and then takes the same path as a plain Write.
 * The callback is called with the mutex released, so calls under way are counted, and replacing
 * the callback waits for that count to reach zero. Console and file are written with the mutex
 * held, which keeps messages from different threads from mixing.
 */
#include "platform/message_log.h"

#include "platform/number_text.h"

#include <iostream>

namespace orbisk {

namespace {
constexpr size_t kPrintfLimit = 511;

std::string VPrintfText(const char* format, va_list args)
{
    std::string text = VFormatC(format, args);
    // Cut after formatting: a text of 2000 characters keeps its first 511, a trailing newline
    // being lost with the rest.
    if (text.size() > kPrintfLimit)
        text.resize(kPrintfLimit);
    return text;
}
} // namespace

MessageLog* MessageLog::GetInstance()
{
    static MessageLog log;
    return &log;
}

MessageLog* MessageLog::Open(std::string path, MessageLogCallback callback, void* userData)
{
    MessageLog* log = GetInstance();
    // Set before the file is opened, so that the new callback also receives the "New Log File \n"
    // line.
    log->SetCallback(callback, userData);
    log->OpenFile(std::move(path));
    return log;
}

void MessageLog::Destroy()
{
    MessageLog* log = GetInstance();
    std::unique_lock lock(log->m_Mutex);
    if (log->m_File.is_open())
        log->m_File.close();
    log->m_File.clear();
    log->m_Path.clear();
    log->ReplaceCallback(lock, nullptr, nullptr);
}

void MessageLog::SetCallback(MessageLogCallback callback, void* userData)
{
    std::unique_lock lock(m_Mutex);
    ReplaceCallback(lock, callback, userData);
}

void MessageLog::ReplaceCallback(std::unique_lock<std::mutex>& lock, MessageLogCallback callback,
                                 void* userData)
{
    // A writer on another thread may be in the old callback with the old user data.
    m_Callback = nullptr;
    m_UserData = nullptr;
    // The wait gives up the mutex. With the callback already null, writers arriving meanwhile
    // start no further calls of the old one. Called from inside the callback, this would wait for
    // its own caller to finish.
    m_CallbacksEnded.wait(lock, [this] { return m_CallbacksRunning == 0; });
    m_Callback = callback;
    m_UserData = userData;
}

bool MessageLog::OpenFile(std::string path)
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_File.is_open())
            m_File.close();
        m_File.clear();
        m_Path = std::move(path) + ".log";
        m_File.open(m_Path, std::ios::out | std::ios::trunc);
        if (!m_File.is_open()) {
            // The mutex is held here, so this goes straight to the console; the callback does not
            // hear of the failure. m_Path keeps the name that was tried.
            WriteToConsole("Cannot Create or Open Orbisk Message Log file.\n");
            return false;
        }
    }
    // Outside the block above, because Write locks the same non-recursive mutex.
    Write("New Log File \n", false);
    return true;
}

void MessageLog::Write(const std::string& message, bool silent)
{
    MessageLogCallback callback = nullptr;
    void* userData = nullptr;
    std::unique_lock lock(m_Mutex);
    if (!silent && m_Callback != nullptr) {
        callback = m_Callback;
        userData = m_UserData;
        // Counted before the mutex is released, so that ReplaceCallback cannot miss a call about
        // to begin.
        ++m_CallbacksRunning;
        // The callback runs outside the lock: it may well write to the log itself.
        lock.unlock();
        callback(message, userData);
        lock.lock();
        if (--m_CallbacksRunning == 0)
            m_CallbacksEnded.notify_all();
    }
    // Comes after the callback, so anything the callback itself logs lands in the file ahead of
    // this message.
    WriteToConsoleAndFile(message);
}

void MessageLog::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VPrintfText(format, args);
    va_end(args);
    GetInstance()->Write(text, false);
}

std::string MessageLog::PrintfText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VPrintfText(format, args);
    va_end(args);
    return text;
}

std::string MessageLog::Path() const
{
    std::lock_guard lock(m_Mutex);
    return m_Path;
}

bool MessageLog::IsOpen() const
{
    std::lock_guard lock(m_Mutex);
    return m_File.is_open();
}

void MessageLog::SetConsole(std::ostream* console)
{
    MessageLog* log = GetInstance();
    std::lock_guard lock(log->m_Mutex);
    log->m_Console = console;
}

// Expects m_Mutex to be held by the caller.
void MessageLog::WriteToConsoleAndFile(const std::string& message)
{
    WriteToConsole(message);
    if (m_File.is_open()) {
        m_File << message;
        // Flushed per message, so the file can be read up to date while the log is still open.
        m_File.flush();
    }
}

void MessageLog::WriteToConsole(const std::string& message)
{
    std::ostream& console = m_Console != nullptr ? *m_Console : std::cout;
    console << message;
}

} // namespace orbisk

#pragma once

#include "platform/serial_port.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace orbisk {

class UiService;

// Frame starts of the second-generation protocol.
constexpr char kGen2Command = 0x1C;
constexpr char kGen2ProgramStep = 0x1D;
constexpr char kGen2Binary = 0x1E;

// 0x1C, the command character, then the arguments text as given ("(1,2)").
// Callers format arguments with FormatC, so no locale reaches the controller.
std::string Gen2Command(char code, std::string_view arguments = {});

// The transport of the second-generation controller: each operation sends one
// frame and reads its reply while holding the link, so a command and its reply
// always travel as a pair between threads. Once an exchange has failed the
// link stays failed (every later operation answers -1 without touching the
// port) until the port is opened again.
class Gen2Link
{
public:
    static constexpr size_t kReplyCapacity = 1024;
    static constexpr size_t kRawFrameLimit = 256;

    // `status` is the controller's link status: 0 while healthy, else the
    // result that failed the link.
    Gen2Link(Serial& serial, int32_t& status) : m_Serial(serial), m_Status(status) {}

    void SetUiService(UiService* ui) { m_Ui = ui; }
    void SetLogging(bool log, std::ostream* stream)
    {
        m_Log = log;
        m_LogStream = stream;
    }

    // 0 success, 1 the first failure (with the communication-error box),
    // -1 when the link has already failed or the request is refused.
    int SendCommand(std::string_view frame);
    int QueryText(std::string_view frame, char* buffer, size_t size, size_t& count);
    int QueryText(std::string_view frame, std::string& reply);
    // Exactly n bytes; a reply that would not fit the buffer is refused.
    int QueryBinary(std::string_view frame, void* buffer, size_t size, size_t n);
    int SendRawBytes(const void* bytes, size_t length);
    int QueryRawBinary(const void* bytes, size_t length, void* buffer, size_t size, size_t n);
    // Written without reading a reply (the disconnect command).
    int SendWithoutReply(std::string_view frame);
    // The stop of a link that has failed: one attempt, whatever the failure,
    // waiting at most `timeoutMs` for each reply byte; the link stays failed.
    // 0 when the controller answered.
    int SendAfterFailure(std::string_view frame, int timeoutMs);
    // How long each reply byte is waited for from now on.
    void SetReplyTimeoutMs(int ms);
    int ReplyTimeoutMs() const { return m_Serial.ReadTimeoutMs(); }

    int32_t Error() const { return std::atomic_ref(m_Status).load(); }
    void SetError(int32_t error) { std::atomic_ref(m_Status).store(error); }

    int ShowCommunicationError();
    // Off while a caller reports a failure in its own words.
    void SetShowErrors(bool show) { m_ShowErrors = show; }

private:
    enum class Reply
    {
        Line,
        Bytes
    };
    // True, with the link's failure noted again, once an exchange has failed.
    bool RefusedAfterFailure();
    int Exchange(const void* frame, size_t length, Reply reply, char* buffer, size_t size, size_t& count);

    Serial& m_Serial;
    UiService* m_Ui = nullptr;
    bool m_Log = false;
    std::ostream* m_LogStream = nullptr;
    bool m_ShowErrors = true;
    int32_t& m_Status;
    std::mutex m_Busy;
};

} // namespace orbisk

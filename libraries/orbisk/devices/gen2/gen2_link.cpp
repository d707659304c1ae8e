#include "devices/gen2/gen2_link.h"

#include "platform/message_log.h"
#include "platform/ui_service.h"

namespace orbisk {

std::string Gen2Command(char code, std::string_view arguments)
{
    std::string frame{kGen2Command, code};
    frame.append(arguments);
    return frame;
}

int Gen2Link::ShowCommunicationError()
{
    // In a stop the waits are cut short: a reply the stop did not wait for is
    // no fault of the controller's to power-cycle it for.
    if (m_Serial.WaitBoundMs() > 0) {
        MessageLog::GetInstance()->Write(
            "The controller's reply did not come in the time a stop waits for it.\n", true);
        return 1;
    }
    const std::string text =
        "Communication Error.\n\nPlease power cycle veltrane device\nand exit and restart this software.";
    MessageLog::GetInstance()->Write(text + "\n", true);
    if (m_Ui != nullptr && m_ShowErrors)
        m_Ui->MessageBox(text, "Error", MB_OK | MB_ICONERROR);
    return 1;
}

bool Gen2Link::RefusedAfterFailure()
{
    if (Error() == 0)
        return false;
    // The failure stands until the port is opened again: a run that cleared
    // the link's fault as it began (the link failed in its set-up) finds it
    // here, so that a command never sent is not taken for one carried out.
    m_Serial.NoteLastFailure();
    return true;
}

int Gen2Link::Exchange(const void* frame, size_t length, Reply reply, char* buffer, size_t size,
                       size_t& count)
{
    count = 0;
    if (RefusedAfterFailure())
        return -1;
    int result = 0;
    {
        std::lock_guard hold(m_Busy);
        // Another thread's exchange may have failed while we waited.
        if (RefusedAfterFailure())
            return -1;
        result = m_Serial.Send(frame, length, m_Log, m_LogStream);
        if (result == SERIAL_OK) {
            result = reply == Reply::Line ? m_Serial.ReadLine(buffer, size, count, m_Log, m_LogStream)
                                          : m_Serial.Read(buffer, size, count, m_Log, m_LogStream);
        }
        SetError(result);
        if (result != SERIAL_OK)
            m_Serial.NoteLastFailure();
    }
    return result == SERIAL_OK ? 0 : ShowCommunicationError();
}

int Gen2Link::SendCommand(std::string_view frame)
{
    char reply[kReplyCapacity];
    size_t count = 0;
    return Exchange(frame.data(), frame.size(), Reply::Line, reply, sizeof reply, count);
}

int Gen2Link::QueryText(std::string_view frame, char* buffer, size_t size, size_t& count)
{
    return Exchange(frame.data(), frame.size(), Reply::Line, buffer, size, count);
}

int Gen2Link::QueryText(std::string_view frame, std::string& reply)
{
    char buffer[kReplyCapacity];
    size_t count = 0;
    const int result = QueryText(frame, buffer, sizeof buffer, count);
    if (result == 0)
        reply.assign(buffer, count);
    return result;
}

int Gen2Link::QueryBinary(std::string_view frame, void* buffer, size_t size, size_t n)
{
    if (n > size)
        return -1;
    size_t count = 0;
    return Exchange(frame.data(), frame.size(), Reply::Bytes, static_cast<char*>(buffer), n, count);
}

int Gen2Link::SendRawBytes(const void* bytes, size_t length)
{
    if (length > kRawFrameLimit)
        return 1;
    char reply[kReplyCapacity];
    size_t count = 0;
    return Exchange(bytes, length, Reply::Line, reply, sizeof reply, count);
}

int Gen2Link::QueryRawBinary(const void* bytes, size_t length, void* buffer, size_t size, size_t n)
{
    if (length > kRawFrameLimit)
        return 1;
    if (n > size)
        return -1;
    size_t count = 0;
    return Exchange(bytes, length, Reply::Bytes, static_cast<char*>(buffer), n, count);
}

int Gen2Link::SendWithoutReply(std::string_view frame)
{
    std::lock_guard hold(m_Busy);
    const int result = m_Serial.Send(frame.data(), frame.size(), m_Log, m_LogStream);
    SetError(result);
    if (result != SERIAL_OK)
        m_Serial.NoteLastFailure();
    return result == SERIAL_OK ? 0 : 1;
}

int Gen2Link::SendAfterFailure(std::string_view frame, int timeoutMs)
{
    std::lock_guard hold(m_Busy);
    if (!m_Serial.IsOpen())
        return 1;
    const int usual = m_Serial.ReadTimeoutMs();
    m_Serial.SetReadTimeoutMs(timeoutMs);
    // What a failed exchange left unread is no reply to this frame.
    m_Serial.ClearBuffers();
    int result = m_Serial.Send(frame.data(), frame.size(), m_Log, m_LogStream);
    if (result == SERIAL_OK) {
        char reply[kReplyCapacity];
        size_t count = 0;
        result = m_Serial.ReadLine(reply, sizeof reply, count, m_Log, m_LogStream);
    }
    m_Serial.SetReadTimeoutMs(usual);
    return result == SERIAL_OK ? 0 : 1;
}

void Gen2Link::SetReplyTimeoutMs(int ms)
{
    std::lock_guard hold(m_Busy);
    m_Serial.SetReadTimeoutMs(ms);
}

} // namespace orbisk

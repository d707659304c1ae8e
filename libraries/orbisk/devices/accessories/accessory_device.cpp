/*
 * Gives the accessory drivers their serial link and the splitting of a settings line into words. A
 * driver opens the port with OpenLink and then talks through Ask, which builds on Command and
 * Reply. ConnectFailed turns a failed connect into a log line, an error box and -1.
 */
#include "devices/accessories/accessory_device.h"

#include "platform/message_log.h"

#include <istream>
#include <sstream>

namespace orbisk {

AccessoryDevice::~AccessoryDevice()
{
    m_Serial.CloseSerialPort();
}

void AccessoryDevice::Disconnect()
{
    m_Serial.CloseSerialPort();
}

void AccessoryDevice::ClearBuffers()
{
    m_Serial.ClearBuffers();
}

std::vector<std::string> AccessoryDevice::RestOfLine(std::istream& in)
{
    std::string line;
    std::getline(in, line);
    // The whole line has been taken from the stream by now; the cut drops its tail and may shorten
    // the last word.
    if (line.size() > 2048)
        line.resize(2048);
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

int AccessoryDevice::OpenLink(int baudRate)
{
    SerialSettings settings;
    settings.baudRate = baudRate;
    settings.defaultTimeoutMs = m_ReplyTimeoutMs;
    return m_Serial.Open(m_PortName, settings);
}

int AccessoryDevice::ConnectFailed(const std::string& text)
{
    MessageLog::GetInstance()->Printf("%s (device %d) on port \"%s\": connection failed\n",
                                      GetTypeName().c_str(), m_Id, m_PortName.c_str());
    ShowError(WithLinkFault(text));
    return -1;
}

bool AccessoryDevice::Command(const std::string& text, bool cr, bool lf)
{
    return m_Serial.WriteString(text, cr, lf) == SERIAL_OK;
}

bool AccessoryDevice::Reply(char terminator, int limit, std::string& reply)
{
    reply.clear();
    return m_Serial.ReadUntil(terminator, limit, reply) == SERIAL_OK;
}

SerialFault AccessoryDevice::Ask(const std::string& command, std::string& reply)
{
    // CR LF alone is two characters, so a reply needs at least three to carry content.
    if (Command(command, true, true) && Reply('\n', 30, reply) && reply.size() > 2)
        return SerialFault::None;
    // Bytes that arrived without making a usable reply count as garbled; the port's own failure is
    // asked for only when nothing came.
    const SerialFault first = reply.empty() ? m_Serial.LastFailure() : SerialFault::Garbled;
    m_Serial.ClearBuffers();
    if (!Command(command, false, false) || !Reply('\n', 60, reply)) {
        // Bytes that could not be read make a garbled link even when the
        // retry, which the device may not take for a command, hears nothing.
        const SerialFault second = m_Serial.LastFailure();
        return first == SerialFault::Garbled && second == SerialFault::Silent ? first : second;
    }
    return reply.size() > 2 ? SerialFault::None : SerialFault::Garbled;
}

} // namespace orbisk

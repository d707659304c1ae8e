/*
 * Writes text lines to a serial port for another program to read. Connect opens the optional
 * device log and then the port, SendLine passes each line with that log to the port, and
 * Disconnect closes both. The port comes from the settings or from AutoDetect.
 */
#include "devices/accessories/labview_device.h"

#include "devices/device_type.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"

#include <ostream>

namespace orbisk {

CLabviewDevice::CLabviewDevice()
{
    m_Id = 0;
    m_DeviceType = kDeviceLabviewDevice;
}

void CLabviewDevice::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    SettingsNumbers numbers(in, m_SettingsFindings);
    ReadPortField(in);
    std::string word;
    // Without a word here the baud rate keeps its earlier value, 9600 in a new device.
    if (ReadWord(in, word))
        numbers.Int("Baud rate", word, m_BaudRate, 1);
    ReadLookAhead(in, token);
}

void CLabviewDevice::WriteSettings(std::ostream& out)
{
    out << FormatInt(m_Id) << '\t' << GetTypeName() << (m_AutoDetect ? "\tAutoDetectCOM" : "\t" + m_PortName)
        << '\t' << m_BaudRate << LoggingItem() << '\n';
}

bool CLabviewDevice::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    return DetectPort(ports, SerialPortField::Description, {"com0com"}, "LabviewDevice");
}

int CLabviewDevice::Connect()
{
    if (m_Logging)
        OpenDeviceLog();
    if (OpenLink(m_BaudRate) != SERIAL_OK)
        return ConnectFailed("LabviewDevice: the data link port " + m_PortName + " cannot be opened\n");
    return 1;
}

void CLabviewDevice::Disconnect()
{
    m_Serial.CloseSerialPort();
    CloseDeviceLog();
}

int CLabviewDevice::SendLine(const std::string& text)
{
    // An over-long line is refused whole rather than cut: 511 characters go out, 512 do not. The
    // link is not at fault, so no link failure is noted.
    if (text.size() > kMaxLine) {
        MessageLog::GetInstance()->Printf("LabviewDevice: a line of %zu characters was not sent\n",
                                          text.size());
        return SERIAL_LIMIT_REACHED;
    }
    const int result = m_Serial.Send(text.data(), text.size(), m_Logging, DeviceLog());
    if (result != SERIAL_OK)
        m_Serial.NoteLastFailure();
    return result;
}

} // namespace orbisk

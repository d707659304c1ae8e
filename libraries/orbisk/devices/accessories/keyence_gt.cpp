/*
 * Reads a contact sensor by sending text commands to its amplifier and parsing the answers.
 * Connect finds the baud rate by trying the reading command M0 at one rate and then the other.
 * Commands pass through Transact, which strips the line end and records a link fault, and
 * GetDisplacement turns the parsed millimetres into signed micrometres.
 */
#include "devices/accessories/keyence_gt.h"

#include "devices/device_type.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"

#include <cmath>
#include <ostream>

namespace orbisk {

namespace {

const char* const kNotDetected =
    "Keyence GT Contact Sensor Not Detected\nPlease ensure that the device is powered "
    "on\nand all cables are properly connected\n\nPlease exit and restart this software\n";
const char* const kNotCommunicating =
    "Keyence GT Contact Sensor Not Communicating\nPlease ensure that the device "
    "is powered on\nand all cables are properly connected\n\nPlease exit and "
    "restart this software\n";

} // namespace

KeyenceGT::KeyenceGT()
{
    m_Id = 0;
    m_DeviceType = kDeviceKeyenceGT;
    m_AutoDetect = true;
    // The amplifier only ever answers a command.
    m_Serial.SetRequestReply(true);
}

void KeyenceGT::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    ReadWord(in, m_PortName);
    // A block names auto-detection when it wants it.
    m_AutoDetect = false;
    // The token read ahead is compared with each optional word in turn; the first that matches
    // none stays in token for the caller, so the order of these tests is the order the settings
    // must have.
    ReadLookAhead(in, token);
    if (token == "AutoDetectCOM") {
        m_AutoDetect = true;
        ReadLookAhead(in, token);
    }
    if (token == "Axis") {
        std::string value;
        ReadWord(in, value);
        SettingsNumbers(in, m_SettingsFindings).Int(token, value, m_Axis);
        ReadLookAhead(in, token);
    }
    if (token == "Location") {
        std::string value;
        ReadWord(in, value);
        m_Location = value == "Far" ? 2 : 1;
        ReadLookAhead(in, token);
    }
}

void KeyenceGT::WriteSettings(std::ostream& out)
{
    out << BlockStart(m_PortName) << (m_AutoDetect ? "\tAutoDetectCOM" : "");
    // Axis and location are written when they differ from the defaults of 1, which a newly made
    // sensor has when the words are absent.
    if (m_Axis != 1)
        out << "\tAxis " << m_Axis;
    if (m_Location == 2)
        out << "\tLocation Far";
    out << "\n";
}

bool KeyenceGT::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    MessageLog* log = MessageLog::GetInstance();
    if (!m_AutoDetect) {
        // A port named in the settings is kept as it is; false here means that no detection took
        // place.
        log->Write("Keyence GT Contact Sensor\n\tSpecified on " + m_PortName + "\n");
        return false;
    }
    if (DetectPort(ports, SerialPortField::DevicePath, {m_Axis == 2 ? "keygt003" : "keygt002"},
                   "Keyence GT Contact Sensor"))
        return true;
    // The amplifier's own USB link needs the vendor's Windows library.
    log->Write(
        "Keyence GT2 USB amplifiers are not available on this system:\n\tconnect the sensor's amplifier "
        "through its serial port\n");
    return false;
}

int KeyenceGT::Transact(const std::string& command, std::string& answer)
{
    std::string reply;
    if (const SerialFault fault = Ask(command, reply); fault != SerialFault::None) {
        m_Serial.NoteFault(fault);
        return -10;
    }
    // Ask succeeds only with more than two characters, so the subtraction cannot wrap: the 13
    // characters of "M0,+012.345" with CR LF become 11.
    answer = reply.substr(0, reply.size() - 2);
    return 1;
}

double KeyenceGT::GetDisplacement()
{
    std::string answer;
    if (Transact("M0", answer) != 1)
        return NAN;
    // An answer of 12.345 mm gives 12345, or -12345 for a far sensor; NaN passes through both
    // steps unchanged.
    const double micrometres = ParseKeyenceReading(answer) * 1000;
    if (std::isnan(micrometres))
        m_Serial.NoteFault(SerialFault::Garbled);
    return m_Location == 2 ? -micrometres : micrometres;
}

int KeyenceGT::Connect()
{
    if (OpenLink(9600) != SERIAL_OK)
        return ConnectFailed(kNotDetected);
    std::string answer;
    if (Transact("M0", answer) != 1) {
        // The amplifier may be set to the faster rate.
        m_Serial.CloseSerialPort();
        if (OpenLink(38400) != SERIAL_OK || Transact("M0", answer) != 1) {
            m_Serial.CloseSerialPort();
            return ConnectFailed(kNotCommunicating);
        }
    }
    // The link is proven by now, so the results of these four exchanges do not change the outcome
    // of the connect.
    GetDisplacement();
    Transact("AW,103,0", answer);
    Transact("SR,00,103", answer);
    GetDisplacement();
    return 0;
}

double ParseKeyenceReading(const std::string& answer)
{
    const size_t comma = answer.find(',');
    double millimetres = 0;
    if (!ParseDouble(comma == std::string::npos ? answer : answer.substr(comma + 1), millimetres))
        return NAN;
    return millimetres;
}

} // namespace orbisk

/*
 * Exchanges text commands with a temperature controller over a serial link and keeps its port and
 * set point in the settings. AutoDetect or the settings line supplies the port; Connect then opens
 * it, probes for an answer and takes a first reading. The probe and GetTemperature send the same
 * query and read two replies for it, while a set point takes one. A reading that fails travels as
 * NaN and reaches the UI as "NC".
 */
#include "devices/accessories/thor_temp_control_tc200.h"

#include "devices/device_type.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"
#include "platform/ui_callback.h"

#include <cmath>
#include <ostream>

namespace orbisk {

namespace {

constexpr int kReplyLimit = 50;
const char* const kNotDetected =
    "Thor Temperature Controller Not Detected\nPlease ensure that the device is powered "
    "on\nand all cables are properly connected\n\nPlease exit and restart this software\n";
const char* const kNotCommunicating =
    "Thor Temperature Controller Not Communicating\nPlease ensure that the device "
    "is powered on\nand all cables are properly connected\n\nPlease exit and "
    "restart this software\n";

} // namespace

ThorTempControlTC200::ThorTempControlTC200()
{
    m_Id = 0;
    m_DeviceType = kDeviceThorTempControlTC200;
    m_AutoDetect = true;
}

void ThorTempControlTC200::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    SettingsNumbers numbers(in, m_SettingsFindings);
    ReadWord(in, m_PortName);
    const std::vector<std::string> words = RestOfLine(in);
    for (size_t i = 0; i < words.size(); ++i) {
        // The flag stands alone, while "Temperature" takes the following word as its value; ++i
        // steps over that word so that it is not tested as a key. When the line ends after the
        // key, an empty string is handed on instead of reading past the words.
        if (words[i] == "AutoDetectCOM")
            m_AutoDetect = true;
        else if (const std::string key = words[i]; key == "Temperature")
            numbers.Double(key, i + 1 < words.size() ? words[++i] : std::string(), m_SetPoint);
    }
    ReadLookAhead(in, token);
}

void ThorTempControlTC200::WriteSettings(std::ostream& out)
{
    out << BlockStart(m_PortName) << (m_AutoDetect ? "\tAutoDetectCOM" : "") << "\tTemperature\t"
        << FormatGeneral(m_SetPoint) << "\n";
}

bool ThorTempControlTC200::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    if (!m_AutoDetect) {
        MessageLog::GetInstance()->Write("Thor TC200 Temperature Controller\n\tSpecified on " + m_PortName +
                                         "\n");
        return false;
    }
    return DetectPort(ports, SerialPortField::DevicePath, {"thor2002"}, "Thor TC200 Temperature Controller");
}

int ThorTempControlTC200::Connect()
{
    if (OpenLink(115200) != SERIAL_OK)
        return ConnectFailed(kNotDetected);
    if (ProbeTemperature() != 0)
        return ConnectFailed(kNotCommunicating);
    // The result is dropped: the call is here for its report to the UI, and a value that does not
    // parse does not fail the connection.
    GetTemperature();
    return 1;
}

int ThorTempControlTC200::ProbeTemperature()
{
    std::string reply;
    if (!Command("tact?", true, false) || !Reply('\r', kReplyLimit, reply))
        return -1;
    return Reply('\r', kReplyLimit, reply) ? 0 : -1;
}

double ThorTempControlTC200::GetTemperature()
{
    // The controller echoes the command, then answers with the value and its
    // unit ("24.5 C").
    std::string echo;
    std::string value;
    double degrees = NAN;
    if (Command("tact?", true, false) && Reply('\r', kReplyLimit, echo) && Reply('\r', kReplyLimit, value)) {
        degrees = ParseTc200Temperature(value);
        if (std::isnan(degrees))
            m_Serial.NoteFault(SerialFault::Garbled);
    } else {
        m_Serial.NoteLastFailure();
    }
    Report(kUiTemperature, std::isfinite(degrees) ? FormatC("%.1f", degrees) : "NC");
    return degrees;
}

int ThorTempControlTC200::SetTemperature(double degrees)
{
    // The negated range test also refuses NaN, for which both comparisons are false.
    if (!(degrees >= kLowestSetPoint && degrees <= kHighestSetPoint)) {
        MessageLog::GetInstance()->Printf(
            "ThorTempControlTC200: a set point of %g is outside %g..%g and was not sent\n", degrees,
            kLowestSetPoint, kHighestSetPoint);
        return -1;
    }
    std::string reply;
    const bool answered =
        Command(FormatC("tset=%.1f", degrees), true, false) && Reply('\r', kReplyLimit, reply);
    // Kept whether or not the reply came, so WriteSettings stores the last value sent.
    m_SetPoint = degrees;
    return answered ? 0 : -1;
}

double ParseTc200Temperature(std::string value)
{
    // The unit is a blank and a letter: anything else there is a line the
    // link garbled, whatever the number before it reads.
    const size_t n = value.size();
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // For "24.5 C" and its CR, n is 7: index 4 holds the blank, index 5 the letter, and the resize
    // leaves "24.5". The length is tested first because n - 3 is unsigned and would wrap for a
    // very short line.
    if (n < 4 || value[n - 3] != ' ' || !letter(value[n - 2]))
        return NAN;
    value.resize(n - 3);
    double degrees = NAN;
    return ParseDouble(value, degrees) ? degrees : NAN;
}

} // namespace orbisk

/*
 * Carries the work that device drivers share: the common parts of a settings block, the choice of
 * port, the device log, link fault texts and messages to the user. In a block ReadPortField comes
 * first and ReadLookAhead last, with the driver's own values read between them from the same
 * stream. The logging flag found there later decides whether DeviceLog hands out a stream. Link
 * faults stay in the serial link, so the text methods ask for them at the time of the call.
 */
#include "devices/device.h"

#include "platform/clock.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <chrono>
#include <istream>
#include <thread>

namespace orbisk {

void Device::SetDeviceLogPath(const std::filesystem::path& basePath)
{
    m_DeviceLogPath = basePath;
    // Appends to the last path element without a separator: "Run1" becomes
    // "Run1_LabviewDevice.log" in the same folder.
    m_DeviceLogPath += "_" + GetTypeName() + ".log";
}

int Device::OpenDeviceLog()
{
    if (!m_DeviceLog.is_open()) {
        m_DeviceLog.clear();
        m_DeviceLog.open(m_DeviceLogPath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (m_DeviceLog.is_open()) {
            m_Serial.SetLogTimeBase(ProcessMs());
            return 1;
        }
    }
    // Reached both when the open failed and when the log was already open; in the second case the
    // file stays open until CloseDeviceLog.
    MessageLog::GetInstance()->Write("Cannot Create or Open Device Log file.\n");
    m_Logging = false;
    return 0;
}

void Device::CloseDeviceLog()
{
    if (m_DeviceLog.is_open()) {
        m_DeviceLog.close();
    }
}

std::ostream* Device::DeviceLog()
{
    // Both tests are needed, as logging can be turned off while the file is still open.
    return m_Logging && m_DeviceLog.is_open() ? &m_DeviceLog : nullptr;
}

void Device::BoundWaitsForStop()
{
    m_Serial.SetFailFast(true);
    m_Serial.BoundWaits(kStopReplyTimeoutMs);
}

void Device::SetRunLink(bool running)
{
    // A link that failed in the run waits no more until it is opened again:
    // the end of the test and the disconnect do not wait on a dead device.
    m_Serial.SetFailFast(running || GetLinkFault() != SerialFault::None);
    // Zero takes the bound off again, so waits are no longer cut to kStopReplyTimeoutMs.
    if (!running)
        m_Serial.BoundWaits(0);
}

std::string Device::LinkFaultText() const
{
    const SerialFault fault = GetLinkFault();
    if (fault == SerialFault::None)
        return {};
    return GetTypeName() + (m_PortName.empty() ? std::string() : " on " + m_PortName) + ": " +
           SerialFaultText(fault);
}

std::string Device::WithLinkFault(const std::string& deviceText) const
{
    // Reads as "LabviewDevice's port COM4" or "LabviewDevice has no port", and the cases below
    // continue the sentence.
    const std::string port = GetTypeName() + (m_PortName.empty() ? " has no port" : "'s port " + m_PortName);
    switch (GetLinkFault()) {
    case SerialFault::None:
        return deviceText;
    case SerialFault::PortBusy:
        return port + " is in use by another program.\nClose the program that holds it and try again.\n";
    case SerialFault::NoPermission:
        return port + " may not be opened by this user.\nAsk for access to the serial ports (the dialout "
                      "group)\nand try again.\n";
    case SerialFault::NotSerial:
        return port + " is not a serial device.\nChoose the device's serial port in the hardware settings.\n";
    default:
        return deviceText + "\n" + LinkFaultText() + "\n";
    }
}

void Device::SetUiCallback(UiCallback callback, void* userData)
{
    m_UiCallback = callback;
    m_UiUserData = userData;
}

void Device::Report(int code, std::string text) const
{
    if (m_UiCallback != nullptr) {
        m_UiCallback(std::move(text), code, m_UiUserData);
    }
}

bool Device::ReadWord(std::istream& in, std::string& word)
{
    return static_cast<bool>(in >> word);
}

void Device::ReadPortField(std::istream& in)
{
    std::string word;
    if (!ReadWord(in, word)) {
        return;
    }
    // Each branch sets its own field and leaves the other alone, so a port name set earlier
    // survives "AutoDetectCOM".
    if (word == "AutoDetectCOM") {
        m_AutoDetect = true;
    } else {
        m_PortName = word;
    }
}

void Device::ReadLookAhead(std::istream& in, std::string& token, const ContinuationReader& continuation)
{
    // When no word is left the loop ends without a new token, so the stream's state, not the
    // token, tells a caller that the input is over.
    while (ReadWord(in, token)) {
        if (token == "Logging") {
            // Tested before the continuation reader, which therefore is never offered "Logging".
            m_Logging = true;
        } else if (!continuation || !continuation(token, in)) {
            return;
        }
    }
}

std::string Device::BlockStart(const std::string& portField) const
{
    return FormatInt(m_Id) + "\t" + GetTypeName() + "\t" + portField;
}

std::string Device::LoggingItem() const
{
    return m_Logging ? "\tLogging" : "";
}

bool Device::DetectPort(const std::vector<SerialPortInfo>& ports, SerialPortField field,
                        const std::vector<std::string>& substrings, const std::string& name)
{
    if (!m_AutoDetect) {
        return false;
    }
    const int index = FindSerialPort(ports, field, substrings);
    if (index < 0) {
        return false;
    }
    // Replaced only after a match, so a failed search keeps the configured port.
    m_PortName = ports[index].portName;
    if (!name.empty()) {
        MessageLog::GetInstance()->Write(name + "\n\tDetected on " + m_PortName + "\n");
    }
    return true;
}

void Device::Sleep(int ms) const
{
    // Returns before the replaceable sleep function is called, so a recorder sees positive pauses
    // only.
    if (ms <= 0)
        return;
    if (m_Sleep)
        m_Sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Device::ShowError(const std::string& text, const std::string& caption)
{
    if (m_Ui != nullptr)
        m_Ui->MessageBox(text, caption, MB_OK | MB_ICONERROR);
    else
        MessageLog::GetInstance()->Write(text, true);
}

int Device::Ask(const std::string& text, const std::string& caption, uint32_t flags,
                const std::string& buttons)
{
    if (m_Ui == nullptr)
        return 0;
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.flags = flags;
    request.buttonList = buttons;
    return m_Ui->MessageBox(request);
}

} // namespace orbisk

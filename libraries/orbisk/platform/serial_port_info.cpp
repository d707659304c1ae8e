/*
 * Turns the plain facts known about a serial port into the Windows-style hardware id and interface
 * path that drivers search, and finds a port by substrings of those texts. ComposeSerialPortInfo
 * builds one record from both texts, which share the same FTDI test so that id and path agree on
 * the bus form. FindSerialPort then works on finished records.
 */
#include "platform/serial_port_info.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cctype>

namespace orbisk {

namespace {

// The device-interface class of serial ports, as it ends every interface path.
constexpr const char* kComPortInterface = "{86e0d1e0-8089-11d0-9ce4-08003e301f73}";

// Decided by the bound kernel driver, not by the vendor id: an FTDI chip under another driver gets
// the plain USB form.
bool IsFtdi(const SerialPortFacts& facts)
{
    return facts.kernelDriver == "ftdi_sio";
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Interface paths use '#' as a separator; a name must not add its own.
std::string PathWord(const std::string& text)
{
    // Each run of other characters becomes one '_', and a leading run is dropped: "#AB-12 #7"
    // gives "ab_12_7".
    std::string word;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            word.push_back(static_cast<char>(std::tolower(c)));
        else if (!word.empty() && word.back() != '_')
            word.push_back('_');
    }
    return word;
}

} // namespace

std::string ComposeHardwareId(const SerialPortFacts& facts)
{
    if (!facts.usb)
        return {};
    if (IsFtdi(facts))
        return FormatC("FTDIBUS\\COMPORT&VID_%04X&PID_%04X", facts.vendorId, facts.productId);
    return FormatC("USB\\VID_%04X&PID_%04X", facts.vendorId, facts.productId);
}

std::string ComposeDevicePath(const SerialPortFacts& facts)
{
    if (!facts.usb)
        return {};
    const std::string instance = PathWord(facts.serialNumber.empty() ? facts.product : facts.serialNumber);
    if (IsFtdi(facts))
        return FormatC("\\\\?\\ftdibus#vid_%04x+pid_%04x+%sa#0000#%s", facts.vendorId, facts.productId,
                       instance.c_str(), kComPortInterface);
    return FormatC("\\\\?\\usb#vid_%04x&pid_%04x#%s#%s", facts.vendorId, facts.productId, instance.c_str(),
                   kComPortInterface);
}

SerialPortInfo ComposeSerialPortInfo(const SerialPortFacts& facts)
{
    SerialPortInfo info;
    info.devicePath = Lower(ComposeDevicePath(facts));
    info.description = !facts.description.empty() ? facts.description : facts.product;
    // Keeps its upper-case hex digits, unlike the path. FindSerialPort compares case exactly, so a
    // search needs "VID_03EB" here but "vid_03eb" in the path.
    info.hardwareId = ComposeHardwareId(facts);
    info.portName = facts.portName;
    return info;
}

int FindSerialPort(const std::vector<SerialPortInfo>& ports, SerialPortField field,
                   const std::vector<std::string>& substrings)
{
    for (size_t i = 0; i < ports.size(); ++i) {
        const SerialPortInfo& port = ports[i];
        const std::string& text = field == SerialPortField::DevicePath    ? port.devicePath
                                  : field == SerialPortField::Description ? port.description
                                                                          : port.hardwareId;
        // With no substrings this holds for any port, so the first one is returned, or -1 when the
        // list is empty.
        const bool all = std::all_of(substrings.begin(), substrings.end(), [&](const std::string& part) {
            return text.find(part) != std::string::npos;
        });
        if (all)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace orbisk

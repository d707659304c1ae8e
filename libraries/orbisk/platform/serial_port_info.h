#pragma once

#include <string>
#include <vector>

namespace orbisk {

// One serial port as the port list reports it. Drivers find their port by
// substrings of `devicePath`, `description` or `hardwareId` and open `portName`.
struct SerialPortInfo
{
    std::string devicePath; // device-interface text: lower case, carries the serial number
    std::string spare;
    std::string description;
    std::string hardwareId; // e.g. "USB\VID_03EB&PID_2404"
    bool usb = false;
    std::string interfaceDescription;
    std::string portName; // the terminal device to open, e.g. "/dev/ttyACM0"

    bool operator==(const SerialPortInfo&) const = default;
};

// What the system tells about a port; the texts the drivers match on are
// composed from it in the form they expect.
struct SerialPortFacts
{
    std::string portName;
    bool usb = false;
    int vendorId = 0;
    int productId = 0;
    std::string serialNumber;
    std::string product;
    std::string manufacturer;
    std::string description;
    std::string kernelDriver; // "ftdi_sio", "cdc_acm", ...
};

// "FTDIBUS\COMPORT&VID_0403&PID_6001" for FTDI bridges, "USB\VID_03EB&PID_2404"
// for other USB ports, empty for ports without USB ids.
std::string ComposeHardwareId(const SerialPortFacts& facts);
// The interface path in the lower-case form "\\?\usb#vid_03eb&pid_2404#<serial>#{...}";
// FTDI bridges as "\\?\ftdibus#vid_0403+pid_6001+<serial>a#0000#{...}". The
// product word stands in for a missing serial number. Empty without USB ids.
std::string ComposeDevicePath(const SerialPortFacts& facts);
SerialPortInfo ComposeSerialPortInfo(const SerialPortFacts& facts);

// Index of the first record whose chosen text contains every substring
// (exact, case-sensitive), or -1.
enum class SerialPortField
{
    DevicePath,
    Description,
    HardwareId
};
int FindSerialPort(const std::vector<SerialPortInfo>& ports, SerialPortField field,
                   const std::vector<std::string>& substrings);

} // namespace orbisk

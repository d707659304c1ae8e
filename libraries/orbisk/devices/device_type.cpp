/*
 * Maps type codes to the names used in settings blocks, and picks a controller type from the
 * serial ports present at the time of the call.
 */
#include "devices/device_type.h"

#include "platform/serial_port_list.h"

namespace orbisk {

std::string DeviceTypeName(int32_t code)
{
    switch (code) {
    case kDeviceThorTempControlTC200:
        return "ThorTempControlTC200";
    case kDevicePiezoXYZ:
        return "PiezoXYZ";
    case kDeviceKeyenceGT:
        return "KeyenceGT";
    case kDeviceRaddsController:
        return "RaddsController";
    case kDeviceLabviewDevice:
        return "LabviewDevice";
    case kDeviceVtGen2:
        return "vtGen2";
    case kDeviceVtGen1:
        return "vtGen1";
    case kDeviceVtVirtual:
        return "vtVirtual";
    case kDeviceNubrenta:
        return "Nubrenta";
    default:
        return {};
    }
}

int32_t ControllerDetectDeviceType()
{
    std::vector<SerialPortInfo> ports;
    SerialPortsEnumerate(ports);
    // Searches the whole list for this pair before the FTDI pair is tried, so with both present
    // the result is 66.
    if (FindSerialPort(ports, SerialPortField::HardwareId, {"VID_03EB", "PID_2404"}) >= 0) {
        return kDeviceVtGen2;
    }
    if (FindSerialPort(ports, SerialPortField::HardwareId, {"VID_0403", "PID_6001"}) >= 0) {
        return kDeviceVtGen1;
    }
    // With neither port found the answer is still a controller type, never an error code.
    return kDeviceVtGen2;
}

} // namespace orbisk

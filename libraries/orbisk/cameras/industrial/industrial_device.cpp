/*
 * Builds a device's name, without a trailing space when the serial is empty.
 */
#include "cameras/industrial/industrial_device.h"

namespace orbisk {

std::string IndustrialDeviceInfo::UniqueName() const
{
    return serial.empty() ? model : model + " " + serial;
}

} // namespace orbisk

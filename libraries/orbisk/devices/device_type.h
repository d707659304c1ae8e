#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orbisk {

// Device type codes; each is also written as the character with that value.
constexpr int32_t kDeviceAutoDetectController = 36; // '$': resolved to 66 or 67 before creation
constexpr int32_t kDeviceThorTempControlTC200 = 37; // '%'
constexpr int32_t kDevicePiezoXYZ = 39;             // '\''
constexpr int32_t kDeviceKeyenceGT = 40;            // '('
constexpr int32_t kDeviceRaddsController = 63;      // '?'
constexpr int32_t kDeviceLabviewDevice = 65;        // 'A'
constexpr int32_t kDeviceVtGen2 = 66;               // 'B'
constexpr int32_t kDeviceVtGen1 = 67;               // 'C'
constexpr int32_t kDeviceVtVirtual = 68;            // 'D'
constexpr int32_t kDeviceNubrenta = 69;             // 'E'

// The test machines' controllers, in the order a collection looks for its
// own: the first one present is the test's controller.
constexpr std::array<int32_t, 3> kControllerTypes = {kDeviceVtGen2, kDeviceVtGen1, kDeviceVtVirtual};

// The type name a device of the code writes into its settings block ("vtGen2",
// "vtVirtual", ...); empty for codes without a device class.
std::string DeviceTypeName(int32_t code);

// The controller class to build for code 36, from the current serial port list:
// 66 when the second-generation controller's USB port is present, else 67 when
// the first generation's FTDI port is, else 66.
int32_t ControllerDetectDeviceType();

} // namespace orbisk

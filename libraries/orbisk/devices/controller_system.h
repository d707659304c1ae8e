#pragma once

#include <atomic>
#include <cstdint>

namespace orbisk {

// Process-wide codes of the connected machine. A connecting controller sets them,
// or a stored test's axis info log restores the first two; every thread reads them.
inline std::atomic<int32_t> ControllerSystemType{-1}; // -1 until reported
inline std::atomic<uint8_t> ControllerSubType{255};   // 255 until reported
inline std::atomic<uint8_t> ControllerThirdCode{255}; // 255 until reported
inline std::atomic<int32_t> ControllerTestMode{-1};   // 0 once a controller object exists
inline std::atomic<uint8_t> controllerOptionCode{0};  // identification item 6 of a connecting controller

// System types.
constexpr int32_t kSystemPryllox = 0;
constexpr int32_t kSystemTorvanel = 1;
constexpr int32_t kSystemFerrolin = 2;
constexpr int32_t kSystemNubrenta = 3;
constexpr int32_t kSystemFerrolin2 = 4;
constexpr int32_t kSystemSylvaran = 5;
constexpr int32_t kSystemTorvanelPlus = 6;
constexpr int32_t kSystemDravix = 7;
constexpr int32_t kSystemType8 = 8;

} // namespace orbisk

#pragma once

#include <string>

namespace orbisk {

// How devices, cameras and the manual-control loop report readouts to the user
// interface: a text (by value), a code saying what the text is, and the user
// data stored beside the callback. A null callback means no reporting. It may be
// called on any thread; the receiver crosses to its window thread itself.
using UiCallback = void (*)(std::string text, int code, void* userData);

// Codes of the UI callback.
constexpr int kUiCameraGain = 42;
constexpr int kUiCameraShutter = 43;
constexpr int kUiTemperature = 44;
constexpr int kUiLoadAxis0 = 47;
constexpr int kUiLoadAxis1 = 48;
constexpr int kUiPositionAxis0 = 50;
constexpr int kUiPositionAxis1 = 51;
constexpr int kUiManualMode = 55;
constexpr int kUiOpenLoadCellCalibration = 60;
constexpr int kUiCameraFrameRate = 64;
constexpr int kUiLoadAxis0Sylvaran = 72;
constexpr int kUiLoadAxis2Sylvaran = 74;
constexpr int kUiPositionAxis2 = 75;
constexpr int kUiProfileMeanWidth = 77;
constexpr int kUiCameraFocus = 78;
constexpr int kUiMarkerDistance = 79;
constexpr int kUiLoadAxis2 = 81;
// A device's link failed during a run: "<device> on <port>: <fault>".
constexpr int kUiDeviceFault = 91;

} // namespace orbisk

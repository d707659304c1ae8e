#pragma once

#include <string>

#include <cstdint>

namespace orbisk {
class vtController;
class vtGen2;
} // namespace orbisk

namespace brascot {

// The calibration factor of a load cell as the calibration dialogs show and
// store it. A second-generation controller shows factors as load-cell factors
// (mV/V of excitation at full scale); the others show them as they are.

// The shown value of a calibration factor of the axis's load cell.
double ShownLoadCellFactor(orbisk::vtController& controller, int axis, double factor);
// The calibration factor of a shown value.
double LoadCellFactorOfShown(orbisk::vtController& controller, int axis, double shown);
// A shown value in full; "-" when it is no number.
std::string LoadCellFactorText(double shown);
// Whether the load cell's memory holds only the legacy gauge factor.
bool IsLegacyLoadCell(const orbisk::vtController& controller, int axis);

// Makes the factor the axis's present one; a second-generation controller
// also keeps it in its list of user calibrations under the load cell's serial
// number (new serial numbers at the front) and saves that list to its memory.
// False when the controller refused the factor or the list was not saved.
bool StoreLoadCellFactor(orbisk::vtController& controller, int axis, double factor);
// Keeps (serial, factor) in the controller's list of user calibrations, in
// front when the serial number is new, and saves the list to its memory;
// false when it was not saved.
bool KeepUserCalibration(orbisk::vtGen2& controller, int32_t serial, double factor);

} // namespace brascot

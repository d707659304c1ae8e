#pragma once

#include <array>
#include <string>
#include <vector>

namespace brascot {

// The rules of the "Load Cell Settings Programmer" that need no controller:
// the words of the status line, the factor conversions and the layout each
// sensor type gives the form.

// "Axis" combo: LC1 to LC6, AN1, AN2 (channel index 0 to 7).
const std::vector<std::string>& SromChannelNames();
// "Sensor Type" combo, by the load-cell kind code 0 to 7.
const std::vector<std::string>& SromSensorTypeNames();

// The serial memory's result: 1 "success", -1 "not detected", else "ERROR".
std::string SromResultWord(int result);
// The control box's result: 1 "success", -1 "not detected", else "not programmed".
std::string EepromResultWord(int result);

// The force calibration factor (the legacy gauge factor) of a load-cell
// factor in mV/V at full scale, and back; NaN where a zero system factor or
// excitation makes the conversion meaningless.
double SromGaugeFactor(double loadCellFactor, double systemFactor, double excitation);
double SromLoadCellFactor(double gaugeFactor, double systemFactor, double excitation);
// mN per ADC count; NaN where it cannot be computed.
double SromForceResolution(double sign, double fullScale, double loadCellFactor, double systemFactor,
                           double excitation);
// "%f" of a value, "-" for one that is no number.
std::string SromNumberText(double value);

// What a sensor type shows: the four factor labels, the directions offered
// (none: the direction combo stays empty; hidden for a thermistor), the
// typical-direction notes and whether the gauge factor is typed in.
struct SromTypeLayout
{
    std::array<std::string, 4> factorLabels;
    std::vector<std::string> directions;
    bool directionShown = true;
    bool typicalNotesShown = false;
    bool gaugeFactorEditable = false;
};
SromTypeLayout SromLayoutOfType(int sensorType);

} // namespace brascot

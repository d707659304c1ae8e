#pragma once

#include <cstdint>

namespace orbisk {

// Sensor kinds of a load-cell record.
constexpr int32_t kSensorTensionCompression = 0;
constexpr int32_t kSensorTensionCompression2 = 1;
constexpr int32_t kSensorShear = 2;
constexpr int32_t kSensorTorsion = 3;
constexpr int32_t kSensorPressure = 4;
constexpr int32_t kSensorTemperature = 5;
constexpr int32_t kSensorShear2 = 6;
constexpr int32_t kSensorPressure2 = 7;

constexpr bool IsPressureSensorKind(int32_t kind)
{
    return kind == kSensorPressure || kind == kSensorPressure2;
}

// One load sensor of a controller, one per axis position 0 to 5.
struct LoadCellRecord
{
    double capacity = 250.0; // hundredths of a newton for force sensors
    int32_t serialNumber = 0;
    int32_t sensorKind = kSensorTensionCompression;
    int8_t gain = 0; // sign of the reading, +1 or -1
    double factoryCalibrationFactor = 30.0;
    uint8_t detected = 0; // the serial ROM was read and programmed
    double romValue1 = 0.0;
    uint8_t present = 1;
    uint8_t changed = 0;
    double amplifierA = 5.0;
    double zeroOffset = 0.0;          // raw counts (second generation) or load units (first)
    double calibrationConstant = 0.0; // amplifier constant B
    double scale = 10.0;              // load per raw count
    double calibrationFactor = 30.0;
    uint8_t constantsMissing = 0;
    double romValue2 = 100.0;
    int32_t rangeValue = 2070;

    bool operator==(const LoadCellRecord&) const = default;
};

} // namespace orbisk

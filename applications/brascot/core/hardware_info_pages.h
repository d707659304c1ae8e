#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class vtController;
}

namespace brascot {

// "Controller": the port (an empty entry, then the machine's ports), the
// communication-log flag and the controller's identification lines.
class ControllerPageModel
{
public:
    ControllerPageModel(const orbisk::vtController& controller, std::vector<std::string> portNames);

    std::vector<std::string> ports; // entry 0 is empty
    int port = -1;                  // the controller's port in `ports`, -1 when not listed
    bool log = false;
    std::vector<std::string> identification;

    // Stores the chosen port (when one is chosen) and the log flag.
    void Apply(orbisk::vtController& controller) const;
};

// "Load Cells": the load cell of each of the first three axes; read-only.
struct LoadCellGroup
{
    std::string caption;        // "X Axis"
    std::string fullScaleLabel; // "Full Scale (mN)"
    double fullScale = 0.0;     // in the axis' force unit
    double factor = 0.0;        // mV/V, two decimals
    int32_t serialNumber = 0;
};
std::vector<LoadCellGroup> LoadCellGroups(const orbisk::vtController& controller);

// "Motor Drivers": the driver of each of the first three axes' motors and of
// a paired motor's partner; read-only.
struct MotorDriverGroup
{
    std::string caption; // "X Axis"
    std::string driver;
    std::optional<std::string> partnerDriver;
};
// "DRV8825", "TB67S", "A4988", "TMC2209", "TMCM1260", "DM556", "DMMDyn4";
// "undefined" for any other code.
std::string MotorDriverName(int code);
// Empty for anything but a second-generation controller.
std::vector<MotorDriverGroup> MotorDriverGroups(const orbisk::vtController& controller);

// The groups of the load-cell and motor-driver pages: one for each of the
// first three axes.
constexpr int kHardwareAxisGroups = 3;

} // namespace brascot

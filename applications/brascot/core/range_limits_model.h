#pragma once

#include <string>
#include <vector>

namespace orbisk {
class CollectionParameters;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// One axis of the soft range limits as the per-axis dialogs show it: values
// in the axis's own units (stored values divided by the unit factors).
struct RangeLimitsAxis
{
    std::string name;                // the axis's name, "X" when it has none
    std::string displacementUnit;    // "um", "mm", ...
    std::string forceUnit;           // "mN", "N", ...
    std::string caption;             // "<axis name> Axis"
    std::string displacementCaption; // "Displacement Soft Limit (<unit>)"
    std::string forceCaption;        // "Force Soft Limit (<unit>)"
    std::string defaultText;         // "Default to Load Cell" or "Default to Pressure Sensor"
    double displacementFactor = 1.0;
    double forceFactor = 1.0;
    bool forceControlsEnabled = true;     // the load cell record allows them
    bool displacementCheckEnabled = true; // false for a stepper axis on a pressure sensor
    double capacityMilliNewton = 0.0;
    bool pressureMinimumZero = false; // a pressure sensor that reads no negative load

    double displacementMin = 0.0;
    double displacementMax = 0.0;
    double forceMin = 0.0;
    double forceMax = 0.0;
    bool displacementOn = false;
    bool defaultToLoadCell = false;
};

// Why a soft limit's range holds no value: `field` (as the dialog names it),
// then its Min above its Max (reversed) or equal to it (empty), in `unit`;
// empty for a range whose Min lies below its Max.
std::string RangeLimitFault(const std::string& field, double min, double max, const std::string& unit);

// The soft range limits of the first one, two or three axes, edited in the
// collection parameter block. Apply writes and keeps the dialog open; the
// block changes only there.
class RangeLimitsModel
{
public:
    RangeLimitsModel(orbisk::CollectionParameters& parameters, const orbisk::vtController& controller,
                     int axisCount, orbisk::UiService& ui);

    std::vector<RangeLimitsAxis>& Axes() { return m_Axes; }

    // "Default to Load Cell" ticked: the force limits follow the sensor's
    // capacity (one decimal in the axis's unit); nothing while clear.
    void ApplyDefaultRule(int axis);
    // A range reversed or empty is refused (told, naming each, nothing
    // written); then it asks once about every force maximum above its
    // sensor's capacity, and No writes nothing. True when written.
    bool Apply();
    // The ranges as shown that hold no value (RangeLimitFault): the
    // displacement of each axis that takes displacement limits, and its force
    // unless that follows the load cell.
    std::vector<std::string> Faults() const;
    const std::string& Status() const { return m_Status; }

private:
    orbisk::CollectionParameters& m_Parameters;
    orbisk::UiService& m_Ui;
    std::vector<RangeLimitsAxis> m_Axes;
    std::string m_Status;
};

} // namespace brascot

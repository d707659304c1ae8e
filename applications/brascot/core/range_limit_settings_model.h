#pragma once

#include <array>
#include <string>

namespace orbisk {
class CollectionParameters;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// One axis of the first generation's "Range Limit Settings": displacement
// window and a symmetric force limit, shown in the axis's own units.
struct RangeLimitSettingsAxis
{
    std::string displacementCaption;
    std::string forceCaption;
    double positionScale = 1.0; // 1000 for a mm axis
    double loadScale = 1.0;     // 1000 for a N axis
    double capacityMilliNewton = 0.0;

    double displacementMin = 0.0;
    double displacementMax = 0.0;
    double forceMax = 0.0; // the minimum is always minus the maximum
    bool defaultToLoadCell = false;
};

// The older, two-axis range limits of the first-generation controller. The
// second axis is shown and stored through its own scales, so a value opened
// and accepted unchanged stays unchanged.
class RangeLimitSettingsModel
{
public:
    // Firmware revisions (x 1000) below this take no force limits.
    static constexpr int kForceLimitFirmware = 1400;

    RangeLimitSettingsModel(orbisk::CollectionParameters& parameters, const orbisk::vtController& controller,
                            orbisk::UiService& ui);

    std::array<RangeLimitSettingsAxis, 2>& Axes() { return m_Axes; }
    bool TwoAxes() const { return m_TwoAxes; }
    bool ForceEditable() const { return m_ForceEditable; }

    // "Default to Load Cell" ticked: the force limit is the sensor's capacity.
    void ApplyDefaultRule(int axis);
    // OK: a displacement range reversed or empty is refused (told, nothing
    // written); then it asks once about limits above capacity, and No writes
    // nothing. True when written.
    bool Accept();

private:
    orbisk::CollectionParameters& m_Parameters;
    orbisk::UiService& m_Ui;
    std::array<RangeLimitSettingsAxis, 2> m_Axes;
    bool m_TwoAxes = true;
    bool m_ForceEditable = true;
};

} // namespace brascot

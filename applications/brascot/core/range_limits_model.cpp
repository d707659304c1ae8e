/*
 * Turns the stored soft limits of a given number of axes into display values with captions and
 * units, and writes them back on Apply. The constructor builds one entry per axis from the
 * controller's axis, its sensor and the stored limits, then lets ApplyDefaultRule replace the
 * force limits that follow the sensor. Apply runs Faults first, then asks about limits above
 * capacity, and stores only when both let it through. RangeLimitFault is a free function that
 * words a bad range for any caller.
 */
#include "brascot/core/range_limits_model.h"

#include "brascot/core/whole_units.h"

#include "collections/collection_parameters.h"
#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_names.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>

namespace brascot {

RangeLimitsModel::RangeLimitsModel(orbisk::CollectionParameters& parameters,
                                   const orbisk::vtController& controller, int axisCount,
                                   orbisk::UiService& ui)
    : m_Parameters(parameters), m_Ui(ui)
{
    static const char* const kDefaultNames[] = {"X", "Y", "Z"};
    // `axisCount` may exceed the controller's axes, but not the three default names, nor the load
    // cells and stored limits read by the same index.
    for (int n = 0; n < axisCount; ++n) {
        const auto index = static_cast<size_t>(n);
        // An axis the controller lacks gets a default record, so its name falls back to X, Y or Z.
        const orbisk::ControllerAxis axis =
            n < controller.GetAxisCount() ? controller.m_Axes[index] : orbisk::ControllerAxis{};
        const orbisk::LoadCellRecord& cell = controller.m_LoadCells[index];
        const orbisk::RangeLimits& stored = parameters.m_RangeLimits[index];
        const std::string position = orbisk::AxisUnitName(orbisk::kAxisUnitPosition, axis);
        const std::string load = orbisk::AxisUnitName(orbisk::kAxisUnitLoad, axis);
        const bool pressure = orbisk::IsPressureSensorKind(cell.sensorKind);

        RangeLimitsAxis a;
        a.name = axis.name.empty() ? std::string(kDefaultNames[n]) : axis.name;
        a.caption = a.name + " Axis";
        a.displacementUnit = position;
        a.forceUnit = load;
        a.displacementCaption = "Displacement Soft Limit (" + position + ")";
        a.forceCaption = "Force Soft Limit (" + load + ")";
        a.defaultText = pressure ? "Default to Pressure Sensor" : "Default to Load Cell";
        // The factor is taken from the unit's text, so the caption and the conversion cannot
        // disagree.
        a.displacementFactor = orbisk::UnitTextScaleFactor(position);
        a.forceFactor = orbisk::UnitTextScaleFactor(load);
        a.forceControlsEnabled = cell.present != 0;
        a.capacityMilliNewton = cell.capacity * 10.0;
        // Narrower than `pressure` above: only this one sensor kind gets a default minimum of 0,
        // while the others get the negated maximum.
        a.pressureMinimumZero = cell.sensorKind == orbisk::kSensorPressure;
        a.displacementMin = stored.positionMin / a.displacementFactor;
        a.displacementMax = stored.positionMax / a.displacementFactor;
        a.forceMin = stored.forceMin / a.forceFactor;
        a.forceMax = stored.forceMax / a.forceFactor;
        a.displacementOn = stored.positionOn;
        a.defaultToLoadCell = stored.forceFromLoadCell;
        // The controller drives a stepper axis on a pressure sensor to its
        // volume itself: no displacement limits there.
        if (!controller.IsNonStepperAxis(n) && pressure) {
            // Clearing the flag makes Apply store the limit as off, and disabling the check makes
            // Faults skip the displacement range.
            a.displacementOn = false;
            a.displacementCheckEnabled = false;
        }
        // Must come before ApplyDefaultRule, which looks the axis up in m_Axes by its index.
        m_Axes.push_back(a);
        ApplyDefaultRule(n);
    }
}

void RangeLimitsModel::ApplyDefaultRule(int axis)
{
    RangeLimitsAxis& a = m_Axes[static_cast<size_t>(axis)];
    if (!a.defaultToLoadCell)
        return;
    // Rounded to one decimal in display units: a capacity of 2546 mN with a factor of 1000 is
    // 2.546, which becomes 2.5.
    a.forceMax = std::round(a.capacityMilliNewton / a.forceFactor * 10.0) / 10.0;
    a.forceMin = a.pressureMinimumZero ? 0.0 : -a.forceMax;
}

// Returns an empty string for a usable range, else a sentence to show. A minimum of 5 with a
// maximum of 5 is reported as empty, with a maximum of 3 as reversed.
std::string RangeLimitFault(const std::string& field, double min, double max, const std::string& unit)
{
    // Strictly less, so a single point is no range; a NaN on either side does not pass.
    if (min < max)
        return {};
    const auto value = [&unit](double v) { return orbisk::FormatGeneral(v, 10) + " " + unit; };
    if (min == max)
        return field + ": Min and Max are both " + value(min) + ", so the range is empty.";
    return field + ": Min " + value(min) + " is above Max " + value(max) + ", so the range is reversed.";
}

std::vector<std::string> RangeLimitsModel::Faults() const
{
    std::vector<std::string> faults;
    for (const RangeLimitsAxis& a : m_Axes) {
        if (a.displacementCheckEnabled) {
            if (std::string fault = RangeLimitFault(a.name + " Axis Displacement Soft Limit",
                                                    a.displacementMin, a.displacementMax, a.displacementUnit);
                !fault.empty())
                faults.push_back(std::move(fault));
        }
        // Limits taken from the sensor are not the user's entry and are not judged; a capacity of
        // 0 would otherwise be reported as an empty range.
        if (a.forceControlsEnabled && !a.defaultToLoadCell) {
            if (std::string fault =
                    RangeLimitFault(a.name + " Axis Force Soft Limit", a.forceMin, a.forceMax, a.forceUnit);
                !fault.empty())
                faults.push_back(std::move(fault));
        }
    }
    return faults;
}

bool RangeLimitsModel::Apply()
{
    // All faults are gathered into one message, so the user sees every bad range at once, and one
    // of them is enough to keep all axes from being stored.
    if (const std::vector<std::string> faults = Faults(); !faults.empty()) {
        std::string text;
        for (const std::string& fault : faults)
            text += fault + "\n";
        m_Ui.MessageBox(text + "\nMin must lie below Max. Nothing was applied.", "Range Limit Settings",
                        orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        m_Status = "Not Applied.";
        return false;
    }
    std::string warnings;
    for (size_t n = 0; n < m_Axes.size(); ++n) {
        const RangeLimitsAxis& a = m_Axes[n];
        // Compared in mN, the unit of the capacity, by undoing the display factor.
        if (a.forceMax * a.forceFactor > a.capacityMilliNewton)
            warnings += "Warning:  Axis " + std::to_string(n + 1) +
                        " Load Cell Force Range Limit\nIs Greater than Load Cell capacity\n\nAre you Sure "
                        "you want to Continue?";
    }
    // Any answer but Yes returns here, while the stored limits are still untouched.
    if (!warnings.empty() &&
        m_Ui.MessageBox(warnings, "", orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2) !=
            orbisk::IDYES)
        return false;
    // m_Axes was filled in axis order, so the same index finds the stored limits each entry came
    // from.
    for (size_t n = 0; n < m_Axes.size(); ++n) {
        const RangeLimitsAxis& a = m_Axes[n];
        orbisk::RangeLimits& stored = m_Parameters.m_RangeLimits[n];
        // WholeUnits gets the factor the constructor divided by, which brings the value back to
        // the stored unit.
        stored.positionMin = WholeUnits(a.displacementMin, a.displacementFactor);
        stored.positionMax = WholeUnits(a.displacementMax, a.displacementFactor);
        stored.positionOn = a.displacementOn;
        stored.forceMin = WholeUnits(a.forceMin, a.forceFactor);
        stored.forceMax = WholeUnits(a.forceMax, a.forceFactor);
        stored.forceFromLoadCell = a.defaultToLoadCell;
        // Set for each axis whatever was stored before, unlike positionOn, which follows the
        // entry.
        stored.forceOn = true;
    }
    m_Status = "Successfully Applied.";
    return true;
}

} // namespace brascot

/*
 * Builds the contents of the controller, load cell and motor driver pages from a controller's
 * records. The controller page can be edited and written back with Apply, while the other two are
 * lists of groups made afresh on each call. Both lists take their length and captions from the
 * same two helpers, so their rows line up by axis.
 */
#include "brascot/core/hardware_info_pages.h"

#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_names.h"
#include "devices/gen2/vt_gen2.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brascot {

namespace {

// A controller with two axes gives 2, one with five gives 3.
int AxisGroupCount(const orbisk::vtController& controller)
{
    return std::min(controller.GetAxisCount(), kHardwareAxisGroups);
}

std::string AxisCaption(const orbisk::vtController& controller, int axis)
{
    return controller.m_Axes[static_cast<size_t>(axis)].name + " Axis";
}

} // namespace

ControllerPageModel::ControllerPageModel(const orbisk::vtController& controller,
                                         std::vector<std::string> portNames)
    : log(controller.IsLogging()), identification(controller.m_IdentificationLines)
{
    ports.emplace_back();
    ports.insert(ports.end(), portNames.begin(), portNames.end());
    // The search starts behind the blank entry, so the result is -1 or at least 1. With COM1 and
    // COM2 listed, COM2 gives 2.
    const auto found = std::find(ports.begin() + 1, ports.end(), controller.GetPortName());
    port = found == ports.end() ? -1 : static_cast<int>(found - ports.begin());
}

void ControllerPageModel::Apply(orbisk::vtController& controller) const
{
    // Both -1 and the blank entry leave the controller's port alone; the log flag is stored either
    // way.
    if (port > 0 && port < static_cast<int>(ports.size()))
        controller.SetPortName(ports[static_cast<size_t>(port)]);
    controller.SetLogging(log);
}

std::vector<LoadCellGroup> LoadCellGroups(const orbisk::vtController& controller)
{
    std::vector<LoadCellGroup> groups;
    for (int axis = 0; axis < AxisGroupCount(controller); ++axis) {
        const orbisk::LoadCellRecord& cell = controller.m_LoadCells[static_cast<size_t>(axis)];
        // One unit text serves label and value, so they agree. A capacity of 5000 is 50 N, or
        // 50000 mN after the factor of ten, before the unit's scale divides it.
        const std::string unit =
            orbisk::AxisUnitName(orbisk::kAxisUnitLoad, controller.m_Axes[static_cast<size_t>(axis)]);
        LoadCellGroup group;
        group.caption = AxisCaption(controller, axis);
        group.fullScaleLabel = "Full Scale (" + unit + ")";
        // The capacity is kept in hundredths of a newton.
        group.fullScale = cell.capacity * 10.0 / orbisk::UnitTextScaleFactor(unit);
        // Rounds to two decimals: 1.987 becomes 198.7, then 199.2, is floored to 199 and gives
        // 1.99.
        group.factor = std::floor(cell.calibrationFactor * 100.0 + 0.5) / 100.0;
        group.serialNumber = cell.serialNumber;
        groups.push_back(group);
    }
    return groups;
}

std::string MotorDriverName(int code)
{
    // The position is the driver code, so the order must not change.
    static const std::array<const char*, 7> names{"DRV8825",  "TB67S", "A4988",  "TMC2209",
                                                  "TMCM1260", "DM556", "DMMDyn4"};
    return code >= 0 && code < static_cast<int>(names.size()) ? names[static_cast<size_t>(code)]
                                                              : "undefined";
}

std::vector<MotorDriverGroup> MotorDriverGroups(const orbisk::vtController& controller)
{
    const auto* gen2 = dynamic_cast<const orbisk::vtGen2*>(&controller);
    if (gen2 == nullptr)
        return {};
    std::vector<MotorDriverGroup> groups;
    for (int axis = 0; axis < AxisGroupCount(controller); ++axis) {
        MotorDriverGroup group;
        group.caption = AxisCaption(controller, axis);
        group.driver = MotorDriverName(gen2->GetMotorDriverType(axis));
        // Motor 0 is a valid partner, hence the test for negative. The partner may lie beyond the
        // axes shown.
        if (const int partner = gen2->GetPairedMotor(axis); partner >= 0)
            group.partnerDriver = MotorDriverName(gen2->GetMotorDriverType(partner));
        groups.push_back(group);
    }
    return groups;
}

} // namespace brascot

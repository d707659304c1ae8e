/*
 * Copies the controller's axis signs and their texts into groups that can be edited freely, and
 * sends the signs back only in Ok. A direction of 0 counts as positive, so Ok stores it as 1.
 */
#include "brascot/core/sign_convention_model.h"

#include "devices/axis_labels.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"

#include <algorithm>

namespace brascot {

SignConventionModel::SignConventionModel(orbisk::vtController& controller) : m_Controller(controller)
{
    const bool secondGeneration = controller.GetDeviceType() == orbisk::kDeviceVtGen2;
    const int count = std::min(controller.GetAxisCount(), kMaxGroups);
    for (int axis = 0; axis < count; ++axis) {
        // The texts of both signs, without touching the signs the machine runs with.
        AxisGroup group;
        group.caption = controller.m_Axes[static_cast<size_t>(axis)].name + " Axis";
        group.positiveText = orbisk::SignConventionText(controller.m_Axes, axis, 1.0, secondGeneration);
        group.negativeText = orbisk::SignConventionText(controller.m_Axes, axis, -1.0, secondGeneration);
        group.negative = controller.GetAxisDirection(axis) < 0;
        m_Groups.push_back(group);
    }
}

void SignConventionModel::Ok()
{
    // A group's index is its axis number, so the groups must keep their order; a fourth axis has
    // no group and keeps its sign.
    for (size_t axis = 0; axis < m_Groups.size(); ++axis)
        m_Controller.SetAxisDirection(static_cast<int>(axis), m_Groups[axis].negative ? -1.0 : 1.0);
}

} // namespace brascot

/*
 * Turns an entered size into one controller call, chosen by the controller's generation, and gives
 * it to the held task to run once the loop holds.
 */
#include "brascot/core/custom_position_model.h"

#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_names.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>

namespace brascot {

CustomPositionModel::CustomPositionModel(orbisk::vtController* controller, int groups, DeferredCalls& timers)
    : m_Controller(controller), m_Groups(std::clamp(groups, 1, 2)), m_Task(controller, timers)
{
    if (m_Controller == nullptr || dynamic_cast<orbisk::vtGen2*>(m_Controller) == nullptr)
        return;
    // A group without an axis keeps its default caption and "um".
    const int shown = std::min(m_Groups, m_Controller->GetAxisCount());
    for (int n = 0; n < shown; ++n) {
        const orbisk::ControllerAxis& axis = m_Controller->m_Axes[static_cast<size_t>(n)];
        m_Captions[n] = orbisk::FormatC("%s-Axis", axis.name.c_str());
        m_Units[n] = orbisk::AxisUnitName(orbisk::kAxisUnitPosition, axis);
    }
}

void CustomPositionModel::Set(int group, double size, std::function<void(bool applied)> done)
{
    // Input refused here ends without a call to `done`.
    if (group < 0 || group >= m_Groups || !std::isfinite(size) || m_Controller == nullptr)
        return;
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(m_Controller);
    std::function<int()> call;
    if (gen2 != nullptr) {
        // With a unit factor of 1000, an entry of 2.5 becomes 2500 um.
        const double um = size * orbisk::UnitTextScaleFactor(m_Units[group]);
        call = [gen2, group, um] { return gen2->SetMotorPosition(group, um); };
    } else {
        call = [controller = m_Controller, size] {
            controller->SetCurrentSize(size);
            return 0;
        };
    }
    // An empty result means the call never ran; a returned number counts as applied, whatever its
    // value.
    m_Task.Start(std::move(call), [done = std::move(done)](std::optional<int> result) {
        if (done)
            done(result.has_value());
    });
}

} // namespace brascot

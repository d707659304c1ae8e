/*
 * Moves an axis to an entered size: the constructor builds one row per requested axis, and Apply
 * scales the entry and passes the move to StartMove of the base class.
 */
#include "brascot/core/move_to_size_model.h"

#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_names.h"
#include "devices/gen2/vt_gen2.h"

#include <algorithm>
#include <cmath>

namespace brascot {

MoveToSizeModel::MoveToSizeModel(orbisk::vtController* controller, int rows, orbisk::UiService& ui,
                                 DeferredCalls& timers)
    : AxisMoveModel(controller, ui, timers)
{
    const int axes = controller != nullptr ? controller->GetAxisCount() : 0;
    // The row count is held between one and three; a row without an axis behind it is a default
    // MoveRow, which keeps row and axis numbers equal.
    for (int n = 0; n < std::clamp(rows, 1, 3); ++n) {
        m_Rows.push_back(n < axes ? MoveRowOf(controller->m_Axes[static_cast<size_t>(n)],
                                              orbisk::kAxisUnitPosition, m_Gen2 != nullptr)
                                  : MoveRow{});
    }
}

void MoveToSizeModel::Apply(int row, double magnitude, const std::string& unit)
{
    if (row < 0 || row >= static_cast<int>(m_Rows.size()) || !m_Rows[static_cast<size_t>(row)].enabled)
        return;
    // An entry of 2 in a unit with factor 1000 becomes 2000. Infinity and NaN are dropped
    // silently.
    const double size = magnitude * orbisk::UnitTextScaleFactor(unit);
    if (!std::isfinite(size))
        return;
    // The status text is empty for every result code, so the result adds no wording here.
    StartMove(
        row, "Moving to Specified Size",
        [row, size](orbisk::vtGen2& gen2) { return gen2.MoveAxisToSize(row, size, kSpeedCode); },
        [](int) { return std::string(); });
}

} // namespace brascot

/*
 * Turns the entries of a move-to-load row into a controller move. The constructor builds one row
 * per requested axis with its units and default displacement limit. Apply then scales an entry to
 * base units, checks it and hands the move to StartMove of the base class, with LoadMoveStatusText
 * to word the result. The order of the checks matters, as each relies on those before it.
 */
#include "brascot/core/move_to_load_model.h"

#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_code.h"
#include "devices/axis_unit_names.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brascot {
namespace {

LoadMoveRow RowOf(const orbisk::ControllerAxis& axis, size_t n, bool movable)
{
    LoadMoveRow row;
    static_cast<MoveRow&>(row) = MoveRowOf(axis, orbisk::kAxisUnitLoad, movable);
    row.positionUnit = orbisk::ControllerAxisPositionUnit(axis);
    row.positionUnitName = std::string(orbisk::AxisUnitText(row.positionUnit));
    if (row.positionUnit != -1)
        row.displacementCaption = orbisk::FormatC("Displacement (%s)", row.positionUnitName.c_str());
    // The default is converted into the row's unit by division: a unit with factor 1000 starts at
    // 10.
    row.maximumDefault = static_cast<float>(10000.0 / orbisk::UnitTextScaleFactor(row.positionUnitName));
    // A rotating second axis starts at 10 degrees rather than 10000.
    if (n == 1 && row.positionUnitName == "Deg")
        row.maximumDefault = 10.0f;
    return row;
}

} // namespace

// A load exactly at the limit is allowed: capacity 500 gives a limit of 5000 mN. NaN compares
// false and passes, so callers must test for it first, as Apply does.
bool CheckLoadCapacity(int axis, const orbisk::vtController& controller, double load, orbisk::UiService& ui)
{
    const double limit =
        controller.m_LoadCells[static_cast<size_t>(axis) % orbisk::vtController::kMaxAxes].capacity * 10.0;
    if (!(std::fabs(load) > limit))
        return false;
    ui.MessageBox("Error:  Specified Load\nIs Greater than Load Cell capacity\n", "", orbisk::MB_ICONERROR);
    return true;
}

std::string LoadMoveStatusText(int result)
{
    switch (result) {
    case 0:
        return "Load Achieved";
    case 1:
        return "Load Not Achieved - Time Limit Reached";
    case 2:
        return "Load Not Achieved - Displacment Limit Reached";
    case 3:
        return "Load Not Achieved - Force Limit Reached";
    default:
        return {};
    }
}

MoveToLoadModel::MoveToLoadModel(orbisk::vtController* controller, int rows, orbisk::UiService& ui,
                                 DeferredCalls& timers)
    : AxisMoveModel(controller, ui, timers)
{
    const int axes = controller != nullptr ? controller->GetAxisCount() : 0;
    // Between one and three rows are made whatever the caller asks; rows beyond the controller's
    // axes stay default, so row n keeps matching axis n.
    for (int n = 0; n < std::clamp(rows, 1, 3); ++n) {
        if (n < axes)
            m_Rows.push_back(
                RowOf(controller->m_Axes[static_cast<size_t>(n)], static_cast<size_t>(n), m_Gen2 != nullptr));
        else
            m_Rows.emplace_back();
    }
}

void MoveToLoadModel::Apply(int row, const Entry& entry)
{
    // The enabled test comes before m_Gen2 is dereferenced below, since rows are built as movable
    // only when m_Gen2 is set.
    if (row < 0 || row >= static_cast<int>(m_Rows.size()) || !m_Rows[static_cast<size_t>(row)].enabled ||
        IsBusy())
        return;
    const LoadMoveRow& r = m_Rows[static_cast<size_t>(row)];
    const double load = entry.magnitude * orbisk::UnitTextScaleFactor(entry.unit);
    if (!std::isfinite(load) || CheckLoadCapacity(row, *m_Gen2, load, m_Ui))
        return;
    // Whole milliseconds; a time-out the controller cannot take moves nothing.
    const double timeMs = std::trunc(static_cast<double>(entry.timeoutS) * 1000.0);
    // Written as a negated range so that NaN is refused too. The upper bound protects the cast to
    // int; 2.5 s becomes 2500 ms.
    if (!(timeMs >= 0.0 && timeMs <= std::numeric_limits<int>::max())) {
        m_Ui.MessageBox("Error: Invalid Timeout", "", orbisk::MB_ICONERROR);
        return;
    }
    const double window =
        static_cast<double>(entry.maximum) * orbisk::UnitTextScaleFactor(r.positionUnitName);
    // Without a position unit the window is not used, so whatever was entered for it is ignored.
    if (r.positionUnit != -1 && !(window >= 0.0 && std::isfinite(window))) {
        m_Ui.MessageBox("Error: Invalid Maximum Displacement", "", orbisk::MB_ICONERROR);
        return;
    }
    const int ms = static_cast<int>(timeMs);
    const bool limited = r.positionUnit != -1;
    // The lambda captures plain values, not the row or entry, so it does not depend on either
    // still existing when it runs. Only a row with a position unit gets the displacement window.
    StartMove(
        row, "Applying Load",
        [row, ms, load, window, limited](orbisk::vtGen2& gen2) {
            return limited ? gen2.RampWithPositionWindow(row, window, ms, load)
                           : gen2.MoveAxisAndWait(row, ms, load);
        },
        LoadMoveStatusText);
}

} // namespace brascot

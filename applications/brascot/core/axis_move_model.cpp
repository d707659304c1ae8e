/*
 * Builds the rows of a move dialog and runs one axis move at a time through the held controller
 * task. StartMove hands the move to the task and shows the moving text; the task's completion
 * replaces it with the outcome. Stop and Close either drop a move that is still waiting or stop
 * one that runs. Each change of status calls the window's callback, if one is set.
 */
#include "brascot/core/axis_move_model.h"

#include "devices/axis_unit_names.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/number_text.h"

#include <algorithm>

namespace brascot {

MoveRow MoveRowOf(const orbisk::ControllerAxis& axis, int kind, bool movable)
{
    MoveRow row;
    row.caption = orbisk::FormatC("%s Axis", axis.name.c_str());
    row.units = orbisk::AxisUnitChoices(kind, axis);
    row.presetUnit = orbisk::AxisUnitName(kind, axis);
    // A readout unit that is not among the choices falls back to the first one, so the preset is
    // an entry of the list or empty.
    if (std::find(row.units.begin(), row.units.end(), row.presetUnit) == row.units.end())
        row.presetUnit = row.units.empty() ? std::string() : row.units.front();
    row.enabled = movable && !row.units.empty();
    return row;
}

AxisMoveModel::AxisMoveModel(orbisk::vtController* controller, orbisk::UiService& ui, DeferredCalls& timers)
    : m_Gen2(dynamic_cast<orbisk::vtGen2*>(controller)), m_Ui(ui), m_Task(controller, timers)
{
}

void AxisMoveModel::SetStatus(std::string status)
{
    m_Status = std::move(status);
    if (m_Changed)
        m_Changed();
}

void AxisMoveModel::StartMove(int axis, const std::string& moving, std::function<int(orbisk::vtGen2&)> move,
                              std::function<std::string(int result)> ended)
{
    if (m_Gen2 == nullptr || IsBusy())
        return;
    m_Stopped = false;
    m_Task.Start([gen2 = m_Gen2, move = std::move(move)] { return move(*gen2); },
                 [this, ended = std::move(ended)](std::optional<int> result) {
                     // No result means the move never ran. Otherwise a requested stop takes
                     // precedence over the result code.
                     if (!result)
                         SetStatus(kNotHeldText);
                     else
                         SetStatus(m_Stopped ? kStoppedText : ended(*result));
                 });
    m_Axis = axis;
    SetStatus(moving);
}

void AxisMoveModel::Stop()
{
    if (!IsMoving()) {
        // Still waiting for the loop's hold: the move is dropped.
        if (IsBusy()) {
            m_Task.CancelPending();
            SetStatus(kStoppedText);
        }
        return;
    }
    // Set before the stop is requested; the status text changes only when the move's completion
    // arrives.
    m_Stopped = true;
    m_Task.Stop([gen2 = m_Gen2, axis = m_Axis] { gen2->StopMotor(axis); });
}

bool AxisMoveModel::Close()
{
    // Once pending work is dropped, a model still busy has a running move.
    m_Task.CancelPending();
    if (!IsBusy())
        return true;
    Stop();
    return false;
}

} // namespace brascot

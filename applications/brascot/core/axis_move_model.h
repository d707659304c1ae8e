#pragma once

#include "brascot/core/held_controller_task.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
struct ControllerAxis;
class UiService;
class vtController;
class vtGen2;
} // namespace orbisk

namespace brascot {

class DeferredCalls;

// A row of a move dialog: axis n of the controller with its units of the
// quantity moved to.
struct MoveRow
{
    std::string caption;            // "%s Axis"
    std::vector<std::string> units; // the combo's entries
    std::string presetUnit;         // as the axis' readout shows that quantity
    bool enabled = false;           // the axis offers such units and can be moved
};
// The row of `axis` for unit kind `kind` (AxisUnitKind).
MoveRow MoveRowOf(const orbisk::ControllerAxis& axis, int kind, bool movable);

// What the move dialogs share: one move of one axis at a time, run on a
// worker while the manual-control loop holds, with a status line and a Stop
// that stops the axis' motors. Only a second-generation controller is moved;
// with any other the rows stay disabled. GUI thread; `changed` tells the
// window to show the fields again.
class AxisMoveModel
{
public:
    static constexpr const char* kStoppedText = "Stopped by the operator.";
    static constexpr const char* kNotHeldText = "Not Applied - Controller Busy";

    AxisMoveModel(orbisk::vtController* controller, orbisk::UiService& ui, DeferredCalls& timers);
    virtual ~AxisMoveModel() = default;
    AxisMoveModel(const AxisMoveModel&) = delete;
    AxisMoveModel& operator=(const AxisMoveModel&) = delete;

    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }
    const std::string& Status() const { return m_Status; }
    // A move waits for the loop's hold or runs.
    bool IsBusy() const { return m_Task.IsBusy(); }
    bool IsMoving() const { return m_Task.IsRunning(); }
    // Stops the running move's axis; a move still waiting for the loop's
    // hold is dropped.
    void Stop();
    // The dialog wants to close: a move still waiting for the hold is dropped
    // (the loop is released) and true returned; a running move is stopped and
    // false returned: the window closes once it has ended (IsBusy false).
    bool Close();

protected:
    // Runs `move` for `axis`; the status shows `moving` meanwhile and then
    // what `ended` makes of the result.
    void StartMove(int axis, const std::string& moving, std::function<int(orbisk::vtGen2&)> move,
                   std::function<std::string(int result)> ended);
    void SetStatus(std::string status);

    orbisk::vtGen2* m_Gen2;
    orbisk::UiService& m_Ui;

private:
    HeldControllerTask m_Task;
    std::function<void()> m_Changed;
    std::string m_Status;
    bool m_Stopped = false;
    int m_Axis = 0;
};

} // namespace brascot

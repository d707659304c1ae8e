#pragma once

#include "brascot/core/held_controller_task.h"

#include <functional>
#include <string>

namespace orbisk {
class vtController;
}

namespace brascot {

class DeferredCalls;

// "Custom Position Calibration": the operator measured the present size
// between the grips and tells the controller that the actuators are there.
// The second generation redefines the origin of one axis' motor at a time
// (`axisCount` groups); the other controllers take one size in mm. Each "Set"
// holds the manual-control loop for its call only. GUI thread.
class CustomPositionModel
{
public:
    // `groups` is the dialog's number of axis groups (1 or 2; the other
    // controllers' dialog has one).
    CustomPositionModel(orbisk::vtController* controller, int groups, DeferredCalls& timers);

    // "Axis 1", "Axis 2"; "%s-Axis" with the name of the axis where the controller has it.
    const std::string& Caption(int group) const { return m_Captions[static_cast<size_t>(group)]; }
    // "um", or the axis' position unit.
    const std::string& Unit(int group) const { return m_Units[static_cast<size_t>(group)]; }
    int Groups() const { return m_Groups; }

    // "Set" of a group: the second generation's motor of that axis reads
    // `size` (in the group's unit) from now on; the other controllers take the
    // size as entered (mm). `done` is told when the call has run (false when
    // the loop did not hold). Nothing while a call is under way.
    void Set(int group, double size, std::function<void(bool applied)> done);
    bool IsBusy() const { return m_Task.IsBusy(); }
    // The dialog closes: a call still waiting for the hold is dropped. False
    // while a call runs (the dialog stays until it has returned).
    bool Close()
    {
        m_Task.CancelPending();
        return !m_Task.IsBusy();
    }

private:
    orbisk::vtController* m_Controller;
    const int m_Groups;
    std::string m_Captions[2]{"Axis 1", "Axis 2"};
    std::string m_Units[2]{"um", "um"};
    HeldControllerTask m_Task;
};

} // namespace brascot

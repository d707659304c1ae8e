#pragma once

#include "brascot/core/axis_move_model.h"

#include <string>
#include <vector>

namespace brascot {

// True, after the error box, when |load| (mN) exceeds the load-cell capacity
// of the axis (stored in hundredths of a newton: capacity x 10 is the limit).
bool CheckLoadCapacity(int axis, const orbisk::vtController& controller, double load, orbisk::UiService& ui);

// The status of a move to a load by its result; empty for an unknown one.
std::string LoadMoveStatusText(int result);

// One row of a move-to-load dialog: axis n of the controller. Its units are load units.
struct LoadMoveRow : MoveRow
{
    int positionUnit = -1; // AxisUnitCode; -1: no position unit, no window
    std::string positionUnitName;
    std::string displacementCaption; // "Displacement (%s)"; empty without a position unit
    float maximumDefault = 0.0f;     // 10000 um in the position unit
};

// "Move to Specified Load" for one, two or three axes: each row drives its
// axis until the load is reached, the time-out has passed or (with a position
// unit) the actuator has moved the maximum displacement either way.
class MoveToLoadModel final : public AxisMoveModel
{
public:
    struct Entry
    {
        double magnitude = 0.0;
        std::string unit;      // of the magnitude
        float timeoutS = 5.0f; // "Timeout (S)"
        float maximum = 0.0f;  // in the row's position unit
    };
    static constexpr float kDefaultTimeoutS = 5.0f;

    MoveToLoadModel(orbisk::vtController* controller, int rows, orbisk::UiService& ui, DeferredCalls& timers);

    const std::vector<LoadMoveRow>& Rows() const { return m_Rows; }
    // "Apply" of a row: the capacity check, "Applying Load", then the move.
    void Apply(int row, const Entry& entry);

private:
    std::vector<LoadMoveRow> m_Rows;
};

} // namespace brascot

#pragma once

#include "brascot/core/axis_move_model.h"

#include <string>
#include <vector>

namespace brascot {

// "Move to Specified Size" for one, two or three axes: each row moves its
// axis to the size entered in one of its position units. The controller tells
// the operator itself when it refuses (emergency stop, a size out of range).
class MoveToSizeModel final : public AxisMoveModel
{
public:
    static constexpr int kSpeedCode = 9;

    MoveToSizeModel(orbisk::vtController* controller, int rows, orbisk::UiService& ui, DeferredCalls& timers);

    const std::vector<MoveRow>& Rows() const { return m_Rows; }
    // "Apply" of a row: the magnitude in the named unit, as um (an unknown or
    // empty unit takes it as um).
    void Apply(int row, double magnitude, const std::string& unit);

private:
    std::vector<MoveRow> m_Rows;
};

} // namespace brascot

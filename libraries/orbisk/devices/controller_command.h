#pragma once

#include <cstdint>

namespace orbisk {

// Requests the user interface posts into a controller's command word for the
// manual-control loop. 0 is none.
enum ControllerCommand : int32_t
{
    kCommandNone = 0,
    kCommandZeroLoadCells = 1,
    kCommandZeroPressureSensor = 2,
    kCommandMoveMotor5 = 3,
    kCommandMoveMotor4 = 4,
    kCommandMoveMotor7 = 5,
    kCommandMoveMotor6 = 6,
    kCommandResetActuators = 7,
    kCommandMoveToSize = 8,
    kCommandZeroPositions = 9,
    kCommandMoveToCentre = 10,
    kCommandMoveToLoad = 11,
    kCommandStartTest = 12,
    kCommandJog4 = 13,
    kCommandJog5 = 14,
    kCommandJog6 = 15,
    kCommandJog7 = 16,
    kCommandSystemCalibration = 17,
    kCommandSnapImages = 18,
    kCommandSpringCalibrationX = 19,
    kCommandSpringCalibrationY = 20,
    kCommandReadLoads = 21,
    kCommandZeroPositionCalibration = 22,
    kCommandSystemStiffness = 23,
    kCommandHold = 24,
    kCommandJogAxis = 25,
    kCommandFactoryStiffness = 26,
};

constexpr bool IsJogCommand(int32_t code)
{
    return (code >= kCommandJog4 && code <= kCommandJog7) || code == kCommandJogAxis;
}

// Jog codes address the actuators X-, X+, Y-, Y+ of a biaxial system (4 alone on a uniaxial one).
constexpr int kJogXMinus = 4;
constexpr int kJogXPlus = 5;
constexpr int kJogYMinus = 6;
constexpr int kJogYPlus = 7;

// The jog code of a jog request 13 to 16.
constexpr int JogCodeOfCommand(int32_t code)
{
    return code - kCommandJog4 + kJogXMinus;
}

// Manual-control axis to first-generation jog code: 1 gives 6, 2 gives 5, 3 gives 7, anything else 4.
constexpr int Gen1JogCodeForAxis(int axis)
{
    switch (axis) {
    case 1:
        return kJogYMinus;
    case 2:
        return kJogXPlus;
    case 3:
        return kJogYPlus;
    default:
        return kJogXMinus;
    }
}

} // namespace orbisk

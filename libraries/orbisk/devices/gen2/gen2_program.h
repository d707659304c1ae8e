#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orbisk {

// One axis of a protocol set as the step program needs it.
struct Gen2ProgramAxis
{
    int mode = 0; // 1: load control
    int function = 0;
    int units = 0;
    double magnitude = 0.0;       // in the set's own units
    double scaledMagnitude = 0.0; // mN, for load control
    double preload = 0.0;         // mN
    int preloadType = 0;          // 0 none, 1 first cycle only, 2 every cycle
};

struct Gen2ProgramSet
{
    double stretchSeconds = 0.0;
    double holdSeconds = 0.0;
    double recoverySeconds = 0.0;
    double restSeconds = 0.0;
    int repetitions = 1;
    std::vector<Gen2ProgramAxis> axes;
};

// A test protocol in the terms of the controller's step program.
struct Gen2Program
{
    int repeatAll = 1; // passes over all sets
    std::vector<Gen2ProgramSet> sets;
};

// The step frames (0x1D ...) of a program, from "RepeatAll" to the end mark.
// `toRaw(axis, load)` turns a signed load into raw counts; `direction(axis)`
// is the axis' sign. Empty when the program cannot be sent: too many sets,
// an axis missing from a set, no cycle in a set or no pass, a negative
// duration, or a value that is not finite or does not fit a 32-bit register.
std::vector<std::string> BuildGen2ProgramSteps(int axes, const Gen2Program& program,
                                               const std::vector<double>& startPositions,
                                               const std::function<double(int, double)>& toRaw,
                                               const std::function<double(int)>& direction);

// The largest number of sets a program may hold.
int Gen2MaxSetCount(int axes);

} // namespace orbisk

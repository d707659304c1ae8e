#pragma once

namespace orbisk {

// The bounds an axis keeps while the controller runs a downloaded program.
struct ProgramAxisLimits
{
    bool positionOn = false;
    double positionMin = 0.0; // um
    double positionMax = 0.0;
    double forceMin = 0.0; // mN; kept only on an axis with a load cell
    double forceMax = 0.0;
    double maxSpeed = 0.0; // um/s, the fastest the program moves the axis
};

} // namespace orbisk

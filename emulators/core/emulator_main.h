#pragma once

#include "emulators/core/device_model.h"

#include <memory>

namespace emulators {

// The body of a standalone emulator program: opens the pty (with the link
// given by "--link <path>"), prints the port path and runs until interrupted.
int RunEmulatorProgram(int argc, char** argv, std::unique_ptr<DeviceModel> model, const char* name);

} // namespace emulators

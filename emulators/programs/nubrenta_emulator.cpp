#include "emulators/core/emulator_main.h"
#include "emulators/gen2/micro_tester_model.h"

// The micro tester's controller on a pseudo-terminal, for trying the control
// program by hand: ORBISK_SERIAL_PORTS="<path>|USB\VID_03EB&PID_2404".
int main(int argc, char** argv)
{
    return emulators::RunEmulatorProgram(argc, argv, std::make_unique<emulators::MicroTesterModel>(),
                                         "nubrenta_emulator");
}

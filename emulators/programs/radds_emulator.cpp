#include "emulators/core/emulator_main.h"
#include "emulators/radds/radds_model.h"

// The micro tester's stage board on a pseudo-terminal, for trying the control
// program by hand: ORBISK_SERIAL_PORTS="<path>|USB\VID_2341&PID_003D|Arduino Due".
int main(int argc, char** argv)
{
    return emulators::RunEmulatorProgram(argc, argv, std::make_unique<emulators::RaddsModel>(),
                                         "radds_emulator");
}

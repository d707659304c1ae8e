#include "emulators/accessories/tc200_model.h"
#include "emulators/core/emulator_main.h"

// The Thorlabs TC200 temperature controller on a pseudo-terminal, for trying the
// control program by hand (set the port in the hardware file, or add it to
// ORBISK_SERIAL_PORTS).
int main(int argc, char** argv)
{
    return emulators::RunEmulatorProgram(argc, argv, std::make_unique<emulators::Tc200Model>(),
                                         "tc200_emulator");
}

#include "emulators/accessories/keyence_model.h"
#include "emulators/core/emulator_main.h"

// The Keyence GT contact sensor's amplifier on a pseudo-terminal, for trying the
// control program by hand (set the port in the hardware file, or add it to
// ORBISK_SERIAL_PORTS).
int main(int argc, char** argv)
{
    return emulators::RunEmulatorProgram(argc, argv, std::make_unique<emulators::KeyenceModel>(),
                                         "keyence_emulator");
}

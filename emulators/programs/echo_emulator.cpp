#include "emulators/core/emulator_main.h"

// A line device that answers each CR-ended line with itself: enough to try a
// serial link by hand.
int main(int argc, char** argv)
{
    return emulators::RunEmulatorProgram(argc, argv, std::make_unique<emulators::LineEchoModel>(),
                                         "echo_emulator");
}

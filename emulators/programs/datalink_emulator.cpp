#include "emulators/accessories/line_recorder_model.h"
#include "emulators/core/emulator_main.h"

// The far end of the external data link on a pseudo-terminal: give the printed
// path as the LabviewDevice's port; every line it sends is printed here.
int main(int argc, char** argv)
{
    return emulators::RunEmulatorProgram(argc, argv, std::make_unique<emulators::LineRecorderModel>(stdout),
                                         "datalink_emulator");
}

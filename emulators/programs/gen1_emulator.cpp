#include "emulators/core/emulator_main.h"
#include "emulators/gen1/gen1_model.h"

#include <cstring>
#include <filesystem>
#include <vector>

// The first-generation controller on a pseudo-terminal, for trying the
// control program by hand: ORBISK_SERIAL_PORTS="<path>|FTDIBUS\VID_0403+PID_6001".
// "--memory FILE" keeps its parameter memory in FILE across restarts.
int main(int argc, char** argv)
{
    std::filesystem::path memory;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory") == 0 && i + 1 < argc)
            memory = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    return emulators::RunEmulatorProgram(static_cast<int>(rest.size()), rest.data(),
                                         std::make_unique<emulators::Gen1Model>(memory), "gen1_emulator");
}

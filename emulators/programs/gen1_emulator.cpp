#include "emulators/core/emulator_main.h"
#include "emulators/gen1/gen1_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// The first-generation controller on a pseudo-terminal, for trying the
// control program by hand: ORBISK_SERIAL_PORTS="<path>|FTDIBUS\VID_0403+PID_6001".
// A new machine stands calibrated at 5 mm on both axes. "--memory FILE" keeps
// its parameter memory in FILE across restarts; "--time-scale N" runs its time
// N times as fast as the clock.
int main(int argc, char** argv)
{
    std::filesystem::path memory;
    double timeScale = 1.0;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory") == 0 && i + 1 < argc)
            memory = argv[++i];
        else if (std::strcmp(argv[i], "--time-scale") == 0 && i + 1 < argc)
            timeScale = std::max(0.01, std::atof(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    const bool fresh = memory.empty() || !std::filesystem::exists(memory);
    auto model = std::make_unique<emulators::Gen1Model>(memory);
    if (fresh)
        model->StandAt(5000.0, 5000.0);
    model->State().machine.timeScale = timeScale;
    return emulators::RunEmulatorProgram(static_cast<int>(rest.size()), rest.data(), std::move(model),
                                         "gen1_emulator");
}

#include "emulators/core/emulator_main.h"

#include "emulators/core/emulator.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace emulators {

namespace {
volatile std::sig_atomic_t g_Interrupted = 0;

void OnSignal(int)
{
    g_Interrupted = 1;
}
} // namespace

int RunEmulatorProgram(int argc, char** argv, std::unique_ptr<DeviceModel> model, const char* name)
{
    EmulatorOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--link") == 0 && i + 1 < argc) {
            options.linkPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--link <path>]\n", name);
            return 2;
        }
    }
    Emulator emulator(std::move(model), options);
    if (!emulator.Start()) {
        std::fprintf(stderr, "%s: cannot open a pseudo-terminal\n", name);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("%s\n", emulator.PortPath().c_str());
    std::fflush(stdout);
    while (g_Interrupted == 0)
        ::pause();
    emulator.Stop();
    return 0;
}

} // namespace emulators

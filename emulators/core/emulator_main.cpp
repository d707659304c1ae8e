/*
 * Turns command-line words into emulator options, starts an emulator around the given device model
 * and sleeps until SIGINT or SIGTERM. The signal handler only sets a flag; the main thread sees it
 * once pause returns, then stops the emulator and returns 0. A bad argument returns 2 before a
 * port is opened, and a failed start returns 1.
 */
#include "emulators/core/emulator_main.h"

#include "emulators/core/emulator.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

namespace emulators {

namespace {
volatile std::sig_atomic_t g_Interrupted = 0;

void OnSignal(int)
{
    g_Interrupted = 1;
}

// The whole text must be one decimal number that fits an int: "12" gives 12, while "12x", an empty
// text and "-1" are refused. Refusing negatives keeps -1 free as the plan's mark for "not by
// this".
bool ParseCount(const char* text, int& value)
{
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size() && value >= 0;
}
} // namespace

int RunEmulatorProgram(int argc, char** argv, std::unique_ptr<DeviceModel> model, const char* name)
{
    EmulatorOptions options;
    EmulatorFaultPlan& plan = options.faultPlan;
    for (int i = 1; i < argc; ++i) {
        // An option without its value, or with one that does not parse, falls through to the usage
        // message.
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--link") == 0 && value) {
            options.linkPath = argv[++i];
        } else if (std::strcmp(argv[i], "--fault") == 0 && value &&
                   ParseEmulatorFault(argv[i + 1], plan.fault)) {
            ++i;
        } else if (std::strcmp(argv[i], "--fault-after-replies") == 0 && value &&
                   ParseCount(argv[i + 1], plan.afterReplies)) {
            ++i;
        } else if (std::strcmp(argv[i], "--fault-after-bytes") == 0 && value &&
                   ParseCount(argv[i + 1], plan.afterBytes)) {
            ++i;
        } else if (std::strcmp(argv[i], "--fault-after-ms") == 0 && value &&
                   ParseCount(argv[i + 1], plan.afterMs)) {
            ++i;
        } else if (std::strcmp(argv[i], "--reply-delay-ms") == 0 && value &&
                   ParseCount(argv[i + 1], options.replyDelayMs)) {
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--link <path>] [--fault drop|silence|stall|garbage|short\n"
                         "       [--fault-after-replies N] [--fault-after-bytes N] [--fault-after-ms MS]]\n"
                         "       [--reply-delay-ms MS]\n",
                         name);
            return 2;
        }
    }
    // A fault without its moment begins with the first reply.
    if (plan.fault != EmulatorFault::None && plan.afterReplies < 0 && plan.afterMs < 0 && plan.afterBytes < 0)
        plan.afterReplies = 0;
    Emulator emulator(std::move(model), options);
    if (!emulator.Start()) {
        std::fprintf(stderr, "%s: cannot open a pseudo-terminal\n", name);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("%s\n", emulator.PortPath().c_str());
    // Into a pipe the output is buffered, so without the flush a parent waiting for the path would
    // get nothing while this process sleeps.
    std::fflush(stdout);
    while (g_Interrupted == 0)
        ::pause();
    emulator.Stop();
    return 0;
}

} // namespace emulators

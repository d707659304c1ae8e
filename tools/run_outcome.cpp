/*
 * Turns a run's outcome into warning lines on standard output and the process's exit code.
 */
#include "run_outcome.h"

#include <iostream>

void PrintRunWarnings(const std::vector<std::string>& accessoryFaults, bool writeErrors)
{
    for (const std::string& accessory : accessoryFaults)
        std::cout << "Warning: the test went on without " << accessory << "\n";
    if (writeErrors)
        std::cout << "Warning: some test data could not be written.\n";
}

int RunExitCode(int signal, bool started, int endCode, bool writeErrors)
{
    // Tested first, so a run stopped by SIGINT (2) returns 130 even if writing failed too.
    if (signal != 0)
        return 128 + signal;
    return started && endCode == 0 && !writeErrors ? 0 : kExitEndedEarly;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the headless test drivers end, shared so that both speak alike.

// Exit codes besides 0 (a whole run, written whole) and 128 plus a signal.
constexpr int kExitEndedEarly = 1;
constexpr int kExitFolder = 3;
constexpr int kExitLoad = 4;
constexpr int kExitUsage = 64;

// Prints the lines a run's end gives after its end code and stop reason: each
// accessory the run went on without, and data that could not be written. (The
// sample slots a run lost end its log, which the terminal shows already.)
void PrintRunWarnings(const std::vector<std::string>& accessoryFaults, bool writeErrors);

// 128 plus the signal that stopped the run; else 0 for a run that started,
// ended with code 0 and wrote everything, and kExitEndedEarly for any other.
int RunExitCode(int signal, bool started, int endCode, bool writeErrors);

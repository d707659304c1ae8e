#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace review {

// Phase codes of a cycle as the data and phase timing files name them.
constexpr int kPhasePreload = 0;
constexpr int kPhaseStretch = 1; // also "Compress"
constexpr int kPhaseHold = 2;
constexpr int kPhaseRecover = 3;
constexpr int kPhaseRest = 4;
constexpr int kPhaseEnd = 5;
constexpr int kPhaseUnknown = 255;

// "Preload" 0, "Stretch" or "Compress" 1, "Hold" 2, "Recover" 3, "Rest" 4,
// "End" 5 (whole word, case-sensitive); kPhaseUnknown for any other text.
int PhaseCodeFromWord(std::string_view word);
// The word of a phase code ("Compress" for code 1 of a compression test); empty
// for a code outside the table.
std::string_view PhaseWord(int code, bool compression = false);

// One row of a test's phase timing table.
struct PhaseTimingRecord
{
    int set = 0;      // from 0
    int cycle = 0;    // from 0
    int phase = 0;    // phase code
    double start = 0; // s, data time of the phase start, to 0.01 s
    double end = -1;  // s, start of the next row; the last row ends 100000 s after its start
    int repeat = 0;   // from 0; 1 for rows written without a repeat field
};

// Reads "<test>_PhaseTiming.csv" (either tester kind, either platform's line
// ends). False when the file cannot be opened; `records` is then left as it was.
// Rows with a set number below 1 still close the row before them but are dropped.
bool ReadPhaseTiming(const std::filesystem::path& path, std::vector<PhaseTimingRecord>& records);

} // namespace review

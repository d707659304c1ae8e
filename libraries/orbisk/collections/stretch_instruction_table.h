#pragma once

#include "collections/keyed_row_table.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

// One cyclic stretch instruction of the multi-cycle form.
struct StretchInstruction
{
    double xStrainPercent = 0, yStrainPercent = 0;
    double xZaberTravel_um = 0, yZaberTravel_um = 0;
    double stretchDurationSec = 0, recoveryDurationSec = 0, holdTimeSec = 0;
    double stretchedHoldTimeSec = 0, recoveredHoldTimeSec = 0;
    int32_t numCycles = 0;
    double preload_mN = 0;
    bool usePreload = false;
};

// Keys and fields of the stretch instruction tables; keys are read in any case.
struct StretchInstructionFields
{
    static int32_t ParseKey(const std::string& key);
    // "InvalidInstruction" for a code without key.
    static std::string KeyToString(int32_t code);
    static bool IsKnown(int32_t code);
    // A value that is no number of its column is an error of `line`.
    static void Read(StretchInstruction& row, int32_t code, const std::string& word, SectionLine& line);
    static void Write(std::ostream& out, const StretchInstruction& row, int32_t code);
};

// The BEGIN_MULTICYCLE, BEGIN_PRECONDITIONING and BEGIN_PRELOAD tables.
using StretchInstructionTable = KeyedRowTable<StretchInstruction, StretchInstructionFields>;

} // namespace orbisk

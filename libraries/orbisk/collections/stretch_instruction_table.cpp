/*
 * Ties the columns of a stretch instruction to their key texts through a code, which is the key's
 * position in one array. ParseKey turns a header word into that code, and Read and Write use it to
 * pick the field of a row. DoubleField serves both for the floating-point columns; the cycle count
 * and the preload switch are handled by their own codes.
 */
#include "collections/stretch_instruction_table.h"

#include "collections/keyword_section.h"
#include "collections/section_line.h"

#include <array>
#include <istream>
#include <ostream>

namespace orbisk {

namespace {

// The order is the code: DoubleField, Read and Write spell these positions as numbers (NumCycles
// is 9, UsePreload is 11), so moving or inserting a key means renumbering them too.
constexpr std::array<const char*, 12> kKeys{"XStrainPercent",  "YStrainPercent",       "XZaberTravel_um",
                                            "YZaberTravel_um", "StretchDurationSec",   "RecoveryDurationSec",
                                            "HoldTimeSec",     "StretchedHoldTimeSec", "RecoveredHoldTimeSec",
                                            "NumCycles",       "Preload_mN",           "UsePreload"};

// With a const Row the decltype return type becomes const double*, so one switch serves both Read
// and Write. Codes 9 and 11 give null because their fields are not doubles.
template <typename Row> auto DoubleField(Row& row, int32_t code) -> decltype(&row.preload_mN)
{
    switch (code) {
    case 0:
        return &row.xStrainPercent;
    case 1:
        return &row.yStrainPercent;
    case 2:
        return &row.xZaberTravel_um;
    case 3:
        return &row.yZaberTravel_um;
    case 4:
        return &row.stretchDurationSec;
    case 5:
        return &row.recoveryDurationSec;
    case 6:
        return &row.holdTimeSec;
    case 7:
        return &row.stretchedHoldTimeSec;
    case 8:
        return &row.recoveredHoldTimeSec;
    case 10:
        return &row.preload_mN;
    default:
        return nullptr;
    }
}

} // namespace

int32_t StretchInstructionFields::ParseKey(const std::string& key)
{
    const std::string upper = UpperAscii(key);
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (upper == UpperAscii(kKeys[i]))
            return static_cast<int32_t>(i);
    return -1;
}

bool StretchInstructionFields::IsKnown(int32_t code)
{
    return code >= 0 && static_cast<size_t>(code) < kKeys.size();
}

std::string StretchInstructionFields::KeyToString(int32_t code)
{
    return IsKnown(code) ? kKeys[static_cast<size_t>(code)] : "InvalidInstruction";
}

void StretchInstructionFields::Read(StretchInstruction& row, int32_t code, const std::string& word,
                                    SectionLine& line)
{
    const std::string key = KeyToString(code);
    if (double* field = DoubleField(row, code))
        *field = line.ToDouble(word, key);
    else if (code == 9)
        row.numCycles = line.ToInt(word, key);
    else if (code == 11)
        row.usePreload = line.ToFlag(word, key);
}

// The code must be a known one: whatever is neither a double column nor 9 is written as the
// preload switch.
void StretchInstructionFields::Write(std::ostream& out, const StretchInstruction& row, int32_t code)
{
    if (const double* field = DoubleField(row, code))
        out << NumberText(*field);
    else if (code == 9)
        out << row.numCycles;
    else
        out << (row.usePreload ? 1 : 0);
}

} // namespace orbisk

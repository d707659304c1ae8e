#pragma once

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

// The BEGIN_MULTICYCLE, BEGIN_PRECONDITIONING and BEGIN_PRELOAD tables.
class StretchInstructionTable
{
public:
    static int32_t ParseKey(const std::string& key);
    static std::string KeyToString(int32_t code);

    void ReadHeader(std::istream& in, std::string& token);
    void ReadRow(std::istream& in, std::string& token);
    // Columns with an unknown key are not written, so rows stay in line.
    void Write(std::ostream& out) const;
    size_t GetRowCount() const { return m_Rows.size(); }
    void Clear();

    std::vector<int32_t> m_Columns;
    std::vector<StretchInstruction> m_Rows;
};

} // namespace orbisk

#include "collections/stretch_instruction_table.h"

#include "collections/keyword_section.h"

#include <array>
#include <istream>
#include <ostream>

namespace orbisk {

namespace {

constexpr std::array<const char*, 12> kKeys{"XStrainPercent",  "YStrainPercent",       "XZaberTravel_um",
                                            "YZaberTravel_um", "StretchDurationSec",   "RecoveryDurationSec",
                                            "HoldTimeSec",     "StretchedHoldTimeSec", "RecoveredHoldTimeSec",
                                            "NumCycles",       "Preload_mN",           "UsePreload"};

double* DoubleField(StretchInstruction& row, int32_t code)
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

bool Known(int32_t code)
{
    return code >= 0 && static_cast<size_t>(code) < kKeys.size();
}

} // namespace

int32_t StretchInstructionTable::ParseKey(const std::string& key)
{
    const std::string upper = UpperAscii(key);
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (upper == UpperAscii(kKeys[i]))
            return static_cast<int32_t>(i);
    return -1;
}

std::string StretchInstructionTable::KeyToString(int32_t code)
{
    return Known(code) ? kKeys[static_cast<size_t>(code)] : "InvalidInstruction";
}

void StretchInstructionTable::ReadHeader(std::istream& in, std::string& token)
{
    Clear();
    m_Columns = ReadColumnHeader(in, token, ParseKey);
}

void StretchInstructionTable::ReadRow(std::istream& in, std::string& token)
{
    StretchInstruction row;
    for (int32_t code : m_Columns) {
        if (double* field = DoubleField(row, code))
            *field = TokenDouble(token);
        else if (code == 9)
            row.numCycles = TokenInt(token);
        else if (code == 11)
            row.usePreload = TokenInt(token) != 0;
        NextToken(in, token);
    }
    m_Rows.push_back(row);
}

void StretchInstructionTable::Write(std::ostream& out) const
{
    for (int32_t code : m_Columns)
        if (Known(code))
            out << KeyToString(code) << '\t';
    out << '\n';
    for (StretchInstruction row : m_Rows) {
        for (int32_t code : m_Columns) {
            if (!Known(code))
                continue;
            if (const double* field = DoubleField(row, code))
                out << NumberText(*field);
            else if (code == 9)
                out << row.numCycles;
            else
                out << (row.usePreload ? 1 : 0);
            out << '\t';
        }
        out << '\n';
    }
}

void StretchInstructionTable::Clear()
{
    m_Columns.clear();
    m_Rows.clear();
}

} // namespace orbisk

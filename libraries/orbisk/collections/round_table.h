#pragma once

#include "collections/keyed_row_table.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

// Analysis of one light.
class CLightAnalysis
{
public:
    virtual ~CLightAnalysis() = default;

    double m_Entropy = -1.0;
    int32_t m_LightLevel = -1;
    uint8_t m_Flags[4] = {0, 0, 0, 0};
};

// One imaging position of the round table.
struct RoundEntry
{
    double phi = 0, theta = 0, distance = 0, zoom = 0, focus = 0;
    double collageStepSize = 0;
    int32_t collageImages = 0;
    CLightAnalysis light, light2;
    bool autoFocus = true;
    double phiX = 0, phiY = 0;
    int32_t cameraShutter = 0, cameraEMGain = 0;
    int32_t linkedSetId = -1;
    bool diskSlider = false;
    double x = 0, y = 0, z = 0;
};

// Keys and fields of the BEGIN_ROUND table.
struct RoundTableFields
{
    static int32_t ParseKey(const std::string& key);
    // "Unknown" for a code without key.
    static std::string KeyToString(int32_t code);
    static bool IsKnown(int32_t code);
    // A value that is no number of its column is an error of `line`.
    static void Read(RoundEntry& row, int32_t code, const std::string& word, SectionLine& line);
    static void Write(std::ostream& out, const RoundEntry& row, int32_t code);
};

// The BEGIN_ROUND table: held and written back as read.
using RoundTable = KeyedRowTable<RoundEntry, RoundTableFields>;

} // namespace orbisk

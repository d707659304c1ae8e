#pragma once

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

// The BEGIN_ROUND table: held and written back as read.
class RoundTable
{
public:
    static int32_t ParseKey(const std::string& key);
    static std::string KeyToString(int32_t code);

    void ReadHeader(std::istream& in, std::string& token);
    void ReadRow(std::istream& in, std::string& token);
    // Columns with an unknown key are read past and not written, so the rows
    // stay in line with the header.
    void Write(std::ostream& out) const;
    size_t GetRowCount() const { return m_Rows.size(); }
    void Clear();

    std::vector<int32_t> m_Columns;
    std::vector<RoundEntry> m_Rows;
};

} // namespace orbisk

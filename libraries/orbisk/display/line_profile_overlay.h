#pragma once

#include "images/pixel_location.h"

#include <cstdint>
#include <vector>

namespace orbisk {

// The two edges the profile measurement found in one sample column.
struct EdgePair
{
    CnPixelLoc first;
    CnPixelLoc second;

    friend bool operator==(const EdgePair&, const EdgePair&) = default;
};

// The width of each edge pair (|second y - first y| x scale) and their mean
// (0 without pairs).
void ImageProfileLineWidths(const std::vector<EdgePair>& pairs, double scale, std::vector<double>& widths,
                            double& mean);

// The line-profile measurement over live video: a scan box, sample columns
// along its top edge and the edge pairs found in them.
class LineProfileOverlay
{
public:
    void Reset();
    // Orders the corners, makes min(maximumCount, width) columns; always 0.
    int SetProfileBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t maximumCount);
    std::vector<CnPixelLoc> GetSamplePoints() const { return m_SamplePoints; }
    void SetEdgePairs(std::vector<EdgePair> pairs) { m_EdgePairs = std::move(pairs); }
    std::vector<EdgePair> GetEdgePairs() const { return m_EdgePairs; }
    void ClearEdgePairs() { m_EdgePairs.clear(); }

    int32_t m_Left = 0;
    int32_t m_Top = 0;
    int32_t m_Right = 0;
    int32_t m_Bottom = 0;
    bool m_Valid = false;
    uint32_t m_ColumnCount = 0;

private:
    void BuildSamplePoints();

    std::vector<EdgePair> m_EdgePairs;
    std::vector<CnPixelLoc> m_SamplePoints;
};

} // namespace orbisk

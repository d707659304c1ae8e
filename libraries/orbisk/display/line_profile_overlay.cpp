/*
 * Keeps a scan box with the sample columns spread along its top edge, and turns edge pairs into
 * widths. SetProfileBox orders the corners and builds the columns; the edge pairs come from the
 * caller.
 */
#include "display/line_profile_overlay.h"

#include <algorithm>
#include <cstdlib>

namespace orbisk {

void ImageProfileLineWidths(const std::vector<EdgePair>& pairs, double scale, std::vector<double>& widths,
                            double& mean)
{
    widths.clear();
    double sum = 0;
    for (const EdgePair& pair : pairs) {
        widths.push_back(std::abs(pair.second.y - pair.first.y) * scale);
        sum += widths.back();
    }
    // No edges found: 0 rather than a mean of nothing.
    mean = pairs.empty() ? 0.0 : sum / static_cast<double>(pairs.size());
}

void LineProfileOverlay::Reset()
{
    m_Left = m_Top = m_Right = m_Bottom = 0;
    m_ColumnCount = 0;
    m_Valid = false;
    m_SamplePoints.clear();
    m_EdgePairs.clear();
}

int LineProfileOverlay::SetProfileBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t maximumCount)
{
    m_Left = std::min(x1, x2);
    m_Right = std::max(x1, x2);
    m_Top = std::min(y1, y2);
    m_Bottom = std::max(y1, y2);
    // With the corners ordered, the width cannot be negative, so the cast to unsigned keeps its
    // value.
    m_ColumnCount = std::min(maximumCount, static_cast<uint32_t>(m_Right - m_Left));
    m_Valid = true;
    BuildSamplePoints();
    return 0;
}

void LineProfileOverlay::BuildSamplePoints()
{
    if (!m_Valid || m_ColumnCount == 0)
        return;
    // Dividing by count + 1 leaves a gap before the first column: a box from 100 to 140 with 3
    // columns has spacing 10 and columns at 110, 120 and 130.
    const uint32_t spacing = static_cast<uint32_t>(m_Right - m_Left) / (m_ColumnCount + 1);
    m_SamplePoints.clear();
    for (uint32_t i = 0; i < m_ColumnCount; ++i)
        m_SamplePoints.push_back({m_Left + static_cast<int32_t>((i + 1) * spacing), m_Top});
}

} // namespace orbisk

/*
 * Turns densities in pixels per unit into scales in units per pixel, so 4 pixels per unit give
 * 0.25; a density that is not positive gives 1.0.
 */
#include "images/image_distort.h"

#include <cmath>

namespace orbisk {

CImageDistortLinear::CImageDistortLinear(double pixelsPerUnitX, double pixelsPerUnitY, double offsetX,
                                         double offsetY)
    : m_ScaleX(pixelsPerUnitX > 0 ? 1.0 / pixelsPerUnitX : 1.0),
      m_ScaleY(pixelsPerUnitY > 0 ? 1.0 / pixelsPerUnitY : 1.0), m_OffsetX(offsetX), m_OffsetY(offsetY),
      m_Identity(m_ScaleX == 1.0 && m_ScaleY == 1.0)
{
    if (std::fabs(m_ScaleX - m_ScaleY) < 0.001) {
        m_ScaleX = 1.0;
        m_ScaleY = 1.0;
    }
}

void CImageDistortLinear::SetScales(const std::vector<double>& scales)
{
    // Fewer than two values change nothing; entries past the second are ignored.
    if (scales.size() < 2)
        return;
    m_ScaleX = scales[0];
    m_ScaleY = scales[1];
    m_Identity = m_ScaleX == 1.0 && m_ScaleY == 1.0;
}

} // namespace orbisk

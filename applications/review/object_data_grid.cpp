/*
 * Lays a grid of a by b cells over a rectangle, adding its points and polygons after the highest
 * ids in use, while m_Grid is replaced and describes the newest grid only.
 */
#include "review/object_data.h"

namespace review {

int objectdata::BuildGrid(int32_t a, int32_t b, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // No intervals would divide the rectangle by zero.
    if (a < 1 || b < 1)
        return 0;
    m_Grid.Resize(b + 1, a + 1);
    uint32_t p = NextPointId();
    uint32_t q = m_Polygons.empty() ? 1 : m_Polygons.rbegin()->first + 1;
    // The step keeps its sign, so going from 100 to 90 in one interval gives -10.
    const double dx = (static_cast<double>(x1) - x0) / a;
    const double dy = (static_cast<double>(y1) - y0) / b;
    const uint32_t column = static_cast<uint32_t>(b) + 1; // ids run down the columns
    for (int32_t i = 0; i <= a; ++i) {
        for (int32_t j = 0; j <= b; ++j, ++p) {
            m_Grid.At(j, i) = p;
            ZPoint point;
            point.m_Id = p;
            point.m_X = static_cast<float>(i * dx + x0);
            point.m_Y = static_cast<float>(j * dy + y0);
            point.m_Value = 2.0;
            m_Points.emplace(p, std::move(point));
            if (i < a && j < b) {
                ZPoly cell;
                cell.m_Id = q;
                // Top-left, bottom-left, bottom-right, top-right.
                cell.m_Corners = {p, p + 1, p + column + 1, p + column};
                m_Polygons.emplace(q++, std::move(cell));
            }
        }
    }
    UpdateCentroids();
    return 1;
}

} // namespace review

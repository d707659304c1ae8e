/*
 * Turns positions in an image view into lookups and edits of a structure's points, lines and
 * polygons. A view position is divided by the zoom of the attached settings, except that point
 * lookups take it as it stands when m_PointPositions is ImagePixels. A scan then finds the nearest
 * item, and its distance is held against a reach before anything is picked or changed. The edits
 * and pick methods also depend on the edit mode in those settings and do nothing in a mode that is
 * not theirs. Point deletions finish by dropping polygons that lost a corner, while lines stay
 * behind.
 */
#include "review/object_data.h"
#include "review/structure_geometry.h"

#include "display/image_view_settings.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <cmath>
#include <optional>

namespace review {

namespace {

// Reported as the distance when a search finds nothing. The out parameter keeps this double
// exactly, while the float used for comparing rounds it to 1e10.
constexpr double kNothingNear = 9999999999.0;
constexpr float kLineReach = 5;
constexpr float kPolygonReach = 10;
// Modes are compared for equality and not tested as bits, so a combined value such as 3 matches
// none of them.
constexpr int kEditPoints = 1;
constexpr int kEditPolygons = 2;
constexpr int kEditLines = 4;

// A view distance in image pixels; a zoom that is no scale leaves it alone.
double Unzoom(double view, double zoom)
{
    return zoom > 0 && std::isfinite(zoom) ? view / zoom : view;
}

// A view coordinate in whole image pixels; none beyond an int (a typed zoom of
// 1e-300 % puts every view pixel there).
std::optional<int> ToImage(int view, double zoom)
{
    // The fraction is cut off: view pixel 101 at zoom 2 is 50.5 and becomes image pixel 50.
    return orbisk::CheckedInteger<int>(Unzoom(view, zoom));
}

} // namespace

const orbisk::CImageViewSettings& objectdata::ViewSettings() const
{
    // Stands in while no settings are attached. It is static because the method returns a
    // reference, which must outlive the call.
    static const orbisk::CImageViewSettings defaults;
    return m_Settings ? *m_Settings : defaults;
}

int objectdata::EditMode() const
{
    return ViewSettings().m_EditMode;
}

std::optional<std::pair<int, int>> objectdata::ViewToImage(int x, int y) const
{
    const std::optional<int> ix = ToImage(x, ViewSettings().m_ZoomX);
    const std::optional<int> iy = ToImage(y, ViewSettings().m_ZoomY);
    if (!ix || !iy)
        return std::nullopt;
    return std::pair{*ix, *iy};
}

std::optional<std::pair<int, int>> objectdata::PointPosition(int x, int y) const
{
    // Image pixels pass through whatever the zoom is, so only the view case can come back empty.
    return m_PointPositions == PointPositions::ImagePixels ? std::pair{x, y} : ViewToImage(x, y);
}

uint32_t objectdata::NearestPointTo(std::optional<std::pair<int, int>> image, double& distance) const
{
    // Id 0 goes with a distance of kNothingNear, so callers judge the result by the distance and
    // not by the id. The strict comparison below keeps the first of several equally near points,
    // which is the one with the lowest id.
    uint32_t nearest = 0;
    float best = static_cast<float>(kNothingNear);
    distance = kNothingNear;
    if (!image)
        return nearest;
    for (const auto& [id, p] : m_Points) {
        const float d =
            ZPointDistanceTo(p, static_cast<float>(image->first), static_cast<float>(image->second));
        if (d < best) {
            best = d;
            nearest = id;
            distance = d;
        }
    }
    return nearest;
}

uint32_t objectdata::FindNearestPoint(int x, int y, double& distance) const
{
    return NearestPointTo(PointPosition(x, y), distance);
}

std::optional<uint32_t> objectdata::PointWithinReach(int x, int y) const
{
    double distance = 0;
    const uint32_t id = FindNearestPoint(x, y, distance);
    // The bound itself is out of reach: with a vertex radius of 3 a point 6 image pixels away is
    // picked and one 7 away is not. A position that has no image pixel ends here too, as its
    // distance is kNothingNear.
    if (m_Points.empty() || distance >= ViewSettings().m_nVertexRadius + 4)
        return std::nullopt;
    return id;
}

uint32_t objectdata::FindNearestLine(int x, int y, double& distance) const
{
    // The zoom applies to lines and polygons whatever m_PointPositions says; that setting only
    // concerns points.
    const auto image = ViewToImage(x, y);
    uint32_t nearest = 0;
    float best = static_cast<float>(kNothingNear);
    distance = kNothingNear;
    if (!image)
        return nearest;
    const auto [ix, iy] = *image;
    for (const auto& [id, line] : m_Lines) {
        // Lines outlive deleted points; such a line cannot be picked.
        const ZPoint* a = FindPoint(line.m_First);
        const ZPoint* b = FindPoint(line.m_Second);
        if (!a || !b)
            continue;
        const float d = PointToSegmentDistance(ix, iy, *a, *b);
        if (d < best) {
            best = d;
            nearest = id;
            distance = d;
        }
    }
    return nearest;
}

uint32_t objectdata::FindNearestPolygon(int x, int y, double& distance) const
{
    const auto image = ViewToImage(x, y);
    uint32_t nearest = 0;
    float best = static_cast<float>(kNothingNear);
    distance = kNothingNear;
    if (!image)
        return nearest;
    const auto [ix, iy] = *image;
    for (const auto& [id, poly] : m_Polygons) {
        const float d = static_cast<float>(PixelDistance(poly, ix, iy));
        if (d < best) {
            best = d;
            nearest = id;
            distance = d;
        }
    }
    return nearest;
}

std::vector<uint32_t> objectdata::PickPointAt(int x, int y) const
{
    if (EditMode() != kEditPoints)
        return {};
    if (const auto id = PointWithinReach(x, y))
        return {*id};
    return {};
}

std::vector<uint32_t> objectdata::PointsInImageRect(std::optional<std::pair<int, int>> topLeft,
                                                    std::optional<std::pair<int, int>> bottomRight) const
{
    std::vector<uint32_t> ids;
    if (!topLeft || !bottomRight)
        return ids;
    for (const auto& [id, p] : m_Points) {
        const std::optional<int> px = orbisk::CheckedInteger<int>(p.m_X);
        const std::optional<int> py = orbisk::CheckedInteger<int>(p.m_Y);
        if (px && py && *px >= topLeft->first && *px <= bottomRight->first && *py >= topLeft->second &&
            *py <= bottomRight->second)
            ids.push_back(id);
    }
    return ids;
}

std::vector<uint32_t> objectdata::PickPointsInRect(int left, int top, int right, int bottom) const
{
    if (EditMode() != kEditPoints)
        return {};
    return PointsInImageRect(ViewToImage(left, top), ViewToImage(right, bottom));
}

std::string objectdata::GetPolygonText(int x, int y) const
{
    double distance = 0;
    const uint32_t id = FindNearestPolygon(x, y, distance);
    if (m_Polygons.empty() || distance >= kPolygonReach)
        return {};
    // A distance below the reach means the scan found a polygon, so id is a key of the map and
    // at() does not throw.
    const std::vector<uint32_t>& c = m_Polygons.at(id).m_Corners;
    if (c.size() == 3)
        return orbisk::FormatC("Polygon %u  (%u,%u,%u)", id, c[0], c[1], c[2]);
    if (c.size() == 4)
        return orbisk::FormatC("Polygon %u  (%u,%u,%u,%u)", id, c[0], c[1], c[2], c[3]);
    return orbisk::FormatC("Polygon %u", id);
}

std::string objectdata::GetStatusText(int x, int y) const
{
    // EditMode() would fall back to the default settings, so a structure without settings has to
    // be turned away before the mode is asked for.
    if (!m_Settings)
        return {};
    if (EditMode() == kEditPoints) {
        const auto id = PointWithinReach(x, y);
        if (!id)
            return {};
        const ZPoint& p = m_Points.at(*id);
        return orbisk::FormatC("Vertex %u  (%.1f,%.1f)  value = %f", p.m_Id, p.m_X, p.m_Y, p.m_Value);
    }
    if (EditMode() == kEditPolygons)
        return GetPolygonText(x, y);
    return {};
}

void objectdata::ToggleAt(int x, int y)
{
    if (EditMode() == kEditPoints) {
        if (const auto id = PointWithinReach(x, y)) {
            ZPoint& p = m_Points.at(*id);
            p.m_Selected = p.m_Selected ? 0 : 1;
        }
    } else if (EditMode() == kEditLines) {
        double distance = 0;
        const uint32_t id = FindNearestLine(x, y, distance);
        // This test also covers a structure without lines, where the distance stays at
        // kNothingNear and id 0 must not be looked up.
        if (distance < kLineReach) {
            ZLine& line = m_Lines.at(id);
            line.m_Selected = line.m_Selected ? 0 : 1;
        }
    }
}

void objectdata::ToggleInRect(int left, int top, int right, int bottom)
{
    if (EditMode() != kEditPoints)
        return;
    for (uint32_t id : PointsInImageRect(PointPosition(left, top), PointPosition(right, bottom))) {
        ZPoint& p = m_Points.at(id);
        p.m_Selected = p.m_Selected ? 0 : 1;
    }
}

void objectdata::MovePointAt(int x0, int y0, int x1, int y1)
{
    if (EditMode() != kEditPoints)
        return;
    const auto id = PointWithinReach(x0, y0);
    if (!id)
        return;
    // The first position picks the point and only the difference to the second moves it. The shift
    // is divided as a double and keeps its fraction, so 5 view pixels at zoom 2 move the point by
    // 2.5.
    double dx = x1 - x0, dy = y1 - y0;
    if (m_PointPositions == PointPositions::View) {
        dx = Unzoom(dx, ViewSettings().m_ZoomX);
        dy = Unzoom(dy, ViewSettings().m_ZoomY);
    }
    ZPoint& p = m_Points.at(*id);
    // A move that would take the point's pixel beyond an int is refused.
    if (!orbisk::CheckedInteger<int>(p.m_X + dx) || !orbisk::CheckedInteger<int>(p.m_Y + dy))
        return;
    // Both axes were checked before either is written, so a refused move leaves the point where it
    // was.
    p.m_X = static_cast<float>(p.m_X + dx);
    p.m_Y = static_cast<float>(p.m_Y + dy);
}

void objectdata::MoveSelectedPoints(int dx, int dy)
{
    if (EditMode() != kEditPoints)
        return;
    // Above 100 % one view pixel is less than an image pixel; a key press
    // must still move the points.
    const auto step = [](int view, double zoom) -> std::optional<int> {
        // At zoom 2 a step of 6 becomes 3, and a step of 1 becomes 0 and is raised to 1. A step of
        // 0 stays 0, so a sideways move does not drift vertically. An empty optional is unequal to
        // 0 and is passed on as empty.
        const std::optional<int> image = ToImage(view, zoom);
        return image == 0 && view != 0 ? (view > 0 ? 1 : -1) : image;
    };
    const std::optional<int> sx = step(dx, ViewSettings().m_ZoomX), sy = step(dy, ViewSettings().m_ZoomY);
    if (!sx || !sy)
        return;
    for (auto& [id, p] : m_Points) {
        if (p.m_Selected) {
            p.m_X += static_cast<float>(*sx);
            p.m_Y += static_cast<float>(*sy);
        }
    }
    // Centroids are derived from the corner positions and would otherwise still describe the place
    // before the move.
    UpdateCentroids();
}

void objectdata::DeletePointAt(int x, int y)
{
    if (EditMode() != kEditPoints)
        return;
    if (const auto id = PointWithinReach(x, y))
        m_Points.erase(*id);
    RemoveDanglingPolygons();
}

void objectdata::DeletePointsInRect(int left, int top, int right, int bottom)
{
    if (EditMode() != kEditPoints)
        return;
    // The ids are gathered into a vector first, so erasing does not disturb a walk over m_Points.
    for (uint32_t id : PointsInImageRect(PointPosition(left, top), PointPosition(right, bottom)))
        m_Points.erase(id);
    RemoveDanglingPolygons();
}

void objectdata::DeleteSelectedPoints()
{
    if (EditMode() != kEditPoints)
        return;
    std::erase_if(m_Points, [](const auto& entry) { return entry.second.m_Selected != 0; });
    RemoveDanglingPolygons();
}

void objectdata::AddPointAt(int x, int y)
{
    if (EditMode() != kEditPoints)
        return;
    const auto image = PointPosition(x, y);
    if (!image)
        return;
    const auto [ix, iy] = *image;
    ZPoint p;
    p.m_Id = NextPointId();
    p.m_X = static_cast<float>(ix);
    p.m_Y = static_cast<float>(iy);
    p.m_Value = 3.0;
    // The map key repeats m_Id; searches return the key, and the status text prints the member.
    m_Points.emplace(p.m_Id, std::move(p));
}

} // namespace review

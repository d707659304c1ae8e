#pragma once

#include "platform/output_file.h"
#include "tracking/point.h"

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orbisk {
class CImageViewSettings;
class UiService;
} // namespace orbisk

namespace review {

// One structure point: a vertex that tracking follows from image to image.
struct ZPoint
{
    uint32_t m_Id = 0;
    int32_t m_Home = 1;
    double m_Value = 0; // 2 grid point, 3 added by a click, else the tracked score
    std::vector<double> m_Extra;
    std::vector<double> m_PathX;
    std::vector<double> m_PathY;
    uint8_t m_Selected = 0;
    float m_X = 0; // image pixels
    float m_Y = 0;
};

// An edge between two neighbouring corners of a polygon.
struct ZLine
{
    uint32_t m_Id = 0;
    uint32_t m_First = 0;
    uint32_t m_Second = 0;
    uint8_t m_Selected = 0;
};

// One structure polygon with its strain results.
struct ZPoly
{
    std::vector<uint32_t> m_Corners;
    uint32_t m_Id = 0;
    uint8_t m_Flag = 0;
    int32_t m_CentroidX = 0;
    int32_t m_CentroidY = 0;
    double m_Results[7] = {}; // E1, E2, Ex, Ey, direction x, direction y, angle
    std::vector<uint32_t> m_Neighbours;
};

// Which point id sits at each grid position (0 where none).
class PointGrid
{
public:
    PointGrid() = default;
    // `cells` row by row; throws std::invalid_argument when their count is not rows x columns.
    PointGrid(int rows, int columns, std::vector<uint32_t> cells);
    int Rows() const { return m_Rows; }
    int Columns() const { return m_Columns; }
    // Keeps the overlapping cells; new cells are 0.
    void Resize(int rows, int columns);
    // Throws std::out_of_range outside the grid.
    uint32_t& At(int row, int column);
    uint32_t At(int row, int column) const;

    friend bool operator==(const PointGrid&, const PointGrid&) = default;

private:
    int m_Rows = 0;
    int m_Columns = 0;
    std::vector<uint32_t> m_Cells;
};

// The geometry laid over a specimen image: points, lines, polygons and grid,
// each kept in ascending id order. Copies are independent values (they share
// the settings record, which neither owns).
class objectdata
{
public:
    objectdata() = default;

    // The review overlay settings: zoom, radii, edit mode, colours. Set by the
    // owner before drawing, picking or editing; not owned.
    orbisk::CImageViewSettings* m_Settings = nullptr;
    std::map<uint32_t, ZPoint> m_Points;
    std::map<uint32_t, ZLine> m_Lines;
    std::map<uint32_t, ZPoly> m_Polygons;
    PointGrid m_Grid;
    ZPoly m_Maximum;
    ZPoly m_Minimum;

    virtual ~objectdata() = default;

    // Empties points, polygons and lines and the grid; the summaries stay.
    void Clear();

    // The structure list text, every line ended by `eol`.
    int WriteStructureList(std::ostream& out, const char* eol = "\n") const;
    // Replaces points, polygons and lines by the stream's (the grid only when
    // the stream has one). -1, with the structure as it was, when the input
    // ends early, a number does not parse or a point lies beyond any image.
    int ReadStructureList(std::istream& in);
    // Writes the structure list as the whole file (an earlier file stays as it
    // was unless the new one is complete), creating the missing folders once;
    // shows "Cannot open output file: %s" (when `ui` is given) and returns false
    // when the file still cannot be written. `write` as orbisk::WriteWholeFile's.
    bool SaveToFile(const std::string& path, orbisk::UiService* ui,
                    const orbisk::FileWriteFunction& write = {}) const;
    // False, with points, polygons and lines emptied, when the file cannot be
    // opened or its structure list cannot be read (logged).
    bool LoadFromFile(const std::string& path);

    uint32_t NextPointId() const;
    // A point by id; never inserts one.
    const ZPoint* FindPoint(uint32_t id) const;
    void UpdateCentroids();
    void BuildLines();
    void UpdateGeometry();
    void BuildNeighbourLists();
    int GetPointIds(std::vector<uint32_t>& ids) const;
    int GetSelectedPointIds(std::vector<uint32_t>& ids) const;
    int GetPolygonIds(std::vector<uint32_t>& ids) const;
    int IsPolygonSelected(uint32_t id) const;
    int GetSelectedPolygonIds(std::vector<uint32_t>& ids) const;
    void DeselectAllPoints();
    void RemoveDanglingPolygons();
    // Replaces the point with the tracked point's id by a fresh point at its
    // position with its score.
    void SetTrackedPoint(orbisk::Point point);

    // Adds a grid of (a + 1) x (b + 1) points over the rectangle (image
    // pixels), numbered down the columns after the existing points, with a
    // four-corner cell between each four neighbours; the grid matrix then
    // describes the new grid. 0, with nothing added, for fewer than one
    // interval either way.
    int BuildGrid(int32_t a, int32_t b, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // Picking and editing with the mouse. Positions are view pixels, divided
    // by the settings' zoom, except that the point operations of a
    // TrackingData take image pixels. Editing acts only in the settings' edit
    // mode (1 points, 4 lines for ToggleAt). Without settings the defaults apply.
    //
    // The nearest point, line or polygon centroid: its id, 0 and 9999999999.0 when there is none.
    uint32_t FindNearestPoint(int x, int y, double& distance) const;
    uint32_t FindNearestLine(int x, int y, double& distance) const;
    uint32_t FindNearestPolygon(int x, int y, double& distance) const;
    // The point within the vertex radius + 4; empty unless editing points.
    std::vector<uint32_t> PickPointAt(int x, int y) const;
    std::vector<uint32_t> PickPointsInRect(int left, int top, int right, int bottom) const;
    // "Polygon 3  (1,2,5,4)" for a centroid within 10 pixels, else empty.
    std::string GetPolygonText(int x, int y) const;
    // The status bar's text for the position, by edit mode.
    std::string GetStatusText(int x, int y) const;
    void ToggleAt(int x, int y);
    void ToggleInRect(int left, int top, int right, int bottom);
    // Moves the point under (x0, y0) by the mouse movement to (x1, y1).
    void MovePointAt(int x0, int y0, int x1, int y1);
    // Moves the selected points by (dx, dy) view pixels, at least one image
    // pixel for a non-zero step.
    void MoveSelectedPoints(int dx, int dy);
    // Deleting points removes the polygons that used them; lines stay.
    void DeletePointAt(int x, int y);
    void DeletePointsInRect(int left, int top, int right, int bottom);
    void DeleteSelectedPoints();
    void AddPointAt(int x, int y);
    // Whether the point operations take image pixels rather than view pixels.
    bool PointOperationsTakeImagePixels() const { return m_PointPositions == PointPositions::ImagePixels; }

protected:
    // Where the point operations' positions come from.
    enum class PointPositions
    {
        View,
        ImagePixels,
    };
    explicit objectdata(PointPositions positions) : m_PointPositions(positions) {}

private:
    const orbisk::CImageViewSettings& ViewSettings() const;
    int EditMode() const;
    // A view position in image pixels, and a point operation's position;
    // none where no int holds the pixel.
    std::optional<std::pair<int, int>> ViewToImage(int x, int y) const;
    std::optional<std::pair<int, int>> PointPosition(int x, int y) const;
    // The nearest point within the vertex radius + 4.
    std::optional<uint32_t> PointWithinReach(int x, int y) const;
    uint32_t NearestPointTo(std::optional<std::pair<int, int>> image, double& distance) const;
    // The points whose truncated position lies inside the rectangle (image
    // pixels); none without both corners.
    std::vector<uint32_t> PointsInImageRect(std::optional<std::pair<int, int>> topLeft,
                                            std::optional<std::pair<int, int>> bottomRight) const;

    PointPositions m_PointPositions = PointPositions::View;
};

// The analysis program's structure: the same class, whose point operations
// take image pixels.
class TrackingData : public objectdata
{
public:
    TrackingData() : objectdata(PointPositions::ImagePixels) {}
};

} // namespace review

#pragma once

#include "tracking/point.h"

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace orbisk {
class UiService;
}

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
// each kept in ascending id order. Copies are independent values.
class objectdata
{
public:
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
    // Creates the missing folders once; shows "Cannot open output file: %s"
    // (when `ui` is given) and returns false when the file still cannot be written.
    bool SaveToFile(const std::string& path, orbisk::UiService* ui) const;
    // False, with points, polygons and lines emptied, when the file cannot be opened.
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
};

} // namespace review

/*
 * Checks the ids, positions and cells that BuildGrid produces, first through the written text of a
 * single cell and then on larger and repeated grids. Ids run down the columns, which is why the
 * matrix rows of the small grid read 1 3 and 2 4.
 */
#include "review/object_data.h"

#include <gtest/gtest.h>

#include <sstream>

namespace review {
namespace {

TEST(ObjectDataGrid, OneCellGridWritesItsPointsCellAndMatrix)
{
    objectdata s;
    EXPECT_EQ(s.BuildGrid(1, 1, 0, 0, 10, 10), 1);
    std::ostringstream out;
    s.WriteStructureList(out);
    // The polygon's corner line repeats its first corner at the end, so four corners are written
    // as five numbers.
    EXPECT_EQ(out.str(), "## Structure Points List\n"
                         "4    # number polygon points\n\n"
                         "0  0  2  1  1   # x, y, value, iden, home\n"
                         "0  10  2  2  1   # x, y, value, iden, home\n"
                         "10  0  2  3  1   # x, y, value, iden, home\n"
                         "10  10  2  4  1   # x, y, value, iden, home\n"
                         "\n## Structure Polygons List\n"
                         "1    # number polygons\n"
                         "\n1  # Poly ID\n"
                         "0  # Polygon selected for texture mapping\n"
                         "1  # Poly color\n"
                         "4  # number lines\n"
                         "1 2 4 3 1\n"
                         "\n## Structure Grid List\n"
                         "2\t2   # rows columns\n"
                         "1 3 \n"
                         "2 4 \n");

    // Lines and neighbour lists come with reading the list back.
    objectdata read;
    std::istringstream in(out.str());
    ASSERT_EQ(read.ReadStructureList(in), 1);
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    for (const auto& [id, line] : read.m_Lines)
        lines.emplace_back(line.m_First, line.m_Second);
    // The pair 3 and 1 that would close the outline is not among the lines.
    EXPECT_EQ(lines, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 4}, {4, 3}}));
    const ZPoly& cell = read.m_Polygons.at(1);
    EXPECT_EQ(cell.m_Neighbours, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(cell.m_CentroidX, 5);
    EXPECT_EQ(cell.m_CentroidY, 5);
}

TEST(ObjectDataGrid, NineByNineRunsDownTheColumnsAndASecondGridFollowsOn)
{
    objectdata s;
    // 8 intervals need 9 points each way, hence 81 points and 64 cells, with steps of 10 across
    // and 5 down.
    s.BuildGrid(8, 8, 0, 0, 80, 40);
    ASSERT_EQ(s.m_Points.size(), 81u);
    EXPECT_EQ(s.m_Polygons.size(), 64u);
    EXPECT_EQ(s.m_Points.at(2).m_X, 0);
    EXPECT_EQ(s.m_Points.at(2).m_Y, 5);
    // Point 10 is the first of the second column, as the first column took ids 1 to 9.
    EXPECT_EQ(s.m_Points.at(10).m_X, 10);
    EXPECT_EQ(s.m_Points.at(81).m_X, 80);
    EXPECT_EQ(s.m_Points.at(81).m_Y, 40);
    EXPECT_EQ(s.m_Points.at(81).m_Value, 2.0);
    EXPECT_EQ(s.m_Polygons.at(1).m_Corners, (std::vector<uint32_t>{1, 2, 11, 10}));
    EXPECT_EQ(s.m_Polygons.at(1).m_CentroidX, 5);
    EXPECT_EQ(s.m_Grid.Rows(), 9);
    EXPECT_EQ(s.m_Grid.Columns(), 9);
    EXPECT_EQ(s.m_Grid.At(0, 1), 10u);

    // New ids continue at 82 for points and 65 for polygons. The step in x is -10, so the second
    // column lies left of the first.
    s.BuildGrid(1, 1, 100, 100, 90, 120); // drawn right to left
    EXPECT_EQ(s.m_Points.size(), 85u);
    EXPECT_EQ(s.m_Points.at(82).m_X, 100);
    EXPECT_EQ(s.m_Points.at(84).m_X, 90);
    EXPECT_EQ(s.m_Polygons.at(65).m_Corners, (std::vector<uint32_t>{82, 83, 85, 84}));
    EXPECT_EQ(s.m_Grid.Rows(), 2);
    EXPECT_EQ(s.m_Grid.At(0, 0), 82u);

    // Zero intervals are refused before anything is added.
    EXPECT_EQ(s.BuildGrid(0, 3, 0, 0, 10, 10), 0);
    EXPECT_EQ(s.m_Points.size(), 85u);
}

} // namespace
} // namespace review

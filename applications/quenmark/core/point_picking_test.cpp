/*
 * Checks row picking on a small table of four rows, whose times 1, 3, 3, 8 include a repeated
 * value and whose last two rows are in another phase. The cases cover interpolation, the widening
 * search, the choice by mean y and exact lookup. Rows hold three numbers, time, force and
 * displacement, so the first three text columns do not count towards the indices.
 */
#include "quenmark/core/point_picking.h"

#include "quenmark/core/data_table.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

constexpr const char* kStretchAndRecoverRows = "Repeat,Set Name,Cycle,Time_S,X_Force_mN,X_Displacement_um\n"
                                               "1,A,1-Stretch,1,100,10\n"
                                               "1,A,1-Stretch,3,300,30\n"
                                               "1,A,1-Recover,3,500,50\n"
                                               "1,A,1-Recover,8,0,0\n";

class PointPickingTest : public ::testing::Test
{
protected:
    PointPickingTest()
    {
        m_Table.ReadText(kStretchAndRecoverRows, ',', {});
        m_All.visible = true;
    }
    DataTable m_Table;
    ChartFilter m_All;
    const int kTime = 0;
    const int kForce = 1;
};

TEST_F(PointPickingTest, InterpolatesEveryChannelOnX)
{
    // Rows 0 and 1 enclose time 2, halfway between 1 and 3, so displacement is halfway between 10
    // and 30.
    const std::vector<double> row = PickInterpolatedPoint(m_Table, "Time (S)", "X Force (mN)", 2, 180, m_All);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], 2);   // x as clicked
    EXPECT_EQ(row[1], 180); // y as clicked
    EXPECT_DOUBLE_EQ(row[2], 20);
    // Equal x values divide by 1: rows 1 and 2 share Time 3, and their mean force is nearest.
    const std::vector<double> same =
        PickInterpolatedPoint(m_Table, "Time (S)", "X Force (mN)", 3, 400, m_All);
    ASSERT_EQ(same.size(), 3u);
    // The result is row 1's displacement, the first of the pair, not the mean of 30 and 50.
    EXPECT_EQ(same[2], 30);
}

TEST_F(PointPickingTest, TheSearchWidensAndEnds)
{
    ChartFilter stretch = m_All;
    stretch.phase = "Stretch";
    // Rows 0 and 1 pass; time 5 is first enclosed by row 1 and row 3 (two apart).
    EXPECT_TRUE(FindCrossings(m_Table, kTime, 5, stretch, 1).empty());
    // The filter applies to the first row of a pair: row 3 is a Recover row, yet it may close the
    // pair. Rows 2 and 3 also enclose 5, but row 2 does not pass.
    EXPECT_EQ(FindCrossings(m_Table, kTime, 5, stretch, 2), (std::vector<RowPair>{{1, 3}}));
    EXPECT_EQ(PickInterpolatedPoint(m_Table, "Time (S)", "X Force (mN)", 5, 0, stretch).size(), 3u);
    // Time 9 is beyond the largest time, 8.
    EXPECT_TRUE(PickInterpolatedPoint(m_Table, "Time (S)", "X Force (mN)", 9, 0, stretch).empty());
    ChartFilter hold = m_All;
    hold.phase = "Hold";
    // Time 2 is in range, but no row passes this filter, so the search runs through every distance
    // and ends empty.
    EXPECT_TRUE(PickInterpolatedPoint(m_Table, "Time (S)", "X Force (mN)", 2, 0, hold).empty());
    EXPECT_TRUE(PickInterpolatedPoint(m_Table, "Nope", "X Force (mN)", 2, 0, m_All).empty());
    EXPECT_TRUE(PickInterpolatedPoint(m_Table, "", "X Force (mN)", 2, 0, m_All).empty());
}

TEST_F(PointPickingTest, NearestSegmentByMeanY)
{
    // The mean forces of the three pairs are 200, 400 and 250. For 390 the distances are 190, 10
    // and 140, so the middle pair wins.
    const std::vector<RowPair> pairs = FindCrossings(m_Table, kTime, 3, m_All, 1);
    EXPECT_EQ(pairs, (std::vector<RowPair>{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(NearestSegment(m_Table, kForce, 390, pairs), (RowPair{1, 2}));
    EXPECT_EQ(NearestSegment(m_Table, kForce, 200, pairs), (RowPair{0, 1}));
    EXPECT_EQ(NearestSegment(m_Table, -1, 200, pairs), (RowPair{-1, -1}));
}

TEST_F(PointPickingTest, ExactRowOfASeriesPoint)
{
    EXPECT_EQ(FindDataRowAt(m_Table, kTime, kForce, 3, 500, m_All), (std::vector<double>{3, 500, 50}));
    ChartFilter stretch = m_All;
    stretch.phase = "Stretch";
    // The row with these values exists but belongs to the Recover phase.
    EXPECT_TRUE(FindDataRowAt(m_Table, kTime, kForce, 3, 500, stretch).empty());
    EXPECT_TRUE(FindDataRowAt(m_Table, -1, kForce, 3, 500, m_All).empty());
    // By channel names, as a graph's axes give them.
    EXPECT_EQ(FindDataRowAt(m_Table, "Time (S)", "X Force (mN)", 3, 500, m_All),
              (std::vector<double>{3, 500, 50}));
    // Names are looked up as channel names; a column index written as text is not accepted.
    EXPECT_TRUE(FindDataRowAt(m_Table, "0", "X Force (mN)", 3, 500, m_All).empty());
}

} // namespace
} // namespace quenmark

/*
 * Checks the text form of a structure and the data derived from it: exact output, reading back,
 * odd and broken input, neighbour lists, tracked points and files on disk. Most cases start from
 * one small structure of four points, one polygon and a 2 by 2 grid, and change just what they
 * test. Two kinds of failure are told apart: a failed ReadStructureList leaves the structure as it
 * was, while a failed LoadFromFile leaves it without points.
 */
#include "review/object_data.h"

#include "platform/message_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace review {
namespace {

// Fills the containers directly, so lines, neighbour lists and centroids are not derived here; a
// test that needs them calls UpdateGeometry or reads the text back.
objectdata SmallStructure()
{
    objectdata s;
    for (uint32_t id = 1; id <= 4; ++id) {
        ZPoint p;
        p.m_Id = id;
        p.m_X = 10.0f * id;
        // More digits than the text keeps: with six significant ones it is written as 1234.57.
        p.m_Y = 1234.5678f;
        p.m_Value = 2;
        s.m_Points[id] = p;
    }
    s.m_Points[2].m_Extra = {0.5, 0.25};
    ZPoly poly;
    poly.m_Id = 7;
    // The corners go round the cell, not in order of id: 3 sits beside 1 in the grid and 4 is
    // diagonal to it.
    poly.m_Corners = {1, 2, 4, 3};
    s.m_Polygons[7] = poly;
    s.m_Grid.Resize(2, 2);
    s.m_Grid.At(0, 0) = 1;
    s.m_Grid.At(1, 0) = 2;
    s.m_Grid.At(0, 1) = 3;
    s.m_Grid.At(1, 1) = 4;
    return s;
}

TEST(ObjectData, StructureListHasTheExactText)
{
    std::ostringstream out;
    SmallStructure().WriteStructureList(out);
    EXPECT_EQ(out.str(), "## Structure Points List\n"
                         "4    # number polygon points\n\n"
                         "10  1234.57  2  1  1   # x, y, value, iden, home\n"
                         "20  1234.57  2  2  1  0.5  0.25   # x, y, value, iden, home\n"
                         "30  1234.57  2  3  1   # x, y, value, iden, home\n"
                         "40  1234.57  2  4  1   # x, y, value, iden, home\n"
                         "\n## Structure Polygons List\n"
                         "1    # number polygons\n"
                         "\n7  # Poly ID\n"
                         "0  # Polygon selected for texture mapping\n"
                         "1  # Poly color\n"
                         "4  # number lines\n"
                         "1 2 4 3 1\n"
                         "\n## Structure Grid List\n"
                         "2\t2   # rows columns\n"
                         "1 3 \n"
                         "2 4 \n");
}

TEST(ObjectData, ReadsBackWhatItWrote)
{
    const objectdata original = SmallStructure();
    std::stringstream text;
    // The other line ending must not change what is read.
    original.WriteStructureList(text, "\r\n");
    objectdata copy;
    ASSERT_EQ(copy.ReadStructureList(text), 1);
    ASSERT_EQ(copy.m_Points.size(), 4u);
    EXPECT_EQ(copy.m_Points[2].m_Extra, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(copy.m_Points[3].m_X, 30.0f);
    // The written text is the limit of precision, so the copy holds the rounded value and not the
    // original 1234.5678.
    EXPECT_EQ(copy.m_Points[3].m_Y, 1234.57f);
    EXPECT_EQ(copy.m_Points[3].m_Home, 1);
    EXPECT_EQ(copy.m_Polygons[7].m_Corners, original.m_Polygons.at(7).m_Corners);
    EXPECT_EQ(copy.m_Grid, original.m_Grid);
    // The centroid comes from reading: (10 + 20 + 40 + 30) / 4.
    EXPECT_EQ(copy.m_Polygons[7].m_CentroidX, 25);
    // Three lines, not four: the closing pair is not visited.
    EXPECT_EQ(copy.m_Lines.size(), 3u);
}

TEST(ObjectData, PolygonWithoutCornersReadsBack)
{
    objectdata s = SmallStructure();
    // The polygon comes before number 7 in the text, so a misread of its empty corner line would
    // also spoil what follows.
    s.m_Polygons[5].m_Id = 5; // no corners: nothing to repeat at the end of its line
    std::stringstream text;
    s.WriteStructureList(text);
    objectdata back;
    ASSERT_EQ(back.ReadStructureList(text), 1) << text.str();
    EXPECT_EQ(back.m_Polygons.size(), 2u);
    EXPECT_TRUE(back.m_Polygons[5].m_Corners.empty());
    EXPECT_EQ(back.m_Polygons[7].m_Corners, s.m_Polygons[7].m_Corners);
    EXPECT_EQ(back.m_Grid, s.m_Grid);
}

TEST(ObjectData, EmptyStructureWritesHeadingsOnlyAndReadsBackEmpty)
{
    std::stringstream text;
    objectdata().WriteStructureList(text);
    EXPECT_EQ(text.str(), "## Structure Points List\n0    # number polygon points\n\n"
                          "\n## Structure Polygons List\n0    # number polygons\n");
    // Starting from a filled structure shows that a successful read replaces the points and
    // polygons and does not add to them.
    objectdata s = SmallStructure();
    EXPECT_EQ(s.ReadStructureList(text), 1);
    EXPECT_TRUE(s.m_Points.empty());
    EXPECT_TRUE(s.m_Polygons.empty());
    EXPECT_EQ(s.m_Grid.Rows(), 2); // no grid section: the grid stays
}

TEST(ObjectData, PointLinesOfEveryShape)
{
    // The lines carry x, y, value and id, then optionally a home number and extra values. Without
    // a home number the line of value 2 reads as home 1 and that of value 3 as home 0; a written
    // home of 7 reads as 0. Five lines are announced but four points result, since id 5 occurs
    // twice.
    std::istringstream text("## Structure Points List\n5 # number polygon points\n"
                            "10 20 2 5 # x\n"
                            "10 20 3 6 # x\n"
                            "1 2 3 7 7 # x\n"
                            "1 2 3 8 1 0.5 0.25 # x\n"
                            "9 9 9 5 1 # duplicate id: the first wins\n"
                            "## Structure Polygons List 0 # number polygons\n");
    objectdata s;
    ASSERT_EQ(s.ReadStructureList(text), 1);
    ASSERT_EQ(s.m_Points.size(), 4u);
    EXPECT_EQ(s.m_Points[5].m_Home, 1);
    EXPECT_EQ(s.m_Points[5].m_X, 10.0f);
    EXPECT_EQ(s.m_Points[6].m_Home, 0);
    EXPECT_EQ(s.m_Points[7].m_Home, 0);
    EXPECT_EQ(s.m_Points[8].m_Extra, (std::vector<double>{0.5, 0.25}));
}

TEST(ObjectData, BrokenInputFailsTheReadAndLeavesTheStructureAsItWas)
{
    // Each text breaks in one place. Single letters take the places of the label words in the
    // headings.
    const char* texts[] = {
        "## Structure Points List\n2 # number polygon points\n1 2 3 4 1 # x\n1 2 3", // ends in a point line
        "## Structure Points List\n2 # number polygon points\n1 2 3 4 1 # x\nfoo 2 3 5 #", // not a number
        "List 1 a b c d 1 2 2 1 # x\n## Structure Polygons List 1 # p q\n1 a b c 0 a b c d e f 1 a b c 9",
        // grid sizes whose product wraps round to 0
        ("List 0 a b c d\n## Structure Polygons List 0 # p q\n## Structure Grid List\n"
         "4294967296 4294967296 # rows columns\n7 8 9"),
        // a grid header that promises far more cells than follow
        ("List 0 a b c d\n## Structure Polygons List 0 # p q\n## Structure Grid List\n"
         "10000 10000 # rows columns\n7 8 9"),
        // coordinates beyond any image
        "List 1 a b c d 1.1e8 2 2 1 # x\n## Structure Polygons List 0 # p q\n",
        "List 1 a b c d 1 -1e39 2 1 # x\n## Structure Polygons List 0 # p q\n",
        "List 1 a b c d nan 2 2 1 # x\n## Structure Polygons List 0 # p q\n",
        "List 1 a b c d 1 inf 2 1 # x\n## Structure Polygons List 0 # p q\n",
    };
    for (const char* t : texts) {
        std::istringstream text(t);
        objectdata s = SmallStructure();
        // Derives the lines, so that the comparison of line counts below has something to lose.
        s.UpdateGeometry();
        const objectdata before = s;
        EXPECT_EQ(s.ReadStructureList(text), -1) << t;
        EXPECT_EQ(s.m_Points.size(), before.m_Points.size()) << t;
        EXPECT_EQ(s.m_Polygons.size(), before.m_Polygons.size()) << t;
        EXPECT_EQ(s.m_Lines.size(), before.m_Lines.size()) << t;
        EXPECT_EQ(s.m_Grid, before.m_Grid) << t;
    }
}

TEST(ObjectData, CoordinatesUpToAHundredMillionPixelsRead)
{
    // Label words may be any text as long as their number is right. The limit is inclusive, so
    // both 1e8 and -1e8 are read.
    std::istringstream text(
        "List 2 a b c d 1e8 -1e8 2 1 # x\n3 4 2 2 # x\n"
        "## Structure Polygons List 1 # p q\n5 a b c 0 a b c d e f 1 a b c 2 a b c 1 2 1\n");
    objectdata s;
    ASSERT_EQ(s.ReadStructureList(text), 1);
    // (100000000 + 3) / 2 is 50000001.5 and loses its half; (-100000000 + 4) / 2 is exact.
    EXPECT_EQ(s.m_Polygons[5].m_CentroidX, 50000001);
    EXPECT_EQ(s.m_Polygons[5].m_CentroidY, -49999998);
}

TEST(ObjectData, NeighbourListsOfAThreeByThreeGrid)
{
    objectdata s;
    s.m_Grid.Resize(3, 3);
    uint32_t id = 1;
    // Ids run down the columns, so 1, 2, 5, 4 is the top left cell and 5 the centre of the grid.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            s.m_Grid.At(r, c) = id++;
    ZPoly cell;
    cell.m_Id = 1;
    cell.m_Corners = {1, 2, 5, 4};
    s.m_Polygons[1] = cell;
    s.BuildNeighbourLists();
    // The centre touches the other eight points, so all nine ids appear, each once although the
    // corners share neighbours.
    EXPECT_EQ(s.m_Polygons[1].m_Neighbours, (std::vector<uint32_t>{1, 2, 3, 4, 7, 5, 8, 9, 6}));
}

TEST(ObjectData, TrackedPointsReplaceAndLookupsNeverInsert)
{
    objectdata s = SmallStructure();
    s.m_Points[3].m_Selected = 1;
    orbisk::Point p;
    p.id = 3;
    p.x = 1.5;
    p.y = 2.5;
    p.value = 0.9;
    // The point is replaced as a whole, which also clears the selection set above.
    s.SetTrackedPoint(p);
    EXPECT_EQ(s.m_Points[3].m_X, 1.5f);
    EXPECT_EQ(s.m_Points[3].m_Value, 0.9);
    EXPECT_EQ(s.m_Points[3].m_Selected, 0);
    EXPECT_EQ(s.FindPoint(99), nullptr);
    // Looking up 99 with operator[] would have added an entry and made this 5.
    EXPECT_EQ(s.m_Points.size(), 4u);
    EXPECT_EQ(s.NextPointId(), 5u);
    EXPECT_EQ(s.IsPolygonSelected(99), 0);
    // Point 4 is a corner of the only polygon, which therefore has to go.
    s.m_Points.erase(4);
    s.RemoveDanglingPolygons();
    EXPECT_TRUE(s.m_Polygons.empty());
}

TEST(ObjectData, SaveCreatesFoldersAndLoadReportsMissingFiles)
{
    const auto dir = std::filesystem::temp_directory_path() / "object_data_test";
    // Folders left by an earlier run would hide a failure to create them.
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "a" / "b.O").string();
    EXPECT_TRUE(SmallStructure().SaveToFile(path, nullptr));
    objectdata s;
    EXPECT_TRUE(s.LoadFromFile(path));
    EXPECT_EQ(s.m_Points.size(), 4u);
    EXPECT_FALSE(s.LoadFromFile((dir / "missing.O").string()));
    // The points loaded just before must not survive a load that failed.
    EXPECT_TRUE(s.m_Points.empty());
    std::filesystem::remove_all(dir);
}

TEST(ObjectData, AFileCutOffInsideAPointLineLoadsAsMissing)
{
    const auto path = std::filesystem::temp_directory_path() / "object_data_cut.O";
    {
        // The inner block closes the stream, so the text is on disk before it is loaded.
        std::ofstream out(path);
        out << "## Structure Points List\n2    # number polygon points\n\n"
               "1  2  2  1  1   # x, y, value, iden, home\n3  4  2  2";
    }
    std::ostringstream log;
    // The log keeps a pointer to this local stream, so it is reset to null before the stream goes
    // out of scope.
    orbisk::MessageLog::SetConsole(&log);
    objectdata s;
    s.m_Points[9].m_Id = 9; // the structure of another image
    EXPECT_FALSE(s.LoadFromFile(path.string()));
    orbisk::MessageLog::SetConsole(nullptr);
    EXPECT_TRUE(s.m_Points.empty());
    // The caller only sees false, as for a missing file; the log tells the two apart.
    EXPECT_NE(log.str().find("ends early"), std::string::npos);
    std::filesystem::remove(path);
}

} // namespace
} // namespace review

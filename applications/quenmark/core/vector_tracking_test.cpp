/*
 * Tests the vector geometry on small structures made by hand, then the tracking itself on rendered
 * speckle images whose shift or stretch is known, so that the true position of each point can be
 * computed. The fixture renders the images, lays a grid of points over them and runs one tracking
 * step at a time. A last test goes through RunTrackingSet() with images from memory and result
 * files in a scratch folder, to see how a failed step ends a run.
 */
#include "quenmark/core/vector_tracking.h"

#include "platform/headless_ui_service.h"
#include "review/tracking_runner.h"
#include "testing/test_files.h"
#include "tracking/speckle_fixture.h"
#include "tracking/strain2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace quenmark {
namespace {

using review::objectdata;
using review::ZPoint;

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

void AddPoint(objectdata& structure, uint32_t id, double x, double y)
{
    ZPoint p;
    p.m_Id = id;
    p.m_X = static_cast<float>(x);
    p.m_Y = static_cast<float>(y);
    structure.m_Points[id] = p;
}

// Step() returns false on the call whose number is cancelAfter. The count starts at 1, so the
// default of -1 never cancels.
struct Progress : review::TrackingProgress
{
    int steps = 0;
    int cancelAfter = -1;
    void Start(int) override {}
    bool Step() override { return ++steps != cancelAfter; }
};

TEST(VectorTrackingGeometry, NeighboursShareAPolygon)
{
    objectdata grid;
    // Ids run down each column: 1 (0, 0), 2 (0, 50), 3 (50, 0), 4 (50, 50), 5 (100, 0), 6 (100,
    // 50).
    grid.BuildGrid(2, 1, 0, 0, 100, 50); // polygons (1,2,4,3) and (3,4,6,5)
    const PointNeighbours neighbours = BuildPointNeighbours(grid);
    EXPECT_EQ(neighbours.at(1), (std::set<uint32_t>{2, 3, 4}));
    // Point 3 is a corner of both polygons, so it gets the other corners of each, with the shared
    // point 4 only once.
    EXPECT_EQ(neighbours.at(3), (std::set<uint32_t>{1, 2, 4, 5, 6}));

    // Vectors to the neighbours in ascending id; none when a neighbour or the point is missing.
    const Vectors fromOne = NeighbourVectors(1, neighbours, grid);
    ASSERT_EQ(fromOne.size(), 3u);
    EXPECT_EQ(fromOne[0], Eigen::Vector2d(0, 50));  // point 2, below
    EXPECT_EQ(fromOne[1], Eigen::Vector2d(50, 0));  // point 3, to the right
    EXPECT_EQ(fromOne[2], Eigen::Vector2d(50, 50)); // point 4, diagonal
    objectdata missing = grid;
    // Without point 4 both directions fail: point 1 has lost a neighbour, and point 4 itself has
    // no position to measure from. Id 99 fails earlier, as it has no entry among the neighbours.
    missing.m_Points.erase(4);
    EXPECT_TRUE(NeighbourVectors(1, neighbours, missing).empty());
    EXPECT_TRUE(NeighbourVectors(4, neighbours, missing).empty());
    EXPECT_TRUE(NeighbourVectors(99, neighbours, grid).empty());
}

TEST(VectorTrackingGeometry, CentroidVectorsAndSpreadWalkTheRealIds)
{
    objectdata structure;
    EXPECT_TRUE(CentroidVectors(structure).empty());
    // Ids that do not start at 0 nor follow each other.
    AddPoint(structure, 5, 100, 100);
    AddPoint(structure, 9, 130, 100);
    AddPoint(structure, 12, 100, 130);
    EXPECT_FALSE(IsPointSpreadSufficient(kWidth, kHeight, structure)); // three points are never enough
    AddPoint(structure, 40, 130, 130);
    // The centroid is (115, 115), so id 5 at (100, 100) gives (-15, -15) and id 40, the last in
    // order, gives (15, 15).
    const Vectors vectors = CentroidVectors(structure);
    ASSERT_EQ(vectors.size(), 4u);
    EXPECT_EQ(vectors[0], Eigen::Vector2d(-15, -15));
    EXPECT_EQ(vectors[3], Eigen::Vector2d(15, 15));
    // 30 px is under 5 % of 1000 across and of 800 down; 50 px across is 5 %.
    EXPECT_FALSE(IsPointSpreadSufficient(kWidth, kHeight, structure));
    // The height still spans 30 px, so the width alone decides, and exactly 5 % counts as enough.
    AddPoint(structure, 41, 150, 110);
    EXPECT_TRUE(IsPointSpreadSufficient(kWidth, kHeight, structure));
}

TEST(VectorTrackingGeometry, StretchOfAKnownDeformation)
{
    objectdata source;
    AddPoint(source, 1, 100, 200);
    AddPoint(source, 2, 400, 180);
    AddPoint(source, 3, 350, 500);
    AddPoint(source, 4, 120, 470);
    AddPoint(source, 5, 260, 330);
    const Vectors reference = CentroidVectors(source);
    Vectors current;
    // Scaling the vectors instead of the points is enough, since a stretch about any centre scales
    // the vectors from the centroid by the same factors.
    for (const Eigen::Vector2d& v : reference)
        current.emplace_back(1.10 * v.x(), 0.95 * v.y());
    const auto stretch = AxialStretch(reference, current);
    ASSERT_TRUE(stretch);
    EXPECT_NEAR(stretch->first, 1.10, 1e-12);
    EXPECT_NEAR(stretch->second, 0.95, 1e-12);
    // Vectors on one line do not determine a deformation.
    EXPECT_FALSE(AxialStretch({{1, 0}, {2, 0}}, {{1, 0}, {2, 0}}));
}

// A speckle sequence with a grid of points over it, tracked image by image
// as the runner hands the images over.
class VectorTrackingSequence : public ::testing::Test
{
protected:
    orbisk::testing::SpeckleField m_Field{kWidth, kHeight, 9000, 7};
    orbisk::HeadlessUiService m_Ui;
    Progress m_Progress;
    std::string m_Caption = "Quenmark";

    // dx and dy shift the pattern, sx and sy stretch it about the image centre at (500, 400). Each
    // image comes from the same speckle field, so the images of a test differ only by these
    // values.
    std::unique_ptr<orbisk::ImageMono8> Render(double dx, double dy, double sx = 1, double sy = 1) const
    {
        return orbisk::testing::MonoImage(
            m_Field.Render(kWidth, kHeight, dx, dy, sx, 0, 0, sy, kWidth / 2.0, kHeight / 2.0), kWidth,
            kHeight);
    }

    // Ten columns 80 px apart and six rows 100 px apart. Clearing the polygons keeps the points
    // but makes deformable tracking use the vectors from the centroid.
    static objectdata Grid(bool polygons)
    {
        objectdata structure;
        structure.BuildGrid(9, 5, 150, 150, 870, 650); // 60 points on whole pixels
        if (!polygons)
            structure.m_Polygons.clear();
        return structure;
    }

    static std::vector<uint32_t> Ids(const objectdata& structure)
    {
        std::vector<uint32_t> ids;
        structure.GetPointIds(ids);
        return ids;
    }

    // Tracks each point of the reference from one image to the other. The 0 after the structures
    // is searchCenterAt, so the search starts from the previous structure and not from results
    // already in current. The last two values are the fallback stretches, set to 1 for an
    // unstretched template.
    int Track(const orbisk::Image& from, const orbisk::Image& to, const objectdata& reference,
              objectdata& current, const objectdata& previous, bool deformable)
    {
        const std::vector<uint32_t> ids = Ids(reference);
        const review::PointModeStep step{ids, from,        to,    reference, current,          previous,
                                         0,   &m_Progress, &m_Ui, m_Caption, {15, 15, 15, 15}, deformable,
                                         1.0, 1.0};
        return VectorTrackPoints(step);
    }
};

TEST_F(VectorTrackingSequence, WholeAndSubPixelShiftsAreFound)
{
    const auto source = Render(0, 0);
    const objectdata grid = Grid(true);
    struct Case
    {
        double dx, dy, tolerance, leastMatch;
    };
    // The whole pixel shift is held to a tighter position error and a better match than the
    // sub-pixel one.
    for (const Case& c : {Case{7, -4, 0.05, 0.99}, Case{3.4, -2.7, 0.1, 0.95}}) {
        SCOPED_TRACE(c.dx);
        const auto target = Render(c.dx, c.dy);
        objectdata tracked;
        // The grid is both reference and previous structure, so each search starts at the
        // unshifted position and has to cover the full shift.
        ASSERT_EQ(Track(*source, *target, grid, tracked, grid, false), 1);
        double squares = 0;
        for (const auto& [id, p] : grid.m_Points) {
            const ZPoint* t = tracked.FindPoint(id);
            ASSERT_TRUE(t);
            const double ex = t->m_X - (p.m_X + c.dx);
            const double ey = t->m_Y - (p.m_Y + c.dy);
            squares += ex * ex + ey * ey;
            EXPECT_GT(t->m_Value, c.leastMatch);
        }
        // The tolerance is for the root mean square over all points; a single point may be further
        // off.
        EXPECT_LT(std::sqrt(squares / grid.m_Points.size()), c.tolerance);
        // The tracked structure takes the reference's polygons and grid.
        EXPECT_EQ(tracked.m_Polygons.size(), grid.m_Polygons.size());
        EXPECT_EQ(tracked.m_Grid, grid.m_Grid);
    }
}

TEST_F(VectorTrackingSequence, DeformableTemplatesFollowAStretch)
{
    // Five images stretched in equal steps to diag(1.10, 0.95) about the
    // centre; the templates come from the first image.
    const auto first = Render(0, 0);
    std::vector<std::unique_ptr<orbisk::ImageMono8>> targets;
    // The factors go from (1.02, 0.99) for k = 1 to (1.10, 0.95) for k = 5.
    for (int k = 1; k <= 5; ++k)
        targets.push_back(Render(0, 0, 1 + 0.02 * k, 1 - 0.01 * k));

    struct Outcome
    {
        double meanMatch = 0, rms = 0, ex = 0, ey = 0;
    };
    // The template always comes from the first image, while each result becomes the previous
    // structure of the next step. The stretch used therefore lags one image behind: the fifth
    // image, at (1.10, 0.95), is searched with a template stretched by about (1.08, 0.96), as
    // measured in the fourth.
    auto run = [&](bool polygons, bool deformable) {
        const objectdata reference = Grid(polygons);
        objectdata previous = reference;
        for (const auto& target : targets) {
            objectdata current;
            EXPECT_EQ(Track(*first, *target, reference, current, previous, deformable), 1);
            previous = current;
        }
        Outcome outcome;
        double squares = 0;
        for (const auto& [id, p] : reference.m_Points) {
            const ZPoint& t = previous.m_Points.at(id);
            // The true position follows from the stretch about the centre: a grid point at (150,
            // 150) belongs at (115, 162.5) in the last image.
            const double tx = kWidth / 2.0 + 1.10 * (p.m_X - kWidth / 2.0);
            const double ty = kHeight / 2.0 + 0.95 * (p.m_Y - kHeight / 2.0);
            squares += (t.m_X - tx) * (t.m_X - tx) + (t.m_Y - ty) * (t.m_Y - ty);
            outcome.meanMatch += t.m_Value / reference.m_Points.size();
        }
        outcome.rms = std::sqrt(squares / reference.m_Points.size());
        // The strains over the whole grid are the stretches less 1, hence the 0.100 and -0.050
        // expected below.
        const Vectors from = CentroidVectors(reference);
        const Vectors to = CentroidVectors(previous);
        orbisk::CStrain2 strain(from, to);
        double e1 = 0, e2 = 0;
        Eigen::Vector2d direction;
        EXPECT_EQ(strain.ComputeStrains(e1, e2, direction, outcome.ex, outcome.ey), 1);
        return outcome;
    };

    // One plain run serves as the yardstick for both deformable runs, because without deformable
    // templates the polygons have no say in where a point is found.
    const Outcome plain = run(true, false);
    for (bool polygons : {true, false}) {
        SCOPED_TRACE(polygons);
        const Outcome deformed = run(polygons, true);
        EXPECT_NEAR(deformed.ex, 0.100, 0.002);
        EXPECT_NEAR(deformed.ey, -0.050, 0.002);
        EXPECT_GT(deformed.meanMatch, plain.meanMatch);
        EXPECT_LE(deformed.rms, plain.rms);
    }

    // With the previous image as the template's source, every stretch is 1:
    // the deformable path gives the plain path's positions.
    objectdata plainResult, deformedResult;
    const objectdata grid = Grid(true);
    // The same grid is reference and previous structure, so both sets of vectors are equal. The
    // positions are then compared exactly, without a tolerance.
    Track(*targets[0], *targets[1], grid, plainResult, grid, false);
    Track(*targets[0], *targets[1], grid, deformedResult, grid, true);
    for (const auto& [id, p] : plainResult.m_Points) {
        EXPECT_EQ(p.m_X, deformedResult.m_Points.at(id).m_X);
        EXPECT_EQ(p.m_Y, deformedResult.m_Points.at(id).m_Y);
    }
}

TEST_F(VectorTrackingSequence, CancelAndMissingVectors)
{
    const auto source = Render(0, 0);
    const auto target = Render(2, 1);
    const objectdata grid = Grid(true);

    // Cancel stops right after the current point.
    objectdata tracked;
    // The third call of Step() cancels after the third point is stored, so three points remain,
    // and the polygons, which are copied only after the loop, are absent.
    m_Progress.cancelAfter = 3;
    EXPECT_EQ(Track(*source, *target, grid, tracked, grid, false), -1);
    EXPECT_EQ(tracked.m_Points.size(), 3u);
    EXPECT_TRUE(tracked.m_Polygons.empty());
    m_Progress = {};

    // A point whose neighbours the previous structure lacks has no vectors.
    objectdata previous = grid;
    // Only point 2 is gone, but it is a neighbour of others, so the first point that needs it ends
    // the call with 0 and a single message.
    previous.m_Points.erase(2);
    objectdata partial;
    EXPECT_EQ(Track(*source, *target, grid, partial, previous, true), 0);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: No vectors created for tracking.");
    EXPECT_TRUE(partial.m_Polygons.empty());

    // Without deformable templates no vectors are needed, and a point the
    // previous structure lacks is searched from where it is in the reference.
    objectdata plain;
    // The same previous structure now works: point 2 falls back to its reference position as the
    // start of the search and is found at the shift of (2, 1).
    EXPECT_EQ(Track(*source, *target, grid, plain, previous, false), 1);
    EXPECT_NEAR(plain.m_Points.at(2).m_X, grid.m_Points.at(2).m_X + 2, 0.05);
    EXPECT_NEAR(plain.m_Points.at(2).m_Y, grid.m_Points.at(2).m_Y + 1, 0.05);
    // Still the one message from the deformable call above.
    EXPECT_EQ(m_Ui.Questions().size(), 1u);
}

TEST_F(VectorTrackingSequence, ARunWithoutVectorsSaysSoOnceAndEnds)
{
    namespace fs = std::filesystem;
    const orbisk::test::ScratchFolder folder("vector_tracking_test");
    const fs::path& dir = folder.Path();
    std::map<std::string, std::unique_ptr<orbisk::ImageMono8>> images;
    images["/images/img0.tif"] = Render(0, 0);
    images["/images/img1.tif"] = Render(1, 0);
    images["/images/img2.tif"] = Render(2, 0);

    objectdata structure = Grid(true);
    // Point 1 is a corner of this polygon only, so it loses its neighbours while the structure
    // keeps its other polygons.
    structure.m_Polygons.erase(structure.m_Polygons.begin()); // point 1 then belongs to no polygon
    review::TrackingSet set;
    set.testFolder = dir.string();
    set.imageDir = "/images";
    set.name = "Run";
    set.plainImageNames = true;
    set.templateX = set.templateY = 31;
    set.searchX = set.searchY = 31;
    set.useDeformableTemplates = true;
    set.stretchX = {1.0, 1.0};
    set.stretchY = {1.0, 1.0};
    set.structure = &structure;
    set.sourceImage = "img0.tif";
    set.targetImages = {"img1.tif", "img2.tif"};
    // The source image's result file has to be in place before the run starts.
    ASSERT_TRUE(structure.SaveToFile(review::TrackingResultPath(set, set.sourceImage), nullptr));

    review::TrackingEnvironment env;
    env.ui = &m_Ui;
    env.caption = m_Caption;
    // Makes the run call VectorTrackPoints() for its images.
    env.pointMode = VectorTrackPoints;
    // Hands out a fresh copy each time, since the caller takes ownership and the second run below
    // loads the same images again. The at() throws for a path that is not in the map, so the run
    // must ask for exactly these names.
    env.loadImage = [&images](std::unique_ptr<orbisk::Image>& image, const std::string& path) -> int32_t {
        const auto& pixels = images.at(path);
        image = orbisk::testing::MonoImage(
            std::vector<uint8_t>(pixels->GetBuffer(), pixels->GetBuffer() + pixels->PixelCount()), kWidth,
            kHeight);
        return 0;
    };
    // The 0 from VectorTrackPoints() ends the run with -1. There are two target images but only
    // one message, so the second image was not tried, and no result was saved for the first.
    EXPECT_EQ(review::RunTrackingSet(false, set, env), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: No vectors created for tracking.");
    EXPECT_FALSE(fs::exists(review::TrackingResultPath(set, "img1.tif")));

    // With every point in a polygon the run tracks both images.
    structure = Grid(true);
    // Written again because the saved file still lacks the polygon. The set needs no change, as it
    // points to the same structure object.
    ASSERT_TRUE(structure.SaveToFile(review::TrackingResultPath(set, set.sourceImage), nullptr));
    EXPECT_EQ(review::RunTrackingSet(false, set, env), 1);
    objectdata last;
    ASSERT_TRUE(last.LoadFromFile(review::TrackingResultPath(set, "img2.tif")));
    // The second image is shifted by 2 px from the source, not from the first target, so the
    // expected position is the source position plus 2.
    EXPECT_NEAR(last.m_Points.at(1).m_X, structure.m_Points.at(1).m_X + 2, 0.05);
    EXPECT_EQ(last.m_Polygons.size(), structure.m_Polygons.size());
}

} // namespace
} // namespace quenmark

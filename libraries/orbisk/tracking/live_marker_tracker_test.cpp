/*
 * Checks the live marker tracker against pictures whose deformation is known exactly. One speckle
 * field is rendered unstretched as the reference image and again, stretched and shifted, as the
 * current frame, so the right place of a marker follows from arithmetic. A tracking test places
 * marker sets, takes the reference, shows a frame and tracks it, in that order, and then reads the
 * sets back. Other tests put gauges, scores or points in by hand to pin the ratios, the failure
 * flag and the text output, and a simulated camera drives the exposure test.
 */
#include "tracking/live_marker_tracker.h"
#include "tracking/speckle_fixture.h"

#include "cameras/camera.h"
#include "platform/message_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orbisk {
namespace {

using testing::MonoImage;
using testing::SpeckleField;

constexpr int kImageWidth = 400;
constexpr int kImageHeight = 300;
// Half the image size. ShowFrame stretches about this point, so it stays put under a pure stretch,
// and the expected marker positions are measured from it.
constexpr double kCentreX = 200;
constexpr double kCentreY = 150;

// Three pairs make six markers a set. Positions and gauges are left for the test to fill, through
// PlaceMarkerPairs or by hand.
MarkerPairSet MakeSet(int32_t orientation, uint8_t axis)
{
    MarkerPairSet set;
    set.orientation = orientation;
    set.axis = axis;
    set.pairs.resize(3);
    return set;
}

class LiveMarkerTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Log output goes to a stream the fixture owns. TearDown detaches it, because the stream
        // dies with the fixture and the log must not be left pointing at it.
        MessageLog::SetConsole(&m_Console);
        m_Tracker.Configure(2, 0);
        m_Tracker.ReferenceImage() =
            MonoImage(m_Field.Render(kImageWidth, kImageHeight), kImageWidth, kImageHeight);
    }
    void TearDown() override { MessageLog::SetConsole(nullptr); }

    // The field stretched by sx, sy about the centre and moved by (dx, dy).
    void ShowFrame(double sx, double sy, double dx = 0, double dy = 0)
    {
        // The matrix is diagonal, so there is no rotation or shear: x lands at 200 + (x - 200) *
        // sx + dx. With sx = 1.1 and dx = 0.3, a speckle at 290 moves to 299.3.
        m_Tracker.CurrentImage() =
            MonoImage(m_Field.Render(kImageWidth, kImageHeight, dx, dy, sx, 0, 0, sy, kCentreX, kCentreY),
                      kImageWidth, kImageHeight);
    }

    // An x set and a y set placed over a rectangle around the centre.
    void PlaceBothSets()
    {
        // The gauges come out as 290 - 110 = 180 in x and 230 - 70 = 160 in y, and no marker is
        // nearer than 70 pixels to the image border.
        m_Tracker.SetSets({MakeSet(0, 0), MakeSet(1, 1)});
        m_Tracker.PlaceMarkerPairs(110, 290, 70, 230, 200, 150, 0);
    }

    std::ostringstream m_Console;
    const SpeckleField m_Field{kImageWidth, kImageHeight, 7000, 41, 1.8};
    LiveMarkerTracker m_Tracker;
};

// The points come as three pairs in a row, indices (0, 1), (2, 3) and (4, 5), with the low end at
// the even index. The rectangle is x 10 to 110 and y 20 to 80, and its centre lines are x = 60 and
// y = 50.
TEST(LiveMarkerPairPositions, PairsAcrossTheRectangle)
{
    std::array<CfPixelF, 6> p;
    const auto xy = [&p](size_t i) { return std::pair{p[i].x, p[i].y}; };
    ASSERT_TRUE(LiveMarkerPairPositions(0, 0, 10, 110, 20, 80, 60, 50, p));
    EXPECT_EQ(xy(0), std::pair(10.0f, 50.0f));
    EXPECT_EQ(xy(1), std::pair(110.0f, 50.0f));
    EXPECT_EQ(xy(2), std::pair(10.0f, 35.0f)); // halfway between the top edge and the centre line
    EXPECT_EQ(xy(5), std::pair(110.0f, 65.0f));
    ASSERT_TRUE(LiveMarkerPairPositions(1, 0, 10, 110, 20, 80, 60, 50, p));
    EXPECT_EQ(xy(2), std::pair(10.0f, 20.0f)); // on the edges
    EXPECT_EQ(xy(4), std::pair(10.0f, 80.0f));
    // With 1 as the second argument the pairs run from top to bottom. The outer ones stand halfway
    // to the edges, at x = (10 + 60) / 2 = 35 and (60 + 110) / 2 = 85.
    ASSERT_TRUE(LiveMarkerPairPositions(0, 1, 10, 110, 20, 80, 60, 50, p));
    EXPECT_EQ(xy(0), std::pair(60.0f, 20.0f));
    EXPECT_EQ(xy(1), std::pair(60.0f, 80.0f));
    EXPECT_EQ(xy(2), std::pair(35.0f, 20.0f));
    EXPECT_EQ(xy(4), std::pair(85.0f, 20.0f));
    // Here the outer pairs lie on the left and right edges, so their points are corners of the
    // rectangle.
    ASSERT_TRUE(LiveMarkerPairPositions(2, 1, 10, 110, 20, 80, 60, 50, p));
    EXPECT_EQ(xy(2), std::pair(10.0f, 20.0f));
    EXPECT_EQ(xy(5), std::pair(110.0f, 80.0f));
    // A marker value: an unknown axis must be refused before anything is written to the array.
    p[0].x = -7;
    EXPECT_FALSE(LiveMarkerPairPositions(0, 3, 10, 110, 20, 80, 60, 50, p));
    EXPECT_EQ(p[0].x, -7);
}

TEST_F(LiveMarkerTrackerTest, PlacementReferenceAndBounds)
{
    m_Tracker.SetSets({MakeSet(0, 0), MakeSet(1, 1)});
    // 70 + 151 is odd, so the middle between top edge and centre line is 110.5, where keeping the
    // fraction and rounding it give different results.
    m_Tracker.PlaceMarkerPairs(110, 290, 70, 231, 200, 151, 0);
    const auto sets = m_Tracker.Sets();
    // The current points keep their fractions; the reference is rounded.
    EXPECT_EQ(sets[0].pairs[1].lowCurrent.y, 110.5f);
    // The half goes up; rounding to even would give 110.
    EXPECT_EQ(sets[0].pairs[1].lowReference.y, 111.0f);
    EXPECT_DOUBLE_EQ(sets[0].referenceGauge, 180);
    EXPECT_DOUBLE_EQ(sets[1].referenceGauge, 161);
    EXPECT_DOUBLE_EQ(sets[1].meanLow, 70);
    // No placement in this test yields -1, so a bound that was not written would show.
    int32_t left = -1, right = -1, top = -1, bottom = -1;
    EXPECT_EQ(m_Tracker.GetMarkerBounds(left, right, top, bottom), 2);
    EXPECT_EQ(left, 110);
    EXPECT_EQ(right, 290);
    EXPECT_EQ(top, 70);
    EXPECT_EQ(bottom, 231);
    // Only an x set: top and bottom keep their values.
    m_Tracker.SetSets({MakeSet(0, 0)});
    m_Tracker.PlaceMarkerPairs(110, 290, 70, 231, 200, 151, 0);
    // Without fresh values the old 70 and 231 could not be told from newly written ones.
    top = -5;
    bottom = -6;
    EXPECT_EQ(m_Tracker.GetMarkerBounds(left, right, top, bottom), 1);
    EXPECT_EQ(top, -5);
    EXPECT_EQ(bottom, -6);
}

TEST_F(LiveMarkerTrackerTest, StretchRatiosFromTheGauges)
{
    MarkerPairSet x = MakeSet(0, 0);
    x.referenceGauge = 200;
    x.currentGauge = 220;
    m_Tracker.SetSets({x});
    double rx = 0, ry = 0;
    // The measured axis gives 220 / 200 = 1.1. The axis without a set is derived from it,
    // contracting by 0.4 of the strain: 1 - 0.4 * 0.1 = 0.96.
    m_Tracker.ComputeStretchRatios(rx, ry);
    EXPECT_DOUBLE_EQ(rx, 1.1);
    EXPECT_DOUBLE_EQ(ry, 0.96);
    MarkerPairSet y = MakeSet(1, 1);
    y.referenceGauge = 100;
    y.currentGauge = 95;
    m_Tracker.SetSets({y});
    // The same rule works the other way: 95 / 100 is a strain of -0.05, so x becomes 1 + 0.4 *
    // 0.05 = 1.02.
    m_Tracker.ComputeStretchRatios(rx, ry);
    EXPECT_DOUBLE_EQ(ry, 0.95);
    EXPECT_DOUBLE_EQ(rx, 1.02);
    m_Tracker.SetSets({x, y});
    // With both axes measured neither is derived, so y is 0.95 and not the 0.96 that x alone would
    // give.
    m_Tracker.ComputeStretchRatios(rx, ry);
    EXPECT_DOUBLE_EQ(rx, 1.1);
    EXPECT_DOUBLE_EQ(ry, 0.95);
    // A set without a reference gauge tells no stretch.
    x.referenceGauge = 0;
    m_Tracker.SetSets({x});
    // Both variables still hold 1.1 and 0.95, so reading 1 shows that the call writes them even
    // without a usable gauge.
    m_Tracker.ComputeStretchRatios(rx, ry);
    EXPECT_EQ(rx, 1);
    EXPECT_EQ(ry, 1);
    double strain = 0;
    EXPECT_FALSE(x.StrainPercent(strain));
}

// Markers follow the stretch of the specimen within a tenth of a pixel, the
// gauges within 0.1 %, the ratios follow, and an unchanged frame changes nothing.
TEST_F(LiveMarkerTrackerTest, MarkersFollowAKnownStretch)
{
    PlaceBothSets();
    m_Tracker.TakeReference();
    // The frame equals the reference, so the scores must be 1 up to rounding and the gauges must
    // stay as they are.
    ShowFrame(1, 1);
    m_Tracker.TrackFrame();
    for (const MarkerPairSet& set : m_Tracker.Sets()) {
        EXPECT_NEAR(set.currentGauge, set.referenceGauge, 0.02);
        for (const MarkerPair& pair : set.pairs)
            EXPECT_NEAR(pair.lowCurrent.score, 1, 1e-6);
    }
    EXPECT_FALSE(m_Tracker.ReachedImageLimit());

    // A stretch of 1 % a frame up to 10 % in x, the y axis contracting by 0.4 of it.
    for (int step = 1; step <= 10; ++step) {
        // Step 10 reaches 1.10 and 0.96. The tracker is not reset between steps, so each frame
        // starts from the markers the previous one left.
        const double sx = 1 + 0.01 * step;
        const double sy = 1 - 0.004 * step;
        // The shift moves both ends of a pair alike: it shows in the positions checked below but
        // cancels in the gauges.
        ShowFrame(sx, sy, 0.3, -0.2);
        m_Tracker.TrackFrame();
        for (const MarkerPairSet& set : m_Tracker.Sets()) {
            const double s = set.orientation == 0 ? sx : sy;
            for (const MarkerPair& pair : set.pairs) {
                for (const auto& [reference, current] : {std::pair{pair.lowReference, pair.lowCurrent},
                                                         std::pair{pair.highReference, pair.highCurrent}}) {
                    EXPECT_NEAR(current.x, kCentreX + (reference.x - kCentreX) * sx + 0.3, 0.1) << step;
                    EXPECT_NEAR(current.y, kCentreY + (reference.y - kCentreY) * sy - 0.2, 0.1) << step;
                }
            }
            EXPECT_NEAR(set.currentGauge / set.referenceGauge, s, 0.001) << step;
        }
    }
    // Read after the last step, so the expected ratios are those of step 10.
    double rx = 0, ry = 0;
    m_Tracker.ComputeStretchRatios(rx, ry);
    EXPECT_NEAR(rx, 1.1, 0.001);
    EXPECT_NEAR(ry, 0.96, 0.001);
    EXPECT_FALSE(m_Tracker.ReachedImageLimit());
    EXPECT_FALSE(m_Tracker.TrackingFailed());
}

// Markers tracked side by side land exactly where one thread puts them, the
// second set scaled by the gauges the first one has just changed.
TEST_F(LiveMarkerTrackerTest, ThreadsChangeNoMarker)
{
    PlaceBothSets();
    m_Tracker.TakeReference();
    // Every run starts again from this copy; otherwise the second run would begin with markers the
    // first had already moved.
    const std::vector<MarkerPairSet> placed = m_Tracker.Sets();
    std::vector<std::vector<MarkerPairSet>> runs;
    // The run with one thread comes first because the others are compared with it.
    for (int threads : {1, 3, 6}) {
        m_Tracker.Configure(threads, 0);
        m_Tracker.SetSets(placed);
        for (int step = 1; step <= 3; ++step) {
            ShowFrame(1 + 0.02 * step, 1 - 0.008 * step, 0.4, 0.3);
            m_Tracker.TrackFrame();
        }
        runs.push_back(m_Tracker.Sets());
    }
    // Compared with == and no tolerance: even a difference in the last digit would mean that the
    // result depends on the thread count.
    const auto same = [](const CfPixelF& a, const CfPixelF& b) {
        return a.x == b.x && a.y == b.y && a.score == b.score;
    };
    for (size_t run = 1; run < runs.size(); ++run) {
        for (size_t i = 0; i < runs[0].size(); ++i) {
            EXPECT_EQ(runs[run][i].currentGauge, runs[0][i].currentGauge);
            for (size_t j = 0; j < runs[0][i].pairs.size(); ++j) {
                EXPECT_TRUE(same(runs[run][i].pairs[j].lowCurrent, runs[0][i].pairs[j].lowCurrent));
                EXPECT_TRUE(same(runs[run][i].pairs[j].highCurrent, runs[0][i].pairs[j].highCurrent));
            }
        }
    }
}

TEST_F(LiveMarkerTrackerTest, TheCorrelationTrackerFollowsAShift)
{
    PlaceBothSets();
    m_Tracker.TakeReference();
    m_Tracker.UseOpenCv(false, false);
    // A pure shift, so every marker has to move by the same (1.25, -2.5), whichever set it belongs
    // to.
    ShowFrame(1, 1, 1.25, -2.5);
    m_Tracker.TrackFrame();
    for (const MarkerPairSet& set : m_Tracker.Sets()) {
        for (const MarkerPair& pair : set.pairs) {
            EXPECT_NEAR(pair.highCurrent.x, pair.highReference.x + 1.25, 0.13);
            EXPECT_NEAR(pair.highCurrent.y, pair.highReference.y - 2.5, 0.13);
        }
    }
}

// A marker pushed off the image raises the border flag; nothing throws and
// the marker keeps its place.
TEST_F(LiveMarkerTrackerTest, AMarkerOffTheImageSetsTheBorderFlag)
{
    for (float x : {30.0f, 5.0f, -40.0f}) {
        // A fresh tracker for each position, so a flag raised by one cannot satisfy the check of
        // the next.
        LiveMarkerTracker tracker;
        tracker.Configure(1, 1);
        tracker.ReferenceImage() =
            MonoImage(m_Field.Render(kImageWidth, kImageHeight), kImageWidth, kImageHeight);
        // Reference and frame are the same picture, so a marker that is found must be found where
        // it stood.
        tracker.CurrentImage() =
            MonoImage(m_Field.Render(kImageWidth, kImageHeight), kImageWidth, kImageHeight);
        MarkerPairSet set = MakeSet(0, 0);
        for (MarkerPair& pair : set.pairs) {
            pair.lowReference = pair.lowCurrent = {x, 150, 0};
            // The high ends stand 100 pixels inside the right border, which leaves the low ends as
            // the cause of the flag.
            pair.highReference = pair.highCurrent = {300, 150, 0};
        }
        tracker.SetSets({set});
        EXPECT_NO_THROW(tracker.TrackFrame());
        EXPECT_TRUE(tracker.ReachedImageLimit()) << x;
        // Clipped but found (30), or kept where it was (5, -40).
        EXPECT_NEAR(tracker.Sets()[0].pairs[0].lowCurrent.x, x, 0.05) << x;
    }
    // Without frames nothing is tracked and the flag says so.
    LiveMarkerTracker empty;
    empty.SetSets({MakeSet(0, 0)});
    EXPECT_NO_THROW(empty.TrackFrame());
    EXPECT_TRUE(empty.ReachedImageLimit());
}

TEST_F(LiveMarkerTrackerTest, AScoreDropFailsExceptOnTheFirstFrame)
{
    // The scores fall from 0.95 by 0.25 and by 0.15. The permitted drop lies between the two, so
    // `fallen` fails and `slipped` passes.
    const CfPixelF good{0, 0, 0.95}, fallen{0, 0, 0.7}, slipped{0, 0, 0.8};
    // The arguments are the scores before and after for one marker, then before and after for the
    // other. No frame has been tracked yet, so even the drop of 0.25 passes.
    EXPECT_EQ(m_Tracker.CheckTrackingQuality(good, fallen, good, good), 1);
    EXPECT_FALSE(m_Tracker.TrackingFailed());
    m_Tracker.TrackFrame(); // no sets: the first frame has been
    EXPECT_EQ(m_Tracker.CheckTrackingQuality(good, slipped, good, slipped), 1);
    EXPECT_FALSE(m_Tracker.TrackingFailed());
    // The return value speaks for this call alone, while TrackingFailed remembers a failure across
    // calls.
    EXPECT_EQ(m_Tracker.CheckTrackingQuality(good, good, good, fallen), 0);
    EXPECT_TRUE(m_Tracker.TrackingFailed());
    // It stays raised.
    EXPECT_EQ(m_Tracker.CheckTrackingQuality(good, good, good, good), 1);
    EXPECT_TRUE(m_Tracker.TrackingFailed());
}

TEST_F(LiveMarkerTrackerTest, TrackingPointsLines)
{
    m_Tracker.SetSets({MakeSet(0, 0), MakeSet(1, 1)});
    const std::string header = m_Tracker.TrackingPointsHeader();
    // A search backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(
        header.rfind("Time (mS),0_0_LowX,0_0_LowY,0_0_LowV,0_0_HighX,0_0_HighY,0_0_HighVal,0_1_LowX", 0), 0u);
    // 2 sets * 3 pairs * 6 values make 36 columns after the time, with a comma before each.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 36);
    EXPECT_EQ(header.substr(header.size() - 13), ",1_2_HighVal\n");
    MarkerPairSet set = MakeSet(0, 0);
    set.pairs.resize(1);
    // The row prints six significant digits, which shortens this score to 0.987654 but leaves the
    // coordinates exact.
    set.pairs[0].lowCurrent = {12.25f, 40, 0.987654321};
    set.pairs[0].highCurrent = {300.5f, 41.125f, 1};
    m_Tracker.SetSets({set});
    EXPECT_EQ(m_Tracker.TrackingPointsRow(1500), "1500,12.25,40,0.987654,300.5,41.125,1\n");
}

TEST_F(LiveMarkerTrackerTest, QualityAndRefinementUseTheReferenceImage)
{
    PlaceBothSets();
    const MarkerQualitySummary q = m_Tracker.MeasureMarkerQuality();
    EXPECT_GT(q.minimumEntropy, 0.5);
    EXPECT_GE(q.meanEntropy, q.minimumEntropy);
    EXPECT_GE(q.meanDeviation, q.minimumDeviation);
    // The mean arrives already cut to three decimals, so cutting it again must change nothing.
    EXPECT_EQ(q.meanEntropy, std::floor(q.meanEntropy * 1000) / 1000);
    // Measuring overwrites the score of the current points, so afterwards it is no longer a match
    // score.
    for (const MarkerPairSet& set : m_Tracker.Sets())
        for (const MarkerPair& pair : set.pairs)
            EXPECT_GT(pair.lowCurrent.score, 0.5); // the entropy
    CfPixelF point{200, 150, 0};
    EXPECT_EQ(m_Tracker.RefinePoint(point), 1);
    EXPECT_NEAR(point.x, 200, 40);
    // Without a reference image the calls report 0 instead of failing.
    LiveMarkerTracker noImage;
    EXPECT_EQ(noImage.RefinePoint(point), 0);
    EXPECT_EQ(noImage.MeasureMarkerQuality().meanEntropy, 0);
}

// A camera whose grey mean rises with gain and shutter.
class ExposureCamera final : public Camera
{
public:
    ExposureCamera(double gain, double shutter, double scene) : Camera(0, shutter, gain, 0, 0), m_Scene(scene)
    {
    }
    // Grabbing has to stop here, while the overrides and members of this class still exist; in the
    // base destructor they would already be gone.
    ~ExposureCamera() override { StopGrabbing(); }
    void ReadSettings(std::istream&, int32_t, std::string&) override {}
    void WriteSettings(std::ostream&) override {}
    int32_t Open() override { return 1; }
    int32_t Initialize() override { return 1; }
    int32_t Close() override { return 1; }
    // The value at column x is light * (0.5 + x / 100), so column 50 shows the light itself. Gain
    // 10, shutter 10 and scene 40 give 40 * 1.5 = 60 there. Values are clamped at 255, so a frame
    // with too much light loses its contrast.
    int32_t Capture(Image& target) override
    {
        // A ramp across the frame, brighter and wider with more light.
        const double light = m_Scene * (1 + m_Gain / 20) * m_Shutter / 10;
        for (uint32_t y = 0; y < target.m_Height; ++y)
            for (uint32_t x = 0; x < target.m_Width; ++x)
                target.SetValue(x, y,
                                static_cast<int32_t>(std::clamp(light * (0.5 + x / 100.0), 0.0, 255.0)));
        return 1;
    }
    // The size must agree with GetWidth and GetHeight. The slot takes ownership of the new image.
    int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t) override
    {
        auto image = std::make_unique<ImageMono8>();
        image->Allocate(100, 100);
        slot = std::move(image);
        return 1;
    }
    void AdjustGain(double) override {}
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return 0; }
    double GetAspectRatio() override { return 1; }
    int32_t SetIntProperty(int32_t) override { return 1; }
    // Each request is recorded in order, so the test can check the path of the search and not just
    // its end.
    int32_t SetGain(int32_t gain) override
    {
        m_Gain = gain;
        gains.push_back(gain);
        return 1;
    }
    double ReadShutter() override { return m_Shutter; }
    int32_t SetShutter(double ms) override
    {
        m_Shutter = ms;
        return 1;
    }
    std::string GetFormatText() override { return {}; }
    double GetFrameRate() override { return 1; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return "Exposure"; }
    int32_t GetWidth() override { return 100; }
    int32_t GetHeight() override { return 100; }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t) override {}

    std::vector<int32_t> gains;

protected:
    int32_t GrabPeriodMs() const override { return 100; }
    int32_t RingSize() const override { return 2; }

private:
    double m_Scene;
};

TEST_F(LiveMarkerTrackerTest, ExposureKeepsTheGainWhenNoFrameGetsDarkEnough)
{
    int waited = 0;
    // The waits are added up and not slept, which keeps the test fast and still shows that the
    // tracker asked for them.
    m_Tracker.SetWait([&waited](int ms) { waited += ms; });
    // Far too bright at any gain: the shutter is halved, the gain steps down
    // to 5 or less and is then put back.
    ExposureCamera glaring(12, 10, 400);
    // With the shutter at 5, column 50 shows 270 before clamping at gain 7 and 220 at gain 2. That
    // is still too bright and no further step of 5 is left, so gain 12 returns and the result is
    // 0.
    EXPECT_EQ(m_Tracker.AdjustCameraExposure(glaring, 50, 50, 5, 5), 0);
    EXPECT_EQ(glaring.ReadShutter(), 5);
    EXPECT_EQ(glaring.gains, (std::vector<int32_t>{7, 2, 12}));
    EXPECT_GT(waited, 0);

    // Dark: the gain rises in steps of 5; the frame of most contrast below the limit wins.
    ExposureCamera dim(10, 10, 40);
    m_Tracker.AdjustCameraExposure(dim, 50, 50, 5, 5);
    // Column 50 climbs from 70 at gain 15 to 140 at gain 50. The last entry is the choice: the
    // search goes back to 45, where it shows 130.
    EXPECT_EQ(dim.gains, (std::vector<int32_t>{15, 20, 25, 30, 35, 40, 45, 50, 45}));
}

} // namespace
} // namespace orbisk

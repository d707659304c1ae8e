/*
 * Checks the tracker against answers known from how the images were made: an image searched in
 * itself, speckle fields rendered with a chosen shift, and the peak that OpenCV finds for the same
 * template. Other tests hold one route against another, serial against parallel or a fresh thread
 * against a used one, and there demand equal bits rather than close values. Most searches take
 * their parameters from SquareSearch, whose arguments are the centre, the template half-width, the
 * search half-width and the smallest step. The remaining tests cover what a search leaves in its
 * parameters, the threads it starts, its log text and the appending of text to files.
 */
#include "tracking/ncc_tracker.h"
#include "tracking/search_fixture.h"
#include "tracking/speckle_fixture.h"

#include "platform/message_log.h"
#include "platform/worker_pool.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>

namespace orbisk {
namespace {

using testing::PointAt;
using testing::RandomImage;
using testing::SpeckleField;
using testing::SquareSearch;
using testing::View;

// Large enough to keep the searches off the border: the widest one, at 80 with half-widths 15 and
// 25, spans 40 to 120.
constexpr int kTrackerImageSize = 160;

// GoogleTest builds a new fixture for each test, so a worker pool set on the tracker does not
// reach the next test. Within one test `result` is reused and holds the latest search only.
class NccTrackerTest : public ::testing::Test
{
protected:
    CNCCTracker tracker;
    Point result;
};

// At a whole-number centre the template falls exactly on the target's pixels, so the score is
// exactly 1 and refining to 0.125 must not move the point. The code is 1 although the score
// exceeds 0.8, because early acceptance is off.
TEST_F(NccTrackerTest, IdenticalImagesTrackToThePointWithScoreOne)
{
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 1);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    const CSearchParam param = SquareSearch(70, 60, 7, 5, 0.125);
    EXPECT_EQ(tracker.SearchSerial(image, image, param, PointAt(70, 60), result, false, 0.8, false), 1);
    EXPECT_DOUBLE_EQ(result.x, 70);
    EXPECT_DOUBLE_EQ(result.y, 60);
    EXPECT_DOUBLE_EQ(result.value, 1.0);
}

TEST_F(NccTrackerTest, FlatTemplateScoresNothingAndKeepsTheSearchCentre)
{
    const std::vector<uint8_t> flat(kTrackerImageSize * kTrackerImageSize, 90);
    const auto image = View(flat, kTrackerImageSize, kTrackerImageSize);
    CSearchParam param = SquareSearch(50, 50, 5, 4, 0.125);
    // Set apart from the template centre, so the result shows which of the two a search falls back
    // to when nothing can be scored.
    param.searchRegion.centre = {53, 47};
    tracker.SearchSerial(image, image, param, PointAt(50, 50), result, false, 0.8, false);
    EXPECT_DOUBLE_EQ(result.x, 53);
    EXPECT_DOUBLE_EQ(result.y, 47);
    EXPECT_DOUBLE_EQ(result.value, -1);
}

TEST_F(NccTrackerTest, ZeroTransformScoresNothing)
{
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 2);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    CSearchParam param = SquareSearch(50, 50, 5, 3, 1.0);
    // A zero matrix puts every template pixel on the same target position, so the target samples
    // are all equal and have no variation to correlate.
    param.transform.setZero();
    tracker.SearchSerial(image, image, param, PointAt(50, 50), result, false, 0.8, false);
    EXPECT_DOUBLE_EQ(result.value, -1);
    // Score itself answers -2 when it has no sample, whereas a search that scored nothing reports
    // -1 in its result.
    EXPECT_EQ(CNCCTracker::Score(image, {}, {0, 0}, Eigen::Matrix2d::Identity(), 0, 50, 50), -2);
}

TEST_F(NccTrackerTest, PointOffsetFromTheTemplateIsCarriedIntoTheResult)
{
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 3);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    // Template centred 5 units left of the point.
    const CSearchParam param = SquareSearch(60, 60, 6, 4, 1.0);
    tracker.SearchSerial(image, image, param, PointAt(65, 60), result, false, 0.8, false);
    // The template is found at 60 and the point's offset of 5 is added back: 60 + 5 = 65.
    EXPECT_DOUBLE_EQ(result.x, 65);
    EXPECT_DOUBLE_EQ(result.y, 60);
    // Also when a candidate is accepted early.
    EXPECT_EQ(tracker.SearchSerial(image, image, param, PointAt(65, 60), result, true, 0.9, false), 2);
    EXPECT_DOUBLE_EQ(result.x, 65);
}

TEST_F(NccTrackerTest, NearestFirstAcceptsTheFirstCandidateAboveTheThreshold)
{
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 4);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    CSearchParam param = SquareSearch(60, 60, 6, 8, 0.125);
    // The window starts 2 and 1 pixels away from the true match, so the search has to pass over
    // nearer candidates. In random noise those correlate poorly and stay below 0.9.
    param.searchRegion.centre = {62, 61};
    EXPECT_EQ(tracker.SearchSerial(image, image, param, PointAt(60, 60), result, true, 0.9, false), 2);
    EXPECT_DOUBLE_EQ(result.x, 60);
    EXPECT_DOUBLE_EQ(result.value, 1.0);
}

TEST_F(NccTrackerTest, SerialAndParallelSearchesAgree)
{
    const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, 5);
    const auto a = field.Render(kTrackerImageSize, kTrackerImageSize);
    const auto b = field.Render(kTrackerImageSize, kTrackerImageSize, 1.3, -0.6);
    const auto source = View(a, kTrackerImageSize, kTrackerImageSize);
    const auto target = View(b, kTrackerImageSize, kTrackerImageSize);
    // A half-width of 1 gives 3 * 3 = 9 candidates and 6 gives 13 * 13 = 169, so there are both
    // fewer and more candidates than threads.
    for (int searchHalf : {1, 6}) {
        const CSearchParam param = SquareSearch(80.4, 75.7, 9, searchHalf, 0.125);
        Point serial;
        tracker.SearchSerial(source, target, param, PointAt(80.4, 75.7), serial, false, 0.8, false);
        // Zero and 100 lie outside the range of 1 to kMaxThreads (32) and must still give a
        // complete search.
        for (int threads : {0, 2, 3, 8, 32, 100}) {
            Point parallel;
            EXPECT_EQ(
                tracker.SearchParallel(source, target, param, PointAt(80.4, 75.7), parallel, threads, false),
                1);
            // Compared with EXPECT_EQ and not with a tolerance: splitting the work must not change
            // a single bit.
            EXPECT_EQ(parallel.x, serial.x) << threads;
            EXPECT_EQ(parallel.y, serial.y) << threads;
            EXPECT_EQ(parallel.value, serial.value) << threads;
        }
    }
    // A pool whose threads could not all be started leaves their share to the calling thread.
    const CSearchParam param = SquareSearch(80.4, 75.7, 9, 6, 0.125);
    Point serial6;
    tracker.SearchSerial(source, target, param, PointAt(80.4, 75.7), serial6, false, 0.8, false);
    // Of seven starts, 1 fails them all, 2 fails the second, fourth and sixth, and 3 fails the
    // third and sixth.
    for (int failEvery : {1, 2, 3}) {
        // Declared before the pool, whose start function holds a reference to it, so it is
        // destroyed after the pool.
        int starts = 0;
        WorkerPool pool(7, [&starts, failEvery](std::function<void()> work) {
            // Throws what the std::thread constructor throws when the system has no thread to
            // give.
            if (++starts % failEvery == 0)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(work));
        });
        tracker.SetWorkerPool(pool);
        Point parallel;
        EXPECT_EQ(tracker.SearchParallel(source, target, param, PointAt(80.4, 75.7), parallel, 8, false), 1);
        EXPECT_EQ(parallel.x, serial6.x) << failEvery;
        EXPECT_EQ(parallel.y, serial6.y) << failEvery;
        EXPECT_EQ(parallel.value, serial6.value) << failEvery;
        // The tracker keeps only the pool's address, and this pool ends with the loop pass, so the
        // shared one has to be put back first.
        tracker.SetWorkerPool(WorkerPool::Shared());
    }

    // Three candidates on eight threads: one worker takes them all.
    CSearchParam line = SquareSearch(80, 75, 9, 1, 1.0);
    // Without a second axis the window shrinks to a line of 2 * 1 + 1 = 3 candidates.
    line.searchRegion.axis2 = {0, 0};
    Point serial, parallel;
    tracker.SearchSerial(source, target, line, PointAt(80, 75), serial, false, 0.8, false);
    tracker.SearchParallel(source, target, line, PointAt(80, 75), parallel, 8, false);
    EXPECT_EQ(serial.x, parallel.x);
    EXPECT_EQ(serial.value, parallel.value);
}

// The threads this process runs now, as the kernel lists them.
int ThreadsRunning()
{
    // Linux only: the folder holds one entry per thread, and the iterator skips the dot entries,
    // so the count needs no correction.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Runs in a process of its own (a fresh one, whatever ran before in this
// one): a serial search starts no thread, and a search on threads does.
TEST(NccTrackerThreads, ASerialSearchStartsNoThreadASearchOnThreadsDoes)
{
    // This style starts the test program again for the child process, where the default style
    // would only fork and inherit the state of a shared pool that earlier tests had already used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto searches = [] {
        const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, 5);
        const auto a = field.Render(kTrackerImageSize, kTrackerImageSize);
        const auto b = field.Render(kTrackerImageSize, kTrackerImageSize, 1.3, -0.6);
        const auto source = View(a, kTrackerImageSize, kTrackerImageSize);
        const auto target = View(b, kTrackerImageSize, kTrackerImageSize);
        // Work enough for every thread a search may use.
        const CSearchParam param = SquareSearch(80, 80, 15, 25, 0.125);
        CNCCTracker tracker;
        Point result;
        // Counted after the images and the tracker are built, so only threads started by the
        // searches make a difference.
        const int before = ThreadsRunning();
        tracker.SearchSerial(source, target, param, PointAt(80, 80), result, false, 0.8, false);
        tracker.SearchSerial(source, target, param, PointAt(80, 80), result, true, 0.99, false);
        // One thread through the parallel entry counts as serial and must not start the pool
        // either.
        tracker.SearchParallel(source, target, param, PointAt(80, 80), result, 1, false);
        // The body runs in the child process, so a failure is reported by exit code and stderr: 1
        // for an unexpected thread, 2 for a missing one.
        if (ThreadsRunning() != before) {
            std::fprintf(stderr, "serial searches started %d threads", ThreadsRunning() - before);
            std::exit(1);
        }
        tracker.SearchParallel(source, target, param, PointAt(80, 80), result, 4, false);
        // The count is taken after the search has returned, so it relies on the pool keeping its
        // threads alive between searches. With a single processor no extra thread is demanded.
        if (WorkerPool::Processors() > 1 && ThreadsRunning() <= before) {
            std::fprintf(stderr, "a search on 4 threads ran on %d", ThreadsRunning());
            std::exit(2);
        }
        // The child has to end by exiting; returning from the lambda would count as a failure of
        // EXPECT_EXIT.
        std::exit(0);
    };
    EXPECT_EXIT(searches(), ::testing::ExitedWithCode(0), "");
}

// Each thread keeps its searches' memory from one search to the next: a
// search must give what it gives in a thread of its own, whatever searches
// (other routes, sizes, images) that thread ran before.
TEST_F(NccTrackerTest, ASearchGivesWhatItGivesAloneWhateverCameBefore)
{
    const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, 9);
    const auto a = field.Render(kTrackerImageSize, kTrackerImageSize);
    const auto b = field.Render(kTrackerImageSize, kTrackerImageSize, 1.3, -0.6);
    const auto noise = RandomImage(kTrackerImageSize, kTrackerImageSize, 4);
    // The 8-bit values scaled to 12 bits: 255 * 16 = 4080, below 4096.
    std::vector<uint16_t> wide(a.size());
    std::transform(a.begin(), a.end(), wide.begin(), [](uint8_t v) { return static_cast<uint16_t>(v * 16); });
    const auto source = View(a, kTrackerImageSize, kTrackerImageSize);
    const auto target = View(b, kTrackerImageSize, kTrackerImageSize);
    const auto other = View(noise, kTrackerImageSize, kTrackerImageSize);
    const auto deep =
        TrackingImage::Wrap16(wide.data(), kTrackerImageSize, kTrackerImageSize, 12, LinearMapping{});
    // Holds pointers only; the images are locals of the test declared before the cases and outlive
    // them.
    struct Case
    {
        const TrackingImage* source;
        const TrackingImage* target;
        CSearchParam param;
    };
    CSearchParam turned = SquareSearch(80.4, 75.7, 9, 6, 0.125);
    turned.SetRotation(4.0);
    CSearchParam stretched = SquareSearch(70, 80, 8, 4, 0.125);
    stretched.transform << 1.2, 0.05, 0, 0.9;
    CSearchParam stepped = SquareSearch(81, 77, 14, 12, 1.0);
    stepped.templateStep = stepped.searchStep = 2;
    // Neighbouring cases differ in template size, window, transform, step or pixel depth, so
    // memory left over from one would not fit the next. The small 3 and 1 search, for example,
    // follows the large 14 and 12 one.
    const std::vector<Case> cases = {
        {&source, &target, SquareSearch(80.4, 75.7, 9, 6, 0.125)}, // lattice route
        {&source, &target, turned},                                // per cell
        {&source, &target, stretched},
        {&source, &target, stepped},
        {&source, &other, SquareSearch(60, 60, 3, 1, 0.125)},
        {&deep, &deep, SquareSearch(90, 85, 12, 5, 0.125)},
    };
    // Builds a new tracker for each run, which leaves the thread's own memory as the only thing
    // one search could pass on to another.
    const auto run = [](const Case& c) {
        CNCCTracker tracker;
        Point found;
        tracker.SearchSerial(*c.source, *c.target, c.param,
                             PointAt(c.param.templ.centre.x(), c.param.templ.centre.y()), found, false, 0.8,
                             false);
        return found;
    };
    // The reference results. Each case gets a new thread that is joined before the next starts, so
    // no search has run in it before and the writes to this vector never overlap.
    std::vector<Point> alone(cases.size());
    for (size_t k = 0; k < cases.size(); ++k)
        std::thread([&] { alone[k] = run(cases[k]); }).join();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < cases.size(); ++i) {
            // Forward in the first pass, backward in the second: with six cases, case 2 runs once
            // after case 1 and once after case 3.
            const size_t k = pass == 0 ? i : cases.size() - 1 - i;
            const Point found = run(cases[k]);
            EXPECT_EQ(found.x, alone[k].x) << k;
            EXPECT_EQ(found.y, alone[k].y) << k;
            EXPECT_EQ(found.value, alone[k].value) << k;
        }
    }
}

TEST_F(NccTrackerTest, SingleCandidateIsNotPulledTowardTheOrigin)
{
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 6);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    // A search half-width of 0 leaves one candidate and therefore no second best to bisect
    // towards. Bisecting against an unset second at (0, 0) would move (72, 71) to (36, 35.5).
    CSearchParam param = SquareSearch(70, 70, 6, 0, 0.125);
    param.searchRegion.centre = {72, 71};
    tracker.SearchSerial(image, image, param, PointAt(70, 70), result, false, 0.8, false);
    EXPECT_DOUBLE_EQ(result.x, 72);
    EXPECT_DOUBLE_EQ(result.y, 71);
}

TEST_F(NccTrackerTest, IntegerPeaksAgreeWithOpenCv)
{
    const int templateHalf = 10;
    const int searchHalf = 8;
    for (unsigned seed = 10; seed < 16; ++seed) {
        const auto a = RandomImage(kTrackerImageSize, kTrackerImageSize, seed);
        const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, seed);
        const auto s = field.Render(kTrackerImageSize, kTrackerImageSize);
        // Whole-pixel shifts of at most 3, well inside the search half-width of 8. Seed 13 gives
        // dx = 3 - 2 = 1 and dy = 3 - 6 = -3.
        const auto t = field.Render(kTrackerImageSize, kTrackerImageSize, (seed % 5) - 2.0, 3.0 - (seed % 7));
        // The Mat wraps the vector's memory without copying, so the vector must outlive it. The
        // constructor takes a non-const pointer, hence the cast; the pixels are only read.
        const cv::Mat source(kTrackerImageSize, kTrackerImageSize, CV_8UC1, const_cast<uint8_t*>(s.data()));
        const cv::Mat target(kTrackerImageSize, kTrackerImageSize, CV_8UC1, const_cast<uint8_t*>(t.data()));
        const int cx = 70 + static_cast<int>(seed), cy = 80 - static_cast<int>(seed);
        const cv::Mat templ = source(
            cv::Rect(cx - templateHalf, cy - templateHalf, 2 * templateHalf + 1, 2 * templateHalf + 1));
        // The window must hold the template at every shift: 37 pixels wide less 21 of the template
        // plus 1 gives 17 scores, one for each shift from -8 to 8.
        const int reach = templateHalf + searchHalf;
        const cv::Mat window = target(cv::Rect(cx - reach, cy - reach, 2 * reach + 1, 2 * reach + 1));
        cv::Mat scores;
        // This mode subtracts the means and normalises, which is the same measure as the
        // tracker's, so both must peak at the same pixel.
        cv::matchTemplate(window, templ, scores, cv::TM_CCOEFF_NORMED);
        cv::Point peak;
        cv::minMaxLoc(scores, nullptr, nullptr, nullptr, &peak);

        const CSearchParam param = SquareSearch(cx, cy, templateHalf, searchHalf, 1.0);
        tracker.SearchSerial(View(s, kTrackerImageSize, kTrackerImageSize),
                             View(t, kTrackerImageSize, kTrackerImageSize), param, PointAt(cx, cy), result,
                             false, 0.8, false);
        // Score column 0 stands for a shift of -8. For seed 13, cx is 83 and a shift of 1 puts the
        // peak at column 9: 83 - 8 + 9 = 84.
        EXPECT_EQ(result.x, cx - searchHalf + peak.x) << seed;
        EXPECT_EQ(result.y, cy - searchHalf + peak.y) << seed;
        (void)a;
    }
}

// Tracks a fractional point through fractional shifts of a smooth speckle field.
TEST_F(NccTrackerTest, SubPixelShiftsAreRecoveredWithoutHalfPixelBias)
{
    const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, 7);
    const auto reference = field.Render(kTrackerImageSize, kTrackerImageSize);
    const auto source = View(reference, kTrackerImageSize, kTrackerImageSize);
    double sumAbs = 0, sumSigned = 0;
    int count = 0;
    for (double shift = -2.0; shift <= 2.0001; shift += 0.25) {
        // The two axes get different fractions, so a fault in one is not hidden by the other: a
        // shift of 2 gives dx = 2 and dy = -1.27.
        const double dx = shift, dy = -0.7 * shift + 0.13;
        const auto moved = field.Render(kTrackerImageSize, kTrackerImageSize, dx, dy);
        for (const auto& p : {Eigen::Vector2d(80.37, 70.81), Eigen::Vector2d(64.5, 90.25)}) {
            const CSearchParam param = SquareSearch(p.x(), p.y(), 15, 4, 0.125);
            tracker.SearchSerial(source, View(moved, kTrackerImageSize, kTrackerImageSize), param,
                                 PointAt(p.x(), p.y()), result, false, 0.8, false);
            const double ex = result.x - (p.x() + dx);
            const double ey = result.y - (p.y() + dy);
            sumAbs += std::abs(ex) + std::abs(ey);
            // Errors of either sign cancel in this sum while a constant one remains: half a pixel
            // on both axes would leave a mean of 0.5, far above the 0.02 allowed. The absolute sum
            // bounds the size of the errors instead.
            sumSigned += ex + ey;
            count += 2;
        }
    }
    EXPECT_LE(sumAbs / count, 0.05);
    EXPECT_LE(std::abs(sumSigned / count), 0.02);
}

TEST_F(NccTrackerTest, PyramidPassesHalveTheWindowAndRestoreIt)
{
    CTemplate region;
    region.axis1 = {10, 0};
    region.axis2 = {0, 10};
    const auto passes = CNCCTracker::PyramidSchedule(region);
    ASSERT_EQ(passes.size(), 3u);
    const int steps[] = {4, 2, 1};
    // Halving is exact in binary, so the axes can be compared without a tolerance.
    const double halves[] = {10, 5, 2.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(passes[i].step, steps[i]);
        EXPECT_EQ(passes[i].axis1, Eigen::Vector2d(halves[i], 0));
        EXPECT_EQ(passes[i].axis2, Eigen::Vector2d(0, halves[i]));
    }

    const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, 8);
    const auto a = field.Render(kTrackerImageSize, kTrackerImageSize);
    // The shift must lie within the first pass's window of 10, because the later windows of 5 and
    // 2.5 only correct what the coarser pass left over.
    const auto b = field.Render(kTrackerImageSize, kTrackerImageSize, 6.3, -4.6);
    for (int threads : {1, 4}) {
        CSearchParam param = SquareSearch(80, 80, 15, 10, 0.125);
        tracker.TrackPoint(View(a, kTrackerImageSize, kTrackerImageSize),
                           View(b, kTrackerImageSize, kTrackerImageSize), param, PointAt(80, 80), result,
                           false, 1.0, 5, threads);
        EXPECT_NEAR(result.x, 86.3, 0.1);
        EXPECT_NEAR(result.y, 75.4, 0.1);
        // TrackPoint changes the parameters as it runs. Window axes and steps must come back
        // exactly, the template's axes only within rounding, since enlarging by 1.6 and shrinking
        // again is not exact, and the search centre stays on the result.
        EXPECT_EQ(param.searchRegion.axis1, Eigen::Vector2d(10, 0));
        EXPECT_EQ(param.searchRegion.axis2, Eigen::Vector2d(0, 10));
        EXPECT_EQ(param.templateStep, 0);
        EXPECT_EQ(param.searchStep, 0);
        EXPECT_NEAR(param.templ.axis1.x(), 15, 1e-9);
        EXPECT_EQ(param.searchRegion.centre, Eigen::Vector2d(result.x, result.y));
    }
}

TEST_F(NccTrackerTest, NearestFirstPyramidFollowsTheMatch)
{
    const SpeckleField field(kTrackerImageSize, kTrackerImageSize, 1600, 9);
    const auto a = field.Render(kTrackerImageSize, kTrackerImageSize);
    const auto b = field.Render(kTrackerImageSize, kTrackerImageSize, 3.2, 2.1);
    CSearchParam param = SquareSearch(80, 80, 12, 10, 0.125);
    tracker.TrackPoint(View(a, kTrackerImageSize, kTrackerImageSize),
                       View(b, kTrackerImageSize, kTrackerImageSize), param, PointAt(80, 80), result, true,
                       0.8, 0, 1);
    // The tolerance is wider than for the exhaustive pyramid, because a candidate accepted at 0.8
    // is good enough but not necessarily the best.
    EXPECT_NEAR(result.x, 83.2, 0.3);
    EXPECT_NEAR(result.y, 82.1, 0.3);
}

TEST_F(NccTrackerTest, LocalSearchStopsFollowingAnEdgeMatch)
{
    // A point far from its template keeps every result on the window's edge.
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 11);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    CSearchParam param = SquareSearch(80, 80, 5, 2, 1.0);
    EXPECT_EQ(tracker.SearchLocal(image, image, param, PointAt(70, 80), result, 1), 1);
    // The local search leaves its own values in the parameters: the smallest step went from 1 to
    // 0.25 and the window from 2 to the local 1. A caller that reuses the record has to set them
    // again.
    EXPECT_EQ(param.minStep, 0.25);
    EXPECT_EQ(param.searchRegion.axis1, Eigen::Vector2d(1, 0));
}

TEST_F(NccTrackerTest, LogLineIsWrittenWithoutTheLocale)
{
    const auto pixels = RandomImage(kTrackerImageSize, kTrackerImageSize, 12);
    const auto image = View(pixels, kTrackerImageSize, kTrackerImageSize);
    std::ostringstream console;
    MessageLog::SetConsole(&console);
    // Source and target are the same image and the centre is whole, so every number in the
    // expected text is known exactly.
    CSearchParam param = SquareSearch(70, 60, 6, 2, 1.0);
    tracker.Track(image, image, param, PointAt(70, 60, 7), result);
    MessageLog::SetConsole(nullptr);
    // The 7 is the third argument of PointAt. Positions have three decimals and the score six,
    // with a point as the decimal sign.
    EXPECT_EQ(console.str(), "Point 7  (70.000,60.000) to (70.000,60.000)\n\tvalue = 1.000000\t"
                             "searchCenter = (70.000,60.000)\n");
}

TEST(AppendTextLine, AppendsAndNeverCreatesFolders)
{
    const auto dir = std::filesystem::temp_directory_path() / "append_text_line_test";
    // Clears what an interrupted run may have left; an old folder would make the first append
    // succeed, and an old file would spoil the size check.
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(AppendTextLine((dir / "x.txt").string(), "a", true));
    EXPECT_FALSE(std::filesystem::exists(dir));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "x.txt").string();
    EXPECT_TRUE(AppendTextLine(path, "a", true));
    EXPECT_TRUE(AppendTextLine(path, "b", false));
    // "a", its line feed and "b" make three bytes: the second call appended instead of overwriting
    // and added no line feed.
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace orbisk

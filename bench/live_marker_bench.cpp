// One live tracking step of strain-from-image control: six markers (three
// pairs of one axis) on a 1280 x 960 frame, each a 41 x 41 template searched
// 12 pixels around with the stretch scaling, on 1 to 6 threads, beside one
// OpenCV matchTemplate of the same sizes. "vs_matchTemplate" is the median
// ratio of a step to the matchTemplate run right after it; "per_marker" that
// ratio over the step's six markers.

#include "paired_ratio.h"
#include "tracking/live_marker_tracker.h"
#include "tracking/speckle_fixture.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace orbisk;

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

// Blurred noise: a speckle made quickly, stretched by 0.5 % for the current frame.
struct Frames
{
    std::vector<uint8_t> reference;
    std::vector<uint8_t> current;
    Frames()
    {
        const std::vector<uint8_t> noise = testing::RandomImage(kWidth, kHeight, 3);
        cv::Mat speckle;
        cv::GaussianBlur(cv::Mat(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(noise.data())), speckle,
                         cv::Size(), 1.8);
        cv::normalize(speckle, speckle, 20, 230, cv::NORM_MINMAX);
        cv::Mat stretched;
        const cv::Mat m = (cv::Mat_<double>(2, 3) << 1.005, 0, -0.005 * kWidth / 2, 0, 1, 0);
        cv::warpAffine(speckle, stretched, m, speckle.size());
        reference.assign(speckle.datastart, speckle.dataend);
        current.assign(stretched.datastart, stretched.dataend);
    }
};

const Frames& Data()
{
    static const Frames frames;
    return frames;
}

// One match of a 41 x 41 template in a 65 x 65 window with its top left corner at (x, y).
double MatchTemplateAt(int x, int y)
{
    const cv::Mat reference(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Data().reference.data()));
    const cv::Mat current(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Data().current.data()));
    const cv::Mat templ = reference(cv::Rect(x + 12, y + 12, 41, 41));
    const cv::Mat window = current(cv::Rect(x, y, 65, 65));
    cv::Mat scores;
    cv::matchTemplate(window, templ, scores, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point peak;
    cv::minMaxLoc(scores, nullptr, &best, nullptr, &peak);
    return best + peak.x;
}

double MatchTemplateOnce()
{
    return MatchTemplateAt(608, 448);
}

// A tracker with one set of three pairs placed over the frame.
struct PlacedTracker
{
    LiveMarkerTracker tracker;
    std::vector<MarkerPairSet> placed;

    explicit PlacedTracker(int threads)
    {
        tracker.Configure(threads, 1);
        tracker.ReferenceImage() = testing::MonoImage(Data().reference, kWidth, kHeight);
        tracker.CurrentImage() = testing::MonoImage(Data().current, kWidth, kHeight);
        MarkerPairSet set;
        set.pairs.resize(3);
        tracker.SetSets({set});
        tracker.PlaceMarkerPairs(340, 940, 180, 780, 640, 480, 0);
        placed = tracker.Sets();
    }

    void Step()
    {
        tracker.SetSets(placed);
        tracker.TrackFrame();
    }
};

void BM_LiveTrackingStep(benchmark::State& state)
{
    PlacedTracker placed(static_cast<int>(state.range(0)));
    double sink = 0;
    bench::MeasurePaired(
        state, "vs_matchTemplate", [&] { placed.Step(); }, [&sink] { sink += MatchTemplateOnce(); });
    benchmark::DoNotOptimize(sink);
    state.counters["per_marker"] = state.counters["vs_matchTemplate"] / 6;
}
BENCHMARK(BM_LiveTrackingStep)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same step beside OpenCV's own threads (parallel_for_ on as many) making
// six plain matches of the same sizes at the markers' places: what a busy
// machine leaves of the threads shows in both. "vs_opencv_threads" is the
// median ratio of a step to the six matches run right after it.
void BM_LiveTrackingStepBesideOpenCvThreads(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    PlacedTracker placed(threads);
    std::vector<cv::Point> corners;
    for (const MarkerPair& pair : placed.placed.front().pairs) {
        for (const CfPixelF& p : {pair.lowCurrent, pair.highCurrent})
            corners.emplace_back(static_cast<int>(p.x) - 32, static_cast<int>(p.y) - 32);
    }
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    std::vector<double> sinks(corners.size());
    bench::MeasurePaired(
        state, "vs_opencv_threads", [&] { placed.Step(); },
        [&] {
            cv::parallel_for_(
                cv::Range(0, static_cast<int>(corners.size())),
                [&](const cv::Range& range) {
                    for (int k = range.start; k < range.end; ++k)
                        sinks[static_cast<size_t>(k)] += MatchTemplateAt(corners[static_cast<size_t>(k)].x,
                                                                         corners[static_cast<size_t>(k)].y);
                },
                static_cast<double>(corners.size()));
        });
    cv::setNumThreads(previous);
    benchmark::DoNotOptimize(sinks);
}
BENCHMARK(BM_LiveTrackingStepBesideOpenCvThreads)
    ->ArgName("threads")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MatchTemplate41In65(benchmark::State& state)
{
    Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchTemplateOnce());
}
BENCHMARK(BM_MatchTemplate41In65)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

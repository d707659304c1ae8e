// One live tracking step of strain-from-image control: six markers (three
// pairs of one axis) on a 1280 x 960 frame, each a 41 x 41 template searched
// 12 pixels around with the stretch scaling, beside one OpenCV matchTemplate
// of the same sizes. "vs_matchTemplate" is the median ratio of a step to the
// matchTemplate run right after it.

#include "paired_ratio.h"
#include "tracking/live_marker_tracker.h"
#include "tracking/speckle_fixture.h"

#include <benchmark/benchmark.h>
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

double MatchTemplateOnce()
{
    const cv::Mat reference(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Data().reference.data()));
    const cv::Mat current(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Data().current.data()));
    const cv::Mat templ = reference(cv::Rect(620, 460, 41, 41));
    const cv::Mat window = current(cv::Rect(608, 448, 65, 65));
    cv::Mat scores;
    cv::matchTemplate(window, templ, scores, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point peak;
    cv::minMaxLoc(scores, nullptr, &best, nullptr, &peak);
    return best + peak.x;
}

void BM_LiveTrackingStep(benchmark::State& state)
{
    LiveMarkerTracker tracker;
    tracker.Configure(4, 1);
    tracker.ReferenceImage() = testing::MonoImage(Data().reference, kWidth, kHeight);
    tracker.CurrentImage() = testing::MonoImage(Data().current, kWidth, kHeight);
    MarkerPairSet set;
    set.pairs.resize(3);
    tracker.SetSets({set});
    tracker.PlaceMarkerPairs(340, 940, 180, 780, 640, 480, 0);
    const std::vector<MarkerPairSet> placed = tracker.Sets();
    double sink = 0;
    bench::MeasurePaired(
        state, "vs_matchTemplate",
        [&] {
            tracker.SetSets(placed);
            tracker.TrackFrame();
        },
        [&sink] { sink += MatchTemplateOnce(); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_LiveTrackingStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchTemplate41In65(benchmark::State& state)
{
    Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchTemplateOnce());
}
BENCHMARK(BM_MatchTemplate41In65)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

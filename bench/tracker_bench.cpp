// TrackPoint (template 31x31, search +-25 px, 1024x1024 image) beside OpenCV's
// matchTemplate + minMaxLoc on the same sizes. Each TrackPoint run reports
// "vs_matchTemplate": its time divided by the time of one matchTemplate.

#include "tracking/ncc_tracker.h"
#include "tracking/speckle_fixture.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <chrono>

namespace {

using namespace orbisk;

constexpr int kSize = 1024;
constexpr int kTemplateHalf = 15;
constexpr int kSearchHalf = 25;
constexpr int kCentre = 512;

struct Images
{
    std::vector<uint8_t> source;
    std::vector<uint8_t> target;
    Images()
    {
        const testing::SpeckleField field(kSize, kSize, kSize * kSize / 16, 42);
        source = field.Render(kSize, kSize);
        target = field.Render(kSize, kSize, 7.3, -11.6);
    }
};

const Images& Data()
{
    static const Images images;
    return images;
}

double MatchTemplateOnce()
{
    const Images& d = Data();
    const cv::Mat source(kSize, kSize, CV_8UC1, const_cast<uint8_t*>(d.source.data()));
    const cv::Mat target(kSize, kSize, CV_8UC1, const_cast<uint8_t*>(d.target.data()));
    const int side = 2 * kTemplateHalf + 1;
    const int reach = kTemplateHalf + kSearchHalf;
    const cv::Mat templ = source(cv::Rect(kCentre - kTemplateHalf, kCentre - kTemplateHalf, side, side));
    const cv::Mat window = target(cv::Rect(kCentre - reach, kCentre - reach, 2 * reach + 1, 2 * reach + 1));
    cv::Mat scores;
    cv::matchTemplate(window, templ, scores, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point peak;
    cv::minMaxLoc(scores, nullptr, &best, nullptr, &peak);
    return best + peak.x;
}

// Seconds per matchTemplate, measured once.
double MatchTemplateSeconds()
{
    static const double seconds = [] {
        constexpr int runs = 200;
        const auto start = std::chrono::steady_clock::now();
        double sink = 0;
        for (int i = 0; i < runs; ++i)
            sink += MatchTemplateOnce();
        benchmark::DoNotOptimize(sink);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    }();
    return seconds;
}

void BM_MatchTemplate(benchmark::State& state)
{
    Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchTemplateOnce());
}
BENCHMARK(BM_MatchTemplate)->Unit(benchmark::kMicrosecond);

void BM_TrackPoint(benchmark::State& state)
{
    const Images& d = Data();
    const TrackingImage source = TrackingImage::Wrap8(d.source.data(), kSize, kSize, LinearMapping{});
    const TrackingImage target = TrackingImage::Wrap8(d.target.data(), kSize, kSize, LinearMapping{});
    const int threads = static_cast<int>(state.range(0));
    CNCCTracker tracker;
    Point point;
    point.x = kCentre;
    point.y = kCentre;
    Point result;
    int runs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CSearchParam param;
        param.templ.centre = {kCentre, kCentre};
        param.templ.axis1 = {kTemplateHalf, 0};
        param.templ.axis2 = {0, kTemplateHalf};
        param.searchRegion = param.templ;
        param.searchRegion.axis1 = {kSearchHalf, 0};
        param.searchRegion.axis2 = {0, kSearchHalf};
        param.transform.setIdentity();
        param.minStep = 0.125;
        tracker.TrackPoint(source, target, param, point, result, false, 1.0, 5, threads);
        benchmark::DoNotOptimize(result);
        ++runs;
    }
    const double perRun =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    state.counters["vs_matchTemplate"] = perRun / MatchTemplateSeconds();
}
BENCHMARK(BM_TrackPoint)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

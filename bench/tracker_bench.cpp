// The correlation tracker beside OpenCV's matchTemplate + minMaxLoc on the
// same sizes (template 31x31, search +-25 px, 1024x1024 image): the
// coarse-to-fine TrackPoint and the full search, serial and on threads; a
// lone point's full search with the 1/8-pixel refinement on an image no
// search has seen beside matchTemplate + minMaxLoc + the parabola fit; and
// the full search with a turned or stretched template beside the plain one.

#include "paired_ratio.h"
#include "tracker_inputs.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orbisk;
using namespace bench;

// Runs `search` on `threads` threads as the benchmark's body, each run paired
// with one matchTemplate on as many of OpenCV's threads.
template <class Search>
void Measure(benchmark::State& state, int threads, Search&& search, double centre = kCentre)
{
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    const TrackingImage source = SourceImage();
    const TrackingImage target = TargetImage();
    CNCCTracker tracker;
    const Point point = OnDiagonal(centre);
    Point result;
    double sink = 0;
    bench::MeasurePaired(
        state, "vs_matchTemplate",
        [&] {
            CSearchParam param = BenchParam(centre);
            search(tracker, source, target, param, point, result);
            benchmark::DoNotOptimize(result);
        },
        [&sink] { sink += MatchTemplateOnce(); });
    cv::setNumThreads(previous);
    benchmark::DoNotOptimize(sink);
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
    const int threads = static_cast<int>(state.range(0));
    Measure(state, threads,
            [threads](CNCCTracker& tracker, const TrackingImage& source, const TrackingImage& target,
                      CSearchParam& param, const Point& point, Point& result) {
                tracker.TrackPoint(source, target, param, point, result, false, 1.0, 5, threads);
            });
}
BENCHMARK(BM_TrackPoint)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SearchSerial(benchmark::State& state)
{
    Measure(state, 1,
            [](CNCCTracker& tracker, const TrackingImage& source, const TrackingImage& target,
               CSearchParam& param, const Point& point, Point& result) {
                tracker.SearchSerial(source, target, param, point, result, false, 0.8, false);
            });
}
BENCHMARK(BM_SearchSerial)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SearchParallel(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    Measure(state, threads,
            [threads](CNCCTracker& tracker, const TrackingImage& source, const TrackingImage& target,
                      CSearchParam& param, const Point& point, Point& result) {
                tracker.SearchParallel(source, target, param, point, result, threads, false);
            });
}
BENCHMARK(BM_SearchParallel)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One point searched on a target it has not been searched on before (a
// lone point, a first frame): everything the search builds is built for it.
// Centred on whole pixels (512, across a power of two), or not (400.37).
void BM_LoneSearchRefined(benchmark::State& state)
{
    const double centre = static_cast<double>(state.range(0)) + static_cast<double>(state.range(1)) / 100;
    Data();
    const Point point = OnDiagonal(centre);
    double sink = 0;
    // A serial search beside a match on one of OpenCV's threads.
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    bench::MeasurePaired(
        state, "vs_matchTemplate_parabola",
        [&] {
            const TrackingImage source = SourceImage();
            const TrackingImage target = TargetImage();
            CNCCTracker tracker;
            Point result;
            tracker.SearchSerial(source, target, BenchParam(centre), point, result, false, 0.8, false);
            benchmark::DoNotOptimize(result);
        },
        [&sink] {
            cv::Point2d peak;
            sink += MatchTemplateOnce(&peak) + peak.y;
        });
    cv::setNumThreads(previous);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_LoneSearchRefined)
    ->ArgNames({"centre", "hundredths"})
    ->Args({512, 0})
    ->Args({400, 37})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same search with the template turned by 3 degrees, or stretched by
// 20 % across and shortened by 10 % along, beside the plain search on the
// same window; centred where the samples cross a power of two (512: a few
// columns of candidates scored sample by sample) or not (400).
void MeasureTransformed(benchmark::State& state, const Eigen::Matrix2d& transform)
{
    const double centre = static_cast<double>(state.range(0));
    const TrackingImage source = SourceImage();
    const TrackingImage target = TargetImage();
    CNCCTracker tracker;
    const Point point = OnDiagonal(centre);
    Point result;
    CSearchParam transformed = BenchParam(centre);
    transformed.transform = transform;
    bench::MeasurePaired(
        state, "vs_plain",
        [&] {
            tracker.SearchSerial(source, target, transformed, point, result, false, 0.8, false);
            benchmark::DoNotOptimize(result);
        },
        [&] {
            tracker.SearchSerial(source, target, BenchParam(centre), point, result, false, 0.8, false);
            benchmark::DoNotOptimize(result);
        });
}

void BM_SearchSerialRotated(benchmark::State& state)
{
    CSearchParam turned;
    turned.SetRotation(3.0);
    MeasureTransformed(state, turned.transform);
}
BENCHMARK(BM_SearchSerialRotated)->Arg(512)->Arg(400)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SearchSerialStretched(benchmark::State& state)
{
    MeasureTransformed(state, Eigen::DiagonalMatrix<double, 2>(1.2, 0.9).toDenseMatrix());
}
BENCHMARK(BM_SearchSerialStretched)->Arg(512)->Arg(400)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

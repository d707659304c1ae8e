// The analysis program's point mode on a speckle image of 1000 x 800: points
// per second for template half-sizes of 10 to 40 px and search margins of 5 to 50 px,
// plain and with deformable templates (local stretch from polygon neighbours),
// and a run of 1000 points over 50 images.

#include "quenmark/core/vector_tracking.h"

#include "platform/headless_ui_service.h"
#include "tracking/speckle_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using review::objectdata;

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

struct Images
{
    std::unique_ptr<orbisk::ImageMono8> source;
    std::unique_ptr<orbisk::ImageMono8> target;
};

const Images& Pair()
{
    static const Images images = [] {
        const orbisk::testing::SpeckleField field(kWidth, kHeight, 9000, 7);
        Images made;
        made.source = orbisk::testing::MonoImage(field.Render(kWidth, kHeight), kWidth, kHeight);
        made.target = orbisk::testing::MonoImage(
            field.Render(kWidth, kHeight, 0.3, -0.2, 1.01, 0, 0, 0.995, kWidth / 2.0, kHeight / 2.0), kWidth,
            kHeight);
        return made;
    }();
    return images;
}

// A grid of about `points` points with its polygons, kept 100 px from the edges.
objectdata Grid(int points)
{
    int across = 1;
    while ((across + 1) * (across + 1) * 5 / 4 <= points)
        ++across;
    const int down = std::max(1, points / (across + 1) - 1);
    objectdata structure;
    structure.BuildGrid(across, down, 100, 100, kWidth - 100, kHeight - 100);
    return structure;
}

int64_t TrackOnce(const objectdata& grid, const orbisk::MarkerWindowSizes& sizes, bool deformable,
                  orbisk::UiService& ui)
{
    std::vector<uint32_t> ids;
    grid.GetPointIds(ids);
    const std::string caption = "Bench";
    objectdata current;
    const review::PointModeStep step{
        ids, *Pair().source, *Pair().target, grid,       current, grid, 0, nullptr,
        &ui, caption,        sizes,          deformable, 1.0,     1.0};
    benchmark::DoNotOptimize(quenmark::VectorTrackPoints(step));
    return static_cast<int64_t>(ids.size());
}

void BM_VectorTrackPoint(benchmark::State& state)
{
    const int half = static_cast<int>(state.range(0));
    const int margin = static_cast<int>(state.range(1));
    const bool deformable = state.range(2) != 0;
    const objectdata grid = Grid(100);
    orbisk::HeadlessUiService ui;
    int64_t points = 0;
    for (auto _ : state)
        points += TrackOnce(grid, {half, half, margin, margin}, deformable, ui);
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VectorTrackPoint)
    ->ArgNames({"half", "margin", "deformable"})
    ->ArgsProduct({{10, 20, 40}, {5, 15, 50}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// 1000 points over 50 images (the same pair of images each time).
void BM_VectorTrackingRun(benchmark::State& state)
{
    const bool deformable = state.range(0) != 0;
    const objectdata grid = Grid(1000);
    orbisk::HeadlessUiService ui;
    for (auto _ : state) {
        for (int image = 0; image < 50; ++image)
            TrackOnce(grid, {15, 15, 15, 15}, deformable, ui);
    }
}
BENCHMARK(BM_VectorTrackingRun)
    ->ArgNames({"deformable"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();

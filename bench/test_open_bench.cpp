// Opening a long test in the analysis program: a stored biaxial test of
// 100,000 data rows and 2,000 images opened as the program opens it (the
// collection, the axis information, the phase timing, the data table, the
// image lists and the logs) and its first data graph plotted and drawn (the
// Data tab's graph on the offscreen platform), beside the
// yardstick of reading the bytes of those files once, listing the image
// folder, reading the first bytes of every image as far as a header may reach
// and converting every number once with from_chars on the same threads
// ("read_and_convert.h").
// "first_graph_ms" is the median time from the start of an open to its first
// graph drawn, which bounds the time from the data table read to it.
// "vs_read_and_convert" is the median ratio of an open to the yardstick run
// right after it, once the test is closed and the yardstick has run once
// untimed: timed straight after an open it ran in the open's leftovers, several
// times slower than on its own. The data table is read on the pool's threads,
// one per processor: run it pinned to the processors it may use.

#include "long_test.h"
#include "paired_ratio.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/core/graph_scaling.h"
#include "quenmark/core/graph_series_builder.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/test_data_graph.h"
#include "read_and_convert.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using bench::kImages;
using bench::kRows;

const bench::LongTest& Test()
{
    static const bench::LongTest test("test_open_bench");
    return test;
}

// An open test with the Data tab's first graph: its default axes, one
// visible row of every phase, plotted and drawn.
struct OpenTest
{
    orbisk::HeadlessUiService ui;
    quenmark::test::ScriptedSavePathChooser chooser;
    orbisk::InlineBusyRunner runner;
    quenmark::DataServices services{ui, chooser, runner, {}};
    quenmark::CQuenmarkDoc document;
    std::unique_ptr<quenmark::TestDataGraph> graph;
    double firstGraphSeconds = 0; // from the start of the open to the graph drawn
};

// The number of images and plotted points; 0 when the test did not open.
size_t OpenAndDraw(OpenTest& open)
{
    const auto start = std::chrono::steady_clock::now();
    quenmark::CQuenmarkDoc& document = open.document;
    // A test whose files are as written opens without findings.
    if (!document.OnOpenDocument(Test().TestFile(), open.ui, orbisk::ProgramFolder() / "Hardware.ini", {}) ||
        !document.Test().GetOpenFindings().empty())
        return 0;
    quenmark::ChartFilter all;
    all.visible = true;
    open.graph = std::make_unique<quenmark::TestDataGraph>(&document.Test().GetDataTable(), open.services);
    // Laid out as in a shown window, then plotted and painted.
    open.graph->setAttribute(Qt::WA_DontShowOnScreen);
    open.graph->resize(800, 500);
    open.graph->show();
    open.graph->FillAxisSelectors();
    if (open.graph->PlotSelectedAxes({all}, {}) != 0)
        return 0;
    const QPixmap drawn = open.graph->grab();
    open.firstGraphSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return drawn.isNull() ? 0 : document.Test().GetImages().size() + open.graph->Plot().plottedX.size();
}

double ReadAndConvert()
{
    return bench::ReadAndConvert(Test().NumberFiles(), Test().ImageFolder());
}

void BM_OpenLongTest(benchmark::State& state)
{
    auto open = std::make_unique<OpenTest>();
    if (OpenAndDraw(*open) != kImages + kRows) {
        state.SkipWithError("the test did not open whole");
        return;
    }
    double sink = 0;
    std::vector<double> firstGraph;
    // Closing the test is no part of opening it.
    bench::MeasurePaired(
        state, "vs_read_and_convert",
        [&open, &firstGraph] {
            open = std::make_unique<OpenTest>();
            benchmark::DoNotOptimize(OpenAndDraw(*open));
            firstGraph.push_back(open->firstGraphSeconds);
        },
        [&sink] { sink += ReadAndConvert(); }, [&open] { open.reset(); },
        [&sink] { sink += ReadAndConvert(); });
    benchmark::DoNotOptimize(sink);
    if (firstGraph.empty())
        return;
    std::ranges::nth_element(firstGraph,
                             firstGraph.begin() + static_cast<std::ptrdiff_t>(firstGraph.size() / 2));
    state.counters["first_graph_ms"] = 1000 * firstGraph[firstGraph.size() / 2];
}
BENCHMARK(BM_OpenLongTest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndConvert(benchmark::State& state)
{
    Test();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndConvert());
}
BENCHMARK(BM_ReadAndConvert)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The graph is drawn offscreen wherever the benchmark runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Opening a long test in the analysis program: a stored biaxial test of
// 100,000 data rows and 2,000 images opened as the program opens it (the
// collection, the axis information, the phase timing, the data table, the
// image lists and the logs) and its first data graph plotted and drawn (the
// Data tab's graph on the offscreen platform), beside the
// yardstick of reading the bytes of those files once, listing the image
// folder, reading the first bytes of every image as far as a header may reach
// and converting every number once with from_chars on the same threads. The
// images' first bytes are in the yardstick because an open must read them: it
// tells of every image that holds no picture, which only its header shows.
// "first_graph_ms" is the median time from the start of an open to its first
// graph drawn, which bounds the time from the data table read to it.
// "vs_read_and_convert" is the median ratio of an open to the yardstick run
// right after it, once the test is closed and the yardstick has run once
// untimed: timed straight after an open it ran in the open's leftovers, several
// times slower than on its own. The data table is read on the pool's threads,
// one per processor: run it pinned to the processors it may use.

#include "convert_fields.h"
#include "paired_ratio.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/worker_pool.h"
#include "quenmark/core/graph_scaling.h"
#include "quenmark/core/graph_series_builder.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/test_data_graph.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;
constexpr int kImages = 2000;
constexpr int kRowsPerPhase = 500;
constexpr double kRowSeconds = 0.02;

// The test "Run1" in a folder of its own, removed when the benchmark ends:
// one set of 100 stretch-and-recover cycles, a data row every 20 ms and an
// image every second.
class LongTest
{
public:
    LongTest()
        : m_Folder(fs::temp_directory_path() / ("test_open_bench_" + std::to_string(::getpid())) / "Run1")
    {
        fs::create_directories(m_Folder / "Images");
        fs::create_directories(m_Folder / "Logs");
        WriteTestFile();
        WriteDataFile();
        WritePhaseTiming();
        // Small real pictures: an open reads every image's header, and warns
        // of files that hold none.
        QImage picture(64, 48, QImage::Format_Grayscale8);
        picture.fill(128);
        const fs::path first = m_Folder / "Images" / ImageName(0);
        picture.save(QString::fromStdString(first.string()), "JPG");
        for (int i = 1; i < kImages; ++i)
            fs::copy_file(first, m_Folder / "Images" / ImageName(i));
    }
    ~LongTest() { fs::remove_all(m_Folder.parent_path()); }

    const fs::path& Folder() const { return m_Folder; }
    fs::path TestFile() const { return m_Folder / "Run1.tst"; }
    // The files whose numbers an open converts.
    std::vector<fs::path> NumberFiles() const
    {
        return {m_Folder / "Run1Data.csv", m_Folder / "Logs" / "Run1_PhaseTiming.csv"};
    }

private:
    static std::string ImageName(int index)
    {
        char name[64];
        std::snprintf(name, sizeof name, "Run1.%07d.000.jpg", index * 1000);
        return name;
    }
    void WriteTestFile() const
    {
        std::ofstream out(TestFile(), std::ios::binary);
        out << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\nBEGIN_DEVICES\n"
               "1\tvtGen2\t3\t115200\n\nBEGIN_CHARTS\n"
               "1\tDisplacement_um\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\tPosition\t0\t0\n"
               "\tSeries\t1\tX\t(74,151,204)\t2\n\tSeries\t2\tY\t(204,51,74)\t2\n\n"
               "BEGIN_HARDWAREOPTS\nTemplateHardwareVersion\t1\nAxisDirections 2 1 1\n\n\n"
               "BEGIN_CONTROLS\nTimestamp\tSeconds\nSampleSizeX_um\t4000\nSampleSizeY_um\t6000\n"
               "NumDataAveragingPoints\t1\nSystemCompensation\t0\n"
               "OutputColumns\tRepeat\tSetName\tCycle\tTime_S\t0XSize_um\t1YSize_um\t0XForce_mN\t1YForce_mN\t"
               "0XDisplacement_um\t1YDisplacement_um\n\nBEGIN_MULTISET\n"
               "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
               "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
               "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\tSendCOM\t\n"
               "Data1\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t10\tNone\t0\t10\t10\t0\t0\t100\t50\t1\t0\t_"
               "\t\n";
    }

    void WriteDataFile() const
    {
        std::ofstream out(m_Folder / "Run1Data.csv", std::ios::binary);
        out << "Repeat,Set Name,Cycle,Time_S,XSize_um,YSize_um,XForce_mN,YForce_mN,XDisplacement_um,"
               "YDisplacement_um\n";
        char line[256];
        for (int r = 0; r < kRows; ++r) {
            const int cycle = r / (2 * kRowsPerPhase) + 1;
            const bool stretch = (r / kRowsPerPhase) % 2 == 0;
            const int step = r % kRowsPerPhase;
            const double displacement = (stretch ? step : kRowsPerPhase - step) * 0.8;
            const int n =
                std::snprintf(line, sizeof line, "1,Data1,%d-%s,%.2f,%.1f,%.1f,%.3f,%.3f,%.1f,%.1f\n", cycle,
                              stretch ? "Stretch" : "Recover", r * kRowSeconds, 4000 + displacement,
                              6000 + displacement, displacement * 1.013 + 0.1 * (r % 7),
                              displacement * 0.87 + 0.1 * (r % 5), displacement, displacement);
            out.write(line, n);
        }
    }

    void WritePhaseTiming() const
    {
        std::ofstream out(m_Folder / "Logs" / "Run1_PhaseTiming.csv", std::ios::binary);
        out << "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n";
        const int cycles = kRows / (2 * kRowsPerPhase);
        for (int c = 1; c <= cycles; ++c) {
            const double start = (c - 1) * 2 * kRowsPerPhase * kRowSeconds;
            out << "1,Data1," << c << ",Stretch," << start << ',' << start << ",1\n";
            out << "1,Data1," << c << ",Recover," << start + kRowsPerPhase * kRowSeconds << ','
                << start + kRowsPerPhase * kRowSeconds << ",1\n";
        }
        out << "0,Unknown,0,End," << kRows * kRowSeconds << ',' << kRows * kRowSeconds << ",1\n";
    }

    fs::path m_Folder;
};

const LongTest& Test()
{
    static const LongTest test;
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

// The first bytes of a file, as far as an image's header may reach (an open
// reads no further into a sound picture); how many there were.
size_t ReadHeaderBytes(const fs::path& file)
{
    std::array<char, 64 * 1024> header;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t got = ::read(fd, header.data(), header.size());
    ::close(fd);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

// The yardstick: every byte of the files read once, the image folder listed,
// each image's first bytes read and every field that is a number converted
// once, on as many of the pool's threads as an open reads its data table on
// (a piece of whole lines each, an image each).
double ReadAndConvert()
{
    orbisk::WorkerPool& pool = orbisk::WorkerPool::Shared();
    const int threads = orbisk::WorkerPool::Processors();
    double sum = 0;
    for (const fs::path& file : Test().NumberFiles()) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<const char*> cuts{text.data()};
        for (int k = 1; k < threads; ++k) {
            const size_t at =
                text.find('\n', text.size() * static_cast<size_t>(k) / static_cast<size_t>(threads));
            cuts.push_back(at == std::string::npos ? text.data() + text.size() : text.data() + at + 1);
        }
        cuts.push_back(text.data() + text.size());
        std::vector<double> sums(cuts.size() - 1);
        pool.ParallelFor(sums.size(), threads, [&](size_t k) {
            sums[k] = cuts[k] < cuts[k + 1] ? ConvertFields(cuts[k], cuts[k + 1]) : 0;
        });
        for (double part : sums)
            sum += part;
    }
    std::vector<fs::path> images;
    for (const auto& entry : fs::directory_iterator(Test().Folder() / "Images"))
        images.push_back(entry.path());
    std::vector<size_t> headerBytes(images.size());
    pool.ParallelFor(images.size(), threads, [&](size_t i) { headerBytes[i] = ReadHeaderBytes(images[i]); });
    for (size_t bytes : headerBytes)
        sum += static_cast<double>(bytes);
    return sum;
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

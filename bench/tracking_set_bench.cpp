// A tracking set of 100 points over 20 images of 1024x1024 run through the
// tracking runner (images from memory, result files to a temporary folder),
// with the set's thread count from 1 to 8: the plain full search per point
// and the coarse-to-fine search. Reports points per second, and with more
// than one thread the speed-up over one thread beside the speed-up of a
// reference workload of the same shape: OpenCV's parallel_for_ over the same
// points of each image, each a matchTemplate of the same sizes. See main for
// --keep_freed_memory.

#include "made_apart.h"
#include "paired_ratio.h"
#include "review/object_data.h"
#include "review/tracking_runner.h"

#include "images/image_mono.h"
#include "platform/message_log.h"
#include "tracking/speckle_fixture.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <malloc.h>
#include <map>
#include <span>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace review;

constexpr int kSize = 1024;
constexpr int kTargets = 20;
constexpr int kGrid = 10;

// Where target k moves a source pixel: stretched by 0.2 % per target along x
// about the centre, and moved by a fraction of a pixel more than the one before.
double TargetX(double x, int k)
{
    return (1.0 + 0.002 * k) * (x - kSize / 2.0) + kSize / 2.0 + 0.37 * k;
}
double TargetY(double y, int k)
{
    return y - 0.21 * k;
}

// The source, a smooth speckle made quickly (blurred noise, so that the
// process time is the run's), and its targets (TargetX, TargetY), made apart.
const std::map<std::string, std::vector<uint8_t>>& Images()
{
    static const auto images = [] {
        constexpr size_t kBytes = size_t{kSize} * kSize;
        const std::span<uint8_t> made = bench::MadeApart((kTargets + 1) * kBytes, [](uint8_t* bytes) {
            // On this thread alone: threads the parent started are not in the child.
            cv::setNumThreads(0);
            const std::vector<uint8_t> noise = orbisk::testing::RandomImage(kSize, kSize, 42);
            cv::Mat sourceMat;
            cv::GaussianBlur(cv::Mat(kSize, kSize, CV_8UC1, const_cast<uint8_t*>(noise.data())), sourceMat,
                             cv::Size(), 2.0);
            cv::normalize(sourceMat, sourceMat, 20, 230, cv::NORM_MINMAX);
            std::copy_n(sourceMat.data, kBytes, bytes);
            for (int k = 1; k <= kTargets; ++k) {
                const double s = 1.0 + 0.002 * k;
                const cv::Mat m = (cv::Mat_<double>(2, 3) << s, 0, TargetX(0, k), 0, 1, TargetY(0, k));
                cv::Mat warped;
                cv::warpAffine(sourceMat, warped, m, sourceMat.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
                std::copy_n(warped.data, kBytes, bytes + static_cast<size_t>(k) * kBytes);
            }
        });
        std::map<std::string, std::vector<uint8_t>> files;
        for (int k = 0; k <= kTargets; ++k) {
            const auto image = made.subspan(static_cast<size_t>(k) * kBytes, kBytes);
            files["/images/img" + std::to_string(k) + ".tif"].assign(image.begin(), image.end());
        }
        return files;
    }();
    return images;
}

// Reads into the buffer of the image the run hands in, as the file loader does.
int32_t LoadFromMemory(std::unique_ptr<orbisk::Image>& image, const std::string& path)
{
    const auto it = Images().find(path);
    if (it == Images().end())
        return 4;
    auto mono = std::make_unique<orbisk::ImageMono8>();
    mono->m_Width = mono->m_Height = kSize;
    mono->AllocateBytes(mono->ByteSize(), image.get());
    std::memcpy(mono->GetBuffer(), it->second.data(), it->second.size());
    mono->UpdateDistortion();
    image = std::move(mono);
    return 0;
}

// The set over the images with its structure and result folder; its runs
// share one pool of images, as the runs of a tracking queue do.
struct BenchRun
{
    fs::path dir = fs::temp_directory_path() / ("tracking_set_bench_" + std::to_string(::getpid()));
    TrackingImagePool imagePool;
    objectdata structure;
    TrackingSet set;
    TrackingEnvironment env;
    std::ostringstream log;

    explicit BenchRun(bool pyramid)
    {
        Images();
        orbisk::MessageLog::SetConsole(&log);
        for (int row = 0; row < kGrid; ++row) {
            for (int column = 0; column < kGrid; ++column) {
                ZPoint p;
                p.m_Id = static_cast<uint32_t>(row * kGrid + column + 1);
                p.m_X = static_cast<float>(kSize / 2.0 - 320 + 71.3 * column);
                p.m_Y = static_cast<float>(kSize / 2.0 - 320 + 69.7 * row);
                structure.m_Points[p.m_Id] = p;
            }
        }
        set.testFolder = dir.string();
        set.imageDir = "/images";
        set.name = "Bench";
        set.plainImageNames = true;
        set.templateX = set.templateY = 31;
        set.searchX = set.searchY = 31;
        set.usePyramidTracking = pyramid;
        set.structure = &structure;
        set.sourceImage = "img0.tif";
        for (int k = 1; k <= kTargets; ++k)
            set.targetImages.push_back("img" + std::to_string(k) + ".tif");
        env.loadImage = LoadFromMemory;
        env.imagePool = &imagePool;
    }

    ~BenchRun()
    {
        orbisk::MessageLog::SetConsole(nullptr);
        fs::remove_all(dir);
    }

    // Runs the set on `threads` threads from a fresh result folder; the
    // run's seconds, or a negative number when it failed.
    double Run(int threads)
    {
        fs::remove_all(dir);
        structure.SaveToFile(TrackingResultPath(set, set.sourceImage), nullptr);
        log.str({});
        set.useMultiThreadTracking = threads > 1;
        set.threadCount = threads;
        const auto start = std::chrono::steady_clock::now();
        const int result = RunTrackingSet(false, set, env);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return result == 1 ? took.count() : -1;
    }

    // The farthest a point of the last target lies from where the target
    // moved it, in pixels; infinite when a point is missing.
    double LargestMiss() const
    {
        objectdata last;
        last.LoadFromFile(TrackingResultPath(set, set.targetImages.back()));
        double largest = 0;
        for (const auto& [id, p] : structure.m_Points) {
            const ZPoint* q = last.FindPoint(id);
            if (!q)
                return std::numeric_limits<double>::infinity();
            largest = std::max(
                largest, std::hypot(q->m_X - TargetX(p.m_X, kTargets), q->m_Y - TargetY(p.m_Y, kTargets)));
        }
        return largest;
    }
};

// The reference workload on `threads` of OpenCV's threads: for each target
// in turn, every point's template in the source matched (TM_CCOEFF_NORMED,
// minMaxLoc) in its window around where the target moved it; the seconds.
double ReferenceRun(const BenchRun& run, int threads)
{
    const auto& images = Images();
    const int half = (run.set.templateX - 1) / 2;
    const int reach = half + (run.set.searchX - 1) / 2;
    std::vector<cv::Point> points;
    for (const auto& [id, p] : run.structure.m_Points)
        points.emplace_back(static_cast<int>(p.m_X), static_cast<int>(p.m_Y));
    cv::setNumThreads(threads);
    std::vector<double> sinks(points.size());
    const auto start = std::chrono::steady_clock::now();
    const cv::Mat source(kSize, kSize, CV_8UC1, const_cast<uint8_t*>(images.at("/images/img0.tif").data()));
    for (int k = 1; k <= kTargets; ++k) {
        const cv::Mat target(
            kSize, kSize, CV_8UC1,
            const_cast<uint8_t*>(images.at("/images/img" + std::to_string(k) + ".tif").data()));
        cv::parallel_for_(cv::Range(0, static_cast<int>(points.size())), [&](const cv::Range& range) {
            for (int i = range.start; i < range.end; ++i) {
                const cv::Point& p = points[static_cast<size_t>(i)];
                const int x = static_cast<int>(TargetX(p.x, k));
                const int y = static_cast<int>(TargetY(p.y, k));
                const cv::Mat templ = source(cv::Rect(p.x - half, p.y - half, 2 * half + 1, 2 * half + 1));
                const cv::Mat window = target(cv::Rect(x - reach, y - reach, 2 * reach + 1, 2 * reach + 1));
                cv::Mat scores;
                cv::matchTemplate(window, templ, scores, cv::TM_CCOEFF_NORMED);
                double best = 0;
                cv::minMaxLoc(scores, nullptr, &best);
                sinks[static_cast<size_t>(i)] += best;
            }
        });
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(sinks);
    return took.count();
}

// Each run with more than one thread is followed at once by the reference
// workload on as many threads, and then by both on one thread: this
// machine's speed drifts too much from one second to the next for runs timed
// apart to be compared, and most for runs on threads (where the threads land
// on the host changes from run to run). Reported are the medians of the speed-ups and
// of their ratio (ours over the reference's) run by run.
void BM_TrackingSet(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(1));
    BenchRun run(state.range(0) != 0);
    std::vector<double> speedUps;
    std::vector<double> referenceSpeedUps;
    std::vector<double> ratios;
    const int openCvThreads = cv::getNumThreads();
    for (auto _ : state) {
        const double seconds = run.Run(threads);
        if (seconds < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        // Every point is followed to the end, so that every search is a real one.
        if (state.iterations() == 0 && run.LargestMiss() > 0.5) {
            state.SkipWithError("points were lost");
            break;
        }
        state.SetIterationTime(seconds);
        if (threads > 1) {
            const double referenceSeconds = ReferenceRun(run, threads);
            speedUps.push_back(run.Run(1) / seconds);
            referenceSpeedUps.push_back(ReferenceRun(run, 1) / referenceSeconds);
            ratios.push_back(speedUps.back() / referenceSpeedUps.back());
        }
    }
    cv::setNumThreads(openCvThreads);
    state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(kGrid * kGrid * kTargets),
                                                        benchmark::Counter::kIsIterationInvariantRate);
    if (!speedUps.empty()) {
        state.counters["speed_up"] = bench::Median(speedUps);
        state.counters["reference_speed_up"] = bench::Median(referenceSpeedUps);
        state.counters["vs_reference"] = bench::Median(ratios);
    }
}
BENCHMARK(BM_TrackingSet)
    ->ArgNames({"pyramid", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 6, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

} // namespace

// With --keep_freed_memory the process keeps the memory it frees for its
// next allocations instead of handing it back to the system: each run then
// starts without faulting in its first images afresh, which on a virtual
// machine can cost more than a whole run on eight threads.
int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep_freed_memory") == 0) {
            mallopt(M_MMAP_THRESHOLD, 64 << 20);
            mallopt(M_TRIM_THRESHOLD, 64 << 20);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

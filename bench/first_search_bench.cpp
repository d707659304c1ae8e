// A process's first search beside OpenCV's first match: each round starts
// two processes that have searched nothing yet, one running the tracker's
// full serial search with the 1/8-pixel refinement, the other
// matchTemplate + minMaxLoc + the parabola fit on the same window on one of
// OpenCV's threads, and each times its own first call (what a person pays
// for a lone point in a program just started). The two are forked from this process, which stays on one
// thread and has run neither, so each child meets both as a fresh program.
// The reported time is the tracker's mean; "search_ms" and "opencv_ms" are
// the medians of the two, "vs_opencv_first_match" that of the rounds' ratios.

#include "paired_ratio.h"
#include "tracker_inputs.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// Seconds `first` took in a child process of its own.
template <class First> double InFreshProcess(First&& first)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe for the child's figure");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const auto start = std::chrono::steady_clock::now();
        first();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool sent = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    double seconds = -1;
    const bool read = child > 0 && ::read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child process gave no figure");
    return seconds;
}

void BM_FirstSearchInAFreshProcess(benchmark::State& state)
{
    const double centre = static_cast<double>(state.range(0)) + static_cast<double>(state.range(1)) / 100;
    Data();
    // OpenCV on one thread, as the serial search is, set before the children
    // are started: setting it is no part of a match.
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    std::vector<double> searches, matches, ratios;
    for (auto _ : state) {
        const double search = InFreshProcess([centre] {
            const TrackingImage source = SourceImage();
            const TrackingImage target = TargetImage();
            CNCCTracker tracker;
            Point result;
            tracker.SearchSerial(source, target, BenchParam(centre), OnDiagonal(centre), result, false, 0.8,
                                 false);
            benchmark::DoNotOptimize(result);
        });
        const double match = InFreshProcess([] {
            cv::Point2d peak;
            benchmark::DoNotOptimize(MatchTemplateOnce(&peak) + peak.y);
        });
        state.SetIterationTime(search);
        searches.push_back(search);
        matches.push_back(match);
        ratios.push_back(search / match);
    }
    cv::setNumThreads(previous);
    state.counters["search_ms"] = 1e3 * bench::Median(searches);
    state.counters["opencv_ms"] = 1e3 * bench::Median(matches);
    state.counters["vs_opencv_first_match"] = bench::Median(ratios);
}
BENCHMARK(BM_FirstSearchInAFreshProcess)
    ->ArgNames({"centre", "hundredths"})
    ->Args({512, 0})
    ->Args({400, 37})
    ->Iterations(25)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

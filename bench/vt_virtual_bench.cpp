// The simulated controller over a long run: the cost of one timer tick's query
// must not grow with the samples already delivered.
#include "devices/vt_virtual.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

namespace {

void BM_QueryAfterLongRun(benchmark::State& state)
{
    orbisk::ManualClock clock;
    orbisk::vtVirtual controller(clock);
    std::vector<orbisk::ControllerSample> ring(1000);
    int index = 0;
    int free = 0;
    orbisk::MoveTableEntry entry;
    entry.durationMs = 10000;
    controller.RunMotors(1);
    // Deliver `range(0)` seconds of samples before measuring.
    for (int64_t second = 0; second < state.range(0); second += 10) {
        entry.targetX = (second / 10) % 2 == 0 ? 6000 : 5000;
        controller.WriteMoveTableEntry(entry);
        clock.Advance(10000);
        controller.QuerySamples(ring, index, free, false);
    }
    for (auto _ : state) {
        controller.WriteMoveTableEntry(entry); // 1000 new samples
        clock.Advance(10000);
        controller.QuerySamples(ring, index, free, false);
    }
    state.counters["pending"] = static_cast<double>(controller.PendingSampleCount());
}
BENCHMARK(BM_QueryAfterLongRun)->Arg(10)->Arg(3600)->Arg(36000);

} // namespace

BENCHMARK_MAIN();

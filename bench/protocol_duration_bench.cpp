// The live charts ask for the test's total duration with every point they
// draw: it must not grow with the number of repetitions of a long test.
#include "collections/multi_set_protocol.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orbisk;

void TotalDuration(benchmark::State& state)
{
    MultiSetProtocol protocol;
    for (int s = 0; s < 4; ++s) {
        ProtocolSet set;
        set.repetitions = static_cast<int32_t>(state.range(0));
        set.preloadType[0] = PreloadEvery;
        protocol.InsertSet(s, set);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(protocol.GetTotalDuration());
}
BENCHMARK(TotalDuration)->Arg(10)->Arg(100000)->Arg(10000000);

} // namespace

BENCHMARK_MAIN();

// One tick of a biaxial run on the simulated controller: samples in, moves
// out, rows written and the tick's workers handed their jobs and waited for.
// The workers' cost is paid in every tick, 20 times a second.
#include "collections/collect_veltrane_biaxial.h"
#include "platform/clock.h"
#include "platform/headless_ui_service.h"
#include "testing/simulated_biaxial_run.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace orbisk;

// A run prepared as the control program prepares it, its clocks moved by the ticks.
class TickRun
{
public:
    explicit TickRun(const fs::path& folder)
    {
        test::PlaceSimulatedBiaxialRun(m_Collection, folder, m_DeviceClock, m_Ui);
        m_Collection.m_Protocol.InsertSet(0, ProtocolSet{});
        m_Collection.m_Protocol.m_RepeatAll = 1000;
        m_Collection.Initialize();
        m_Collection.RequestTestStart();
        m_Prepared = m_Collection.Setup() == 1 && m_Collection.PrepareRun() == 1;
    }
    ~TickRun() { m_Collection.FinishRun(); }

    bool Prepared() const { return m_Prepared; }
    bool Tick()
    {
        m_Clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        m_DeviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        return m_Collection.Tick();
    }

private:
    ManualClock m_Clock{1000};
    ManualClock m_DeviceClock{1000};
    HeadlessUiService m_Ui;
    CollectVeltraneBiaxial m_Collection{m_Clock};
    bool m_Prepared = false;
};

void BM_BiaxialTick(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("biaxial_tick_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto run = std::make_unique<TickRun>(folder);
    if (!run->Prepared()) {
        state.SkipWithError("the run could not be prepared");
        return;
    }
    for (auto _ : state) {
        if (!run->Tick()) {
            state.PauseTiming();
            run.reset();
            fs::remove_all(folder);
            run = std::make_unique<TickRun>(folder);
            state.ResumeTiming();
        }
    }
    run.reset();
    fs::remove_all(folder);
}
BENCHMARK(BM_BiaxialTick)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

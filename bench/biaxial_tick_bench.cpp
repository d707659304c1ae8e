// One tick of a biaxial run on the simulated controller: samples in, moves
// out, rows written and the tick's workers handed their jobs and waited for.
// The workers' cost is paid in every tick, 20 times a second. With strain
// control from the images, each tick also hands a tracking step to its worker
// and, as the tests do, waits for it.
#include "collections/collect_veltrane_biaxial.h"
#include "collections/live_window_test.h"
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
    TickRun(const fs::path& folder, bool strainControl)
    {
        test::PlaceSimulatedBiaxialRun(m_Collection, folder, m_DeviceClock, m_Ui);
        if (strainControl) {
            const LiveWindowForTest live = AddLiveWindowForTest(m_Collection);
            m_Camera = live.camera;
            m_Camera->SetClock(m_Clock);
            live.window->ChangeOverlay(
                [](DisplayOverlay& overlay) { overlay.m_ResizeRect.SetEdges(440, 840, 330, 630); });
        }
        m_Collection.m_Protocol.InsertSet(0, ProtocolSet{});
        m_Collection.m_Protocol.m_RepeatAll = 1000;
        m_Collection.Initialize();
        if (strainControl && m_Collection.DetectTrackingPoints() != 1)
            return;
        m_Collection.RequestTestStart();
        m_Prepared = m_Collection.Setup() == 1 && m_Collection.PrepareRun() == 1;
        if (m_Camera)
            m_Camera->StopGrabbing(); // frames are taken as the run's clock moves
    }
    ~TickRun() { m_Collection.FinishRun(); }

    bool Prepared() const { return m_Prepared; }
    bool Tick()
    {
        m_Clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        m_DeviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        if (!m_Camera)
            return m_Collection.Tick();
        m_Camera->GrabToRing();
        const bool running = m_Collection.Tick();
        m_Collection.FinishStrainControlStep();
        return running;
    }

private:
    ManualClock m_Clock{1000};
    ManualClock m_DeviceClock{1000};
    HeadlessUiService m_Ui;
    CollectVeltraneBiaxial m_Collection{m_Clock};
    VirtualCamera* m_Camera = nullptr;
    bool m_Prepared = false;
};

void RunTicks(benchmark::State& state, bool strainControl)
{
    const fs::path folder = fs::temp_directory_path() / ("biaxial_tick_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto run = std::make_unique<TickRun>(folder, strainControl);
    if (!run->Prepared()) {
        state.SkipWithError("the run could not be prepared");
        return;
    }
    for (auto _ : state) {
        if (!run->Tick()) {
            state.PauseTiming();
            run.reset();
            fs::remove_all(folder);
            run = std::make_unique<TickRun>(folder, strainControl);
            state.ResumeTiming();
        }
    }
    run.reset();
    fs::remove_all(folder);
}

void BM_BiaxialTick(benchmark::State& state)
{
    RunTicks(state, false);
}
BENCHMARK(BM_BiaxialTick)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BiaxialTickWithStrainControl(benchmark::State& state)
{
    RunTicks(state, true);
}
BENCHMARK(BM_BiaxialTickWithStrainControl)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

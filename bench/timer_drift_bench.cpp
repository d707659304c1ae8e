// The periodic timer's rate over a minute of 50 ms ticks: the time between the
// first and the last tick against the periods counted, as the relative drift
// ("drift_percent"). The test's own tick period and a light tick.
#include "collections/multimedia_timer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace orbisk;
using Clock = std::chrono::steady_clock;

class Stamping final : public CMultimediaTimerCallback
{
public:
    explicit Stamping(int ticks) : m_Ticks(ticks) {}
    bool OnTick() override
    {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Count == 0)
            m_First = now;
        m_Last = now;
        if (++m_Count < m_Ticks)
            return true;
        m_Done.notify_all();
        return false;
    }
    // Seconds between the first and the last tick, once all have come.
    double Wait()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Done.wait(lock, [&] { return m_Count >= m_Ticks; });
        return std::chrono::duration<double>(m_Last - m_First).count();
    }

private:
    const int m_Ticks;
    int m_Count = 0;
    Clock::time_point m_First, m_Last;
    std::mutex m_Lock;
    std::condition_variable m_Done;
};

void BM_TimerDrift(benchmark::State& state)
{
    const int periodMs = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    const int ticks = seconds * 1000 / periodMs + 1;
    double drift = 0;
    int64_t missed = 0;
    for (auto _ : state) {
        Stamping callback(ticks);
        CMultimediaTimer timer(&callback);
        int error = 0;
        if (!timer.Start(static_cast<uint32_t>(periodMs), error, 1)) {
            state.SkipWithError("the timer did not start");
            return;
        }
        const double span = callback.Wait();
        timer.Stop();
        missed = timer.GetMissedPeriods();
        const double expected = (ticks - 1 + static_cast<double>(missed)) * periodMs / 1000.0;
        drift = (span - expected) / expected;
    }
    state.counters["drift_percent"] = drift * 100;
    state.counters["missed_periods"] = static_cast<double>(missed);
}
BENCHMARK(BM_TimerDrift)->Args({50, 60})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

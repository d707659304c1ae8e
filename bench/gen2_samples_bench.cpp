// How fast second-generation sample records are parsed, and whether draining
// the controller's queue on the run's tick keeps up at every sample rate over
// ten minutes of emulated production.
#include "collections/collect_veltrane_biaxial.h"
#include "devices/gen2/vt_gen2.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace orbisk;

constexpr size_t kRecordSize = 32;

std::vector<uint8_t> Records(size_t count)
{
    std::vector<uint8_t> bytes(count * kRecordSize, 0);
    for (size_t r = 0; r < count; ++r) {
        uint8_t* record = bytes.data() + r * kRecordSize;
        record[0] = static_cast<uint8_t>(r);
        record[4] = 0x10;
        record[12] = 0x07;
        record[24] = '4';
        record[26] = static_cast<uint8_t>(r);
    }
    return bytes;
}

void BM_ParseRecords(benchmark::State& state)
{
    const size_t perReply = 1024 / kRecordSize - 1;
    const std::vector<uint8_t> reply = Records(perReply);
    Gen2SampleLayout layout;
    layout.recordSize = kRecordSize;
    layout.axisCount = 2;
    layout.temperature = true;
    for (size_t i = 0; i < 2; ++i)
        layout.axes[i] = {Gen2AxisConversion::Load::Cell,      3.0,    265.0,
                          Gen2AxisConversion::Position::Motor, 365000, 2.5};
    std::vector<ControllerSample> ring(4000);
    int index = 0;
    Gen2SampleParser parser;
    size_t records = 0;
    for (auto _ : state) {
        records += parser.Parse(reply.data(), reply.size(), layout, ring, index);
        benchmark::DoNotOptimize(ring[static_cast<size_t>(index)]);
    }
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseRecords);

// Ten minutes of a run at each sample rate the controller offers, drained on
// the run's own tick (50 ms). The emulator runs `timeScale` emulated
// milliseconds per real one and the ticks shrink by the same factor, so the
// link carries a real run's load compressed in time. Keeping up means the
// backlog stays within a few ticks' records and ends near zero.
void BM_DrainTenMinutes(benchmark::State& state)
{
    const int rateCode = static_cast<int>(state.range(0));
    const double timeScale = static_cast<double>(state.range(1));
    for (auto _ : state) {
        auto model = std::make_unique<emulators::Gen2Model>();
        emulators::Gen2Model* machine = model.get();
        machine->State().config[8] = rateCode;
        machine->State().machine.timeScale = timeScale;
        emulators::Emulator emulator(std::move(model));
        if (!emulator.Start()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        vtGen2 controller;
        controller.SetByteTimeoutMs(1000);
        controller.SetPortName(emulator.PortPath());
        if (controller.Connect() != 1) {
            state.SkipWithError("connect failed");
            return;
        }
        controller.RestartSampling();
        controller.SetRunLink(true);
        std::vector<ControllerSample> ring(kSampleRingSize);
        int index = 0;
        int unused = 0;
        size_t maxBacklog = 0;
        size_t drained = 0;
        const auto tick =
            std::chrono::duration<double, std::milli>(CollectVeltraneBiaxial::kTimerPeriodMs / timeScale);
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(600.0 / timeScale);
        auto next = start;
        while (next < end) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(tick);
            std::this_thread::sleep_until(next);
            const int before = index;
            if (controller.QuerySamples(ring, index, unused, false) == 0)
                drained += static_cast<size_t>((index - before + static_cast<int>(ring.size())) %
                                               static_cast<int>(ring.size()));
            auto lock = emulator.LockModel();
            maxBacklog = std::max(maxBacklog, machine->State().machine.Pending());
        }
        size_t backlog = 0;
        {
            auto lock = emulator.LockModel();
            backlog = machine->State().machine.Pending();
        }
        controller.Disconnect();
        state.counters["rate_hz"] = controller.GetSampleRate();
        state.counters["records_drained"] = static_cast<double>(drained);
        state.counters["max_backlog"] = static_cast<double>(maxBacklog);
        state.counters["final_backlog"] = static_cast<double>(backlog);
    }
}
// Rate codes 0 (100 Hz) to 4 (2000 Hz), ten emulated minutes in one real.
BENCHMARK(BM_DrainTenMinutes)->ArgsProduct({{0, 1, 2, 3, 4}, {10}})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

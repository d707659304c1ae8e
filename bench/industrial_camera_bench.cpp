// Industrial camera on Aravis' simulated GenICam camera, full 2048 x 2048 grey
// frames: what one grab into the ring costs (taking the newest frame and
// copying it), and how many frames per second the stream sustains through the
// held-frame pool at the camera's highest rate.
#include "cameras/industrial/dmk_models.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace orbisk;

// Aravis' device list, keeping the opened device in reach for its frame numbers.
class Watched final : public IndustrialDeviceLibrary
{
public:
    Watched()
    {
        EnableFakeIndustrialCamera();
        m_Aravis = AravisDeviceLibrary();
    }
    std::vector<IndustrialDeviceInfo> ListDevices() override { return m_Aravis->ListDevices(); }
    std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo& device) override
    {
        auto opened = m_Aravis->Open(device);
        m_Device = opened.get();
        return opened;
    }
    uint64_t NewestFrame()
    {
        uint64_t number = 0;
        m_Device->VisitFrames([&](const std::deque<HeldFrame>& frames) {
            if (!frames.empty())
                number = frames.back().frameNumber;
        });
        return number;
    }
    IndustrialDevice* m_Device = nullptr;

private:
    std::shared_ptr<IndustrialDeviceLibrary> m_Aravis;
};

struct Streaming
{
    Streaming() : library(std::make_shared<Watched>()), camera(library)
    {
        ok = camera.Open() == 1 && camera.Initialize() == 1;
        camera.CreateImage(image, 0);
        while (ok && library->NewestFrame() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::shared_ptr<Watched> library;
    DMK33UXCamera camera;
    std::unique_ptr<Image> image;
    bool ok = false;
};

void GrabAndCopy(benchmark::State& state)
{
    Streaming s;
    if (!s.ok) {
        state.SkipWithError("the simulated camera did not stream");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(s.camera.Capture(*s.image));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.image->ByteSize()));
    state.SetLabel(std::to_string(s.image->m_Width) + "x" + std::to_string(s.image->m_Height));
}
BENCHMARK(GrabAndCopy)->Unit(benchmark::kMillisecond);

void SustainedFrames(benchmark::State& state)
{
    Streaming s;
    if (!s.ok) {
        state.SkipWithError("the simulated camera did not stream");
        return;
    }
    uint64_t last = s.library->NewestFrame();
    for (auto _ : state) {
        uint64_t newest = last;
        while ((newest = s.library->NewestFrame()) == last)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        last = newest;
        benchmark::DoNotOptimize(s.camera.Capture(*s.image));
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["device max fps"] = s.camera.GetFrameRate();
}
BENCHMARK(SustainedFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

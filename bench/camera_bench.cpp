// Simulated camera: one frame must be made well within its 67 ms grab period;
// the nearest-stamp lookup runs once per image a test takes.
#include "cameras/virtual_camera.h"

#include "platform/clock.h"

#include <benchmark/benchmark.h>

namespace {

class FixedSize final : public orbisk::SpecimenSizeSource
{
public:
    FixedSize(double x, double y) : m_X(x), m_Y(y) {}
    bool GetSpecimenSizeUm(double& sizeX, double& sizeY) const override
    {
        sizeX = m_X;
        sizeY = m_Y;
        return true;
    }

private:
    double m_X;
    double m_Y;
};

// Times Capture alone: the frame is created once before the loop and reused by each iteration.
void FrameSynthesis(benchmark::State& state)
{
    // A specimen of the given width in pixels, square.
    const double sizeUm = static_cast<double>(state.range(0)) * orbisk::VirtualCamera::kUmPerPixel;
    // Declared before the camera, which is given its address, so that it is destroyed after it.
    FixedSize size(sizeUm, sizeUm);
    orbisk::VirtualCamera camera;
    camera.SetSpecimenSource(&size);
    camera.Open();
    std::unique_ptr<orbisk::Image> frame;
    camera.CreateImage(frame, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(camera.Capture(*frame));
    state.SetLabel(camera.HasTexture() ? "texture" : "no texture");
}
BENCHMARK(FrameSynthesis)->Arg(640)->Arg(1333)->Arg(2000)->Unit(benchmark::kMillisecond);

// Fills the ring with frames taken one period apart on a manual clock, then times lookups spread
// over that span.
void RingLookup(benchmark::State& state)
{
    orbisk::ManualClock clock(1000);
    orbisk::VirtualCamera camera;
    camera.SetClock(clock);
    camera.AllocateRing(orbisk::VirtualCamera::kRingImages);
    for (int i = 0; i < orbisk::VirtualCamera::kRingImages; ++i) {
        camera.GrabToRing();
        clock.Advance(orbisk::VirtualCamera::kPeriodMs);
    }
    std::shared_ptr<const orbisk::Image> frame;
    int64_t stamp = 0;
    int64_t time = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(camera.GetBufferedImage(time, frame, stamp));
        // Keeps the time from 1000 up to just below 1000 plus the ring's span. The old time still
        // includes its 1000, so each lookup moves 1037 ms on before wrapping: with a span of 5000
        // ms, 1000 gives 2037, then 3074.
        time = 1000 + (time + 37) % (orbisk::VirtualCamera::kRingImages * orbisk::VirtualCamera::kPeriodMs);
    }
}
BENCHMARK(RingLookup);

} // namespace

BENCHMARK_MAIN();

// One sample of the micro-compression loop on the simulated piezo rig with a
// second contact sensor on the shear (X) axis: the two sensors read at the
// same time, as each step of the loop reads them, 15 times a second.
#include "collections/collect_veltrane_tamplor.h"
#include "devices/accessories/keyence_gt.h"
#include "emulators/accessories/keyence_model.h"
#include "emulators/micro/micro_rig_bench.h"
#include "platform/headless_ui_service.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace orbisk;

void BM_MicroSampleBaseReadings(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("micro_sample_bench_" + std::to_string(::getpid()));
    emulators::MicroRigModel rig;
    emulators::MicroRigBench bench(rig, emulators::MicroRigKind::Piezo, folder / "flash");
    emulators::Emulator xSensor(std::make_unique<emulators::KeyenceModel>());
    if (!bench.Start() || !xSensor.Start()) {
        state.SkipWithError("the rig's emulators could not be started");
        return;
    }
    HeadlessUiService ui;
    CollectVeltraneTamplor collection;
    collection.SetUiService(&ui);
    bench.AddDevices(collection);
    auto sensor = std::make_unique<KeyenceGT>();
    std::istringstream settings(xSensor.PortPath() + " Axis 2");
    std::string token;
    sensor->ReadSettings(settings, 99, token);
    collection.m_Devices.emplace(99, std::move(sensor));
    emulators::AddRigCamera(collection, rig);
    collection.DetectHardwareKind();
    if (collection.Initialize() != 1 || !collection.XSensor() || !collection.ZSensor()) {
        state.SkipWithError("the rig could not be initialised with both sensors");
        return;
    }
    for (auto _ : state)
        collection.ReadBaseDisplacements();
    collection.Finish();
    fs::remove_all(folder);
}
BENCHMARK(BM_MicroSampleBaseReadings)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

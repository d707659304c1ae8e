#pragma once

// The micro-compression collection with the simulated rig's camera and its
// live window; each test adds the rig's devices.
#include "collections/collect_veltrane_tamplor.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "emulators/accessories/keyence_model.h"
#include "emulators/accessories/piezo_model.h"
#include "emulators/accessories/tc200_model.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/micro_tester_model.h"
#include "emulators/micro/micro_rig_bench.h"
#include "emulators/micro/micro_rig_camera.h"
#include "emulators/micro/micro_rig_model.h"
#include "emulators/radds/radds_model.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"

#include "testing/machine_codes_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orbisk {

using emulators::AddRigCamera;
using emulators::KeyenceModel;
using emulators::MicroRigBench;
using emulators::MicroRigCamera;
using emulators::MicroRigKind;
using emulators::MicroRigModel;
using emulators::MicroTesterModel;
using emulators::PiezoModel;
using emulators::RaddsModel;
using emulators::Tc200Model;

// A rig device by the name the fault tables give it ("tester", "stage",
// "piezo", else the contact sensor): its emulator and its driver's type.
inline emulators::Emulator* RigEmulatorOf(const MicroRigBench& bench, const std::string& device)
{
    return device == "tester"  ? bench.tester
           : device == "stage" ? bench.stage
           : device == "piezo" ? bench.piezo
                               : bench.sensor;
}
inline std::string RigDeviceType(const std::string& device)
{
    return device == "tester"  ? "Nubrenta"
           : device == "stage" ? "RaddsController"
           : device == "piezo" ? "PiezoXYZ"
                               : "KeyenceGT";
}

// A collection with the rig's camera and its live window; devices are added by each test.
class MicroRigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageLog::SetConsole(&m_Console);
        collection.SetUiService(&ui);
        collection.m_Parameters.m_BeamWidth = 100;
        collection.m_Parameters.m_BeamThickness = 50;
        collection.m_Parameters.m_BeamLength = 1000;
        collection.m_Parameters.m_BeamModulus = 200;
        AddRigCamera(collection, rig);
    }
    void TearDown() override
    {
        collection.Finish();
        MessageLog::SetConsole(nullptr);
    }
    // Starts the rig's emulators, adds its devices and initializes the
    // collection on them; the hardware kind and sub-kind are checked unless -1.
    void StartRig(MicroRigBench& bench, int32_t kind, int32_t subKind)
    {
        ASSERT_TRUE(bench.Start());
        bench.AddDevices(collection);
        collection.DetectHardwareKind();
        if (kind != -1) {
            ASSERT_EQ(collection.GetHardwareKind(), kind);
        }
        if (subKind != -1) {
            ASSERT_EQ(collection.GetHardwareSubKind(), subKind);
        }
        ASSERT_EQ(collection.Initialize(), 1);
    }
    void AddDevice(std::unique_ptr<Device> device, int32_t id, const std::string& port)
    {
        device->SetId(id);
        device->SetPortName(port);
        collection.m_Devices.emplace(id, std::move(device));
    }
    std::unique_ptr<Image> Frame()
    {
        std::unique_ptr<Image> image;
        collection.FirstCamera()->CreateImage(image, 0);
        collection.FirstCamera()->Capture(*image);
        return image;
    }

    // The process clock, moved on by `step` at every look when a test asks.
    struct SteppingClock final : Clock
    {
        int64_t NowMs() const override { return SteadyClock::Instance().NowMs() + (offset += step.load()); }
        std::atomic<int64_t> step{0};
        mutable std::atomic<int64_t> offset{0};
    };

    test::MachineCodesGuard machineCodes;
    std::ostringstream m_Console;
    HeadlessUiService ui;
    MicroRigModel rig;
    SteppingClock clock;
    CollectVeltraneTamplor collection{clock};
};

class MicroTesterRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        StartRig(bench, 0, 1);
    }
    MicroTesterModel& Tester() { return static_cast<MicroTesterModel&>(emulator.Model()); }
    CNubrenta& Controller() { return dynamic_cast<CNubrenta&>(*collection.MotionDevice()); }
    bool ZMotorMoving()
    {
        auto lock = emulator.LockModel();
        return Tester().motors[kZMotor].umPerSecond != 0.0;
    }
    bool BaseMoving()
    {
        auto lock = emulator.LockModel();
        for (const auto& motor : Tester().motors)
            if (motor.umPerSecond != 0.0)
                return true;
        return false;
    }

    // Axis code 3 of the tester's first layout.
    static constexpr int kZMotor = 5;
    MicroRigBench bench{rig, MicroRigKind::Tester, {}};
    emulators::Emulator& emulator = *bench.tester;
};

// The piezo-only rig with a contact sensor on the base.
class PiezoSensorRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        StartRig(bench, -1, -1);
        ASSERT_NE(collection.ZSensor(), nullptr);
    }
    PiezoModel& Piezo() { return static_cast<PiezoModel&>(piezoEmulator.Model()); }
    PiezoXYZ& Controller() { return dynamic_cast<PiezoXYZ&>(*collection.MotionDevice()); }
    // A relative move has ended by the time the driver returns from it: only a jog runs on.
    bool BaseMoving()
    {
        auto lock = piezoEmulator.LockModel();
        return Piezo().State().jogSpeed != 0;
    }
    // The sensor reads `mm` more wherever the base stands.
    void OffsetSensor(double mm)
    {
        auto lock = sensorEmulator.LockModel();
        static_cast<KeyenceModel&>(sensorEmulator.Model()).State().source = [this, mm] {
            return rig.SensorMm() + mm;
        };
    }

    MicroRigBench bench{rig, MicroRigKind::Piezo, {}};
    emulators::Emulator& piezoEmulator = *bench.piezo;
    emulators::Emulator& sensorEmulator = *bench.sensor;
};

// The stage rig: the stage controller moves the base and tells its position.
class StageRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        StartRig(bench, -1, 1);
    }
    CRaddsController& Stage() { return dynamic_cast<CRaddsController&>(*collection.MotionDevice()); }
    bool BaseMoving()
    {
        auto lock = stageEmulator.LockModel();
        for (const auto& axis : static_cast<RaddsModel&>(stageEmulator.Model()).Get().axes)
            if (axis.Moving())
                return true;
        return false;
    }

    MicroRigBench bench{rig, MicroRigKind::Stage,
                        std::filesystem::temp_directory_path() /
                            ("micro_stage_only_" + std::to_string(::getpid()))};
    emulators::Emulator& stageEmulator = *bench.stage;
};

// The stage rig with a piezo on the base: axes 1 to 3 go to the piezo
// controller, axes 4 to 6 to the stage controller; a contact sensor reads
// the base.
class StagePiezoRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        StartRig(bench, 1, 2);
    }
    template <class F> auto Board(F look)
    {
        auto lock = stageEmulator.LockModel();
        return look(static_cast<RaddsModel&>(stageEmulator.Model()).Get());
    }
    std::vector<std::string> PiezoCommands()
    {
        auto lock = piezoEmulator.LockModel();
        return static_cast<PiezoModel&>(piezoEmulator.Model()).State().commands;
    }
    bool BaseMoving()
    {
        if (Board([](RaddsModel::State& s) {
                return std::any_of(s.axes.begin(), s.axes.end(), [](const auto& a) { return a.Moving(); });
            }))
            return true;
        auto lock = piezoEmulator.LockModel();
        return static_cast<PiezoModel&>(piezoEmulator.Model()).State().jogSpeed != 0;
    }
    // The sensor reads `mm` more wherever the base stands.
    void OffsetSensor(double mm)
    {
        auto lock = sensorEmulator.LockModel();
        static_cast<KeyenceModel&>(sensorEmulator.Model()).State().source = [this, mm] {
            return rig.SensorMm() + mm;
        };
    }

    MicroRigBench bench{rig, MicroRigKind::StagePiezo,
                        std::filesystem::temp_directory_path() /
                            ("micro_stage_" + std::to_string(::getpid()))};
    emulators::Emulator& stageEmulator = *bench.stage;
    emulators::Emulator& piezoEmulator = *bench.piezo;
    emulators::Emulator& sensorEmulator = *bench.sensor;
};

} // namespace orbisk

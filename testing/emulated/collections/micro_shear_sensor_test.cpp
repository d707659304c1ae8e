// The piezo rig with a second contact sensor, on the shear (X) axis: each
// sample of the run reads both sensors at once, each from its own zero.
#include "devices/accessories/keyence_gt.h"
#include "emulators/accessories/keyence_model.h"
#include "emulators/core/emulator.h"
#include "testing/emulated/micro_rig_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace orbisk {
namespace {

class ShearSensorRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        ASSERT_TRUE(xSensorEmulator.Start());
        auto sensor = std::make_unique<KeyenceGT>();
        std::istringstream settings(xSensorEmulator.PortPath() + " Axis 2");
        std::string token;
        sensor->ReadSettings(settings, kXSensorId, token);
        collection.m_Devices.emplace(kXSensorId, std::move(sensor));
        StartRig(bench, -1, -1);
        ASSERT_NE(collection.XSensor(), nullptr);
        ASSERT_NE(collection.ZSensor(), nullptr);
    }
    void ShearSensorReads(double mm)
    {
        auto lock = xSensorEmulator.LockModel();
        static_cast<KeyenceModel&>(xSensorEmulator.Model()).State().source = [mm] { return mm; };
    }

    static constexpr int32_t kXSensorId = 9;
    MicroRigBench bench{rig, MicroRigKind::Piezo, {}};
    emulators::Emulator xSensorEmulator{std::make_unique<KeyenceModel>()};
};

TEST_F(ShearSensorRigTest, EachSampleReadsBothSensorsFromTheirZerosXOnAWorkerKeptForTheRun)
{
    int started = 0;
    collection.SetThreadStarter([&started](std::function<void()> work) {
        ++started;
        return std::thread(std::move(work));
    });
    ShearSensorReads(1.0);
    collection.CaptureSensorZeros();
    for (const double mm : {1.25, 0.5, 1.0, 2.0}) {
        ShearSensorReads(mm);
        collection.ReadBaseDisplacements();
        EXPECT_NEAR(collection.m_XBase, (mm - 1.0) * 1000.0, 0.01) << mm;
        // The base stands where it stood at the zero.
        EXPECT_NEAR(collection.m_ZBase, 0.0, 0.01) << mm;
    }
    EXPECT_EQ(started, 1);
}

} // namespace
} // namespace orbisk

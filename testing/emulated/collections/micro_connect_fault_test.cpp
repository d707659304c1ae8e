// Each simulated rig whose device's link fails while the rig connects (it
// falls silent, answers late, or drops after its first reply): the rig
// is not initialised, and the reason names the device, its port and the
// fault; nothing was asked of the operator on the broken link, and the
// attempt ended within one reply wait of the device.
#include "testing/emulated/micro_rig_fixture.h"

#include "devices/vt_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace orbisk {
namespace {

using emulators::EmulatorFault;

struct ConnectFaultCase
{
    MicroRigKind rig;
    const char* device; // "tester", "stage", "piezo" or "sensor"
    EmulatorFault fault;
    int replyDelayMs = 0; // a slow but correct device: every reply this late
};

const char* FaultWord(EmulatorFault fault)
{
    switch (fault) {
    case EmulatorFault::DropLink:
        return "Drop";
    case EmulatorFault::Silence:
        return "Silence";
    case EmulatorFault::Stall:
        return "Stall";
    case EmulatorFault::Garbled:
        return "Garbage";
    case EmulatorFault::Short:
        return "Short";
    case EmulatorFault::None:
        break;
    }
    return "None";
}

std::string ConnectFaultCaseName(const ::testing::TestParamInfo<ConnectFaultCase>& info)
{
    static const char* const kRigs[] = {"Tester", "Stage", "StagePiezo", "Piezo"};
    return std::string(kRigs[static_cast<int>(info.param.rig)]) + info.param.device +
           (info.param.replyDelayMs > 0 ? "Slow" : FaultWord(info.param.fault));
}

class MicroConnectFaultTest : public MicroRigTest, public ::testing::WithParamInterface<ConnectFaultCase>
{
protected:
    void SetUp() override
    {
        // Short waits for each reply byte keep a silent controller's cases brief.
        vtController::SetDefaultByteTimeoutMs(kTesterByteWaitMs);
        MicroRigTest::SetUp();
    }
    void TearDown() override
    {
        MicroRigTest::TearDown();
        vtController::SetDefaultByteTimeoutMs(0);
    }
    static const char* FaultText(const ConnectFaultCase& c)
    {
        if (c.replyDelayMs > 0)
            return SerialFaultText(SerialFault::Slow);
        switch (c.fault) {
        case EmulatorFault::DropLink:
            return SerialFaultText(SerialFault::Dropped);
        case EmulatorFault::Garbled:
        case EmulatorFault::Short:
            return SerialFaultText(SerialFault::Garbled);
        default:
            return SerialFaultText(SerialFault::Silent);
        }
    }

    // The seconds of reply waits in which a device's connect tells a dead
    // or slow link: a wait of its, and a late reply listened for until 2 s
    // after it was asked (the sensor's at each of its two rates).
    static double ConnectWaitsOf(const std::string& device) { return device == "sensor" ? 4.0 : 2.0; }

    static constexpr int kTesterByteWaitMs = 300;
    MicroRigBench bench{rig, GetParam().rig,
                        std::filesystem::temp_directory_path() /
                            ("micro_connect_fault_" + std::to_string(::getpid()))};
};

TEST_P(MicroConnectFaultTest, EndsTheConnectWithTheDeviceAndItsFault)
{
    const ConnectFaultCase& c = GetParam();
    ASSERT_TRUE(bench.Start());
    emulators::Emulator* emulator = RigEmulatorOf(bench, c.device);
    ASSERT_NE(emulator, nullptr);
    if (c.fault == EmulatorFault::DropLink)
        emulator->PlanFault({EmulatorFault::DropLink, 1, -1});
    else
        emulator->InjectFault(c.fault, -1);
    emulator->SetReplyDelayMs(c.replyDelayMs);
    bench.AddDevices(collection);
    collection.DetectHardwareKind();
    // Timed on the failing device's own clock, on which the driver waits for
    // its replies: a busy computer's delay of its thread is no wait of the connect.
    const int64_t started = emulator->RunTimeMs();
    const auto wallStarted = std::chrono::steady_clock::now();
    EXPECT_EQ(collection.Initialize(), -1);
    const double seconds = static_cast<double>(emulator->RunTimeMs() - started) / 1000.0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStarted).count();
    // The collection's own pause, then one reply wait of the failing device
    // with its late reply listened for, and no more: a device that fell
    // silent or answered late is not asked again. The last second is the
    // healthy devices' exchanges.
    const double bound = 0.5 + ConnectWaitsOf(c.device) + 1.0;
    std::cout << "The connect ended after " << seconds << " s of the device's own time (" << wall
              << " s by the wall clock)\n";
    EXPECT_LT(seconds, bound) << "the connect ended after " << seconds << " s of the device's own time";
    EXPECT_EQ(collection.GetStopReason(), "Serial Communication: " + RigDeviceType(c.device) + " on " +
                                              emulator->PortPath() + ": " + FaultText(c));
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndLinkFault);
    EXPECT_EQ(m_Console.str().find("System Ready!"), std::string::npos);
}

std::vector<ConnectFaultCase> MicroConnectFaultCases()
{
    const std::vector<std::pair<MicroRigKind, const char*>> devices{
        {MicroRigKind::Tester, "tester"},     {MicroRigKind::Stage, "stage"},
        {MicroRigKind::StagePiezo, "stage"},  {MicroRigKind::StagePiezo, "piezo"},
        {MicroRigKind::StagePiezo, "sensor"}, {MicroRigKind::Piezo, "piezo"},
        {MicroRigKind::Piezo, "sensor"},
    };
    std::vector<ConnectFaultCase> cases;
    for (const auto& [kind, device] : devices) {
        for (const EmulatorFault fault : {EmulatorFault::DropLink, EmulatorFault::Silence,
                                          EmulatorFault::Stall, EmulatorFault::Garbled, EmulatorFault::Short})
            cases.push_back({kind, device, fault});
        // Every reply a second late: refused as slow, not as silent.
        cases.push_back({kind, device, EmulatorFault::None, 1000});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rigs, MicroConnectFaultTest, ::testing::ValuesIn(MicroConnectFaultCases()),
                         ConnectFaultCaseName);

// A rig device's port that another holds (its lock taken, as a second
// program's link takes it): the rig is not initialised, and the reason says
// whose port it is and that it is in use.
class MicroPortHeldTest : public MicroRigTest, public ::testing::WithParamInterface<const char*>
{
protected:
    MicroRigBench bench{
        rig, std::string(GetParam()) == "tester" ? MicroRigKind::Tester : MicroRigKind::StagePiezo,
        std::filesystem::temp_directory_path() / ("micro_port_held_" + std::to_string(::getpid()))};
};

TEST_P(MicroPortHeldTest, IsToldWithTheDeviceAndItsPort)
{
    ASSERT_TRUE(bench.Start());
    emulators::Emulator* emulator = RigEmulatorOf(bench, GetParam());
    ASSERT_NE(emulator, nullptr);
    Serial holder;
    ASSERT_EQ(holder.Open(emulator->PortPath(), SerialSettings{}), SERIAL_OK);
    bench.AddDevices(collection);
    collection.DetectHardwareKind();
    EXPECT_EQ(collection.Initialize(), -1);
    const std::string type = RigDeviceType(GetParam());
    EXPECT_EQ(collection.GetStopReason(), "Serial Communication: " + type + " on " + emulator->PortPath() +
                                              ": the port is in use by another program");
    EXPECT_EQ(m_Console.str().find("System Ready!"), std::string::npos);
    holder.CloseSerialPort();
}

INSTANTIATE_TEST_SUITE_P(Devices, MicroPortHeldTest, ::testing::Values("tester", "stage", "piezo", "sensor"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace orbisk

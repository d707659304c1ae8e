// A micro-compression run on each simulated rig whose devices' links drop,
// fall silent or carry garbage in the middle of a long hold: the run ends
// promptly with the device and the fault as its reason, a failure end code
// and whole rows, and the rig stands still.
#include "testing/emulated/micro_run_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using SteadyTime = std::chrono::steady_clock;

struct RigFaultCase
{
    const char* device; // "tester", "stage", "piezo" or "sensor"
    EmulatorFault fault;
};

std::string FaultText(EmulatorFault fault)
{
    return fault == EmulatorFault::DropLink  ? "the link was lost"
           : fault == EmulatorFault::Silence ? "no answer (the link fell silent)"
                                             : "unreadable replies";
}

std::string RigFaultCaseName(const ::testing::TestParamInfo<RigFaultCase>& info)
{
    const char* fault = info.param.fault == EmulatorFault::DropLink  ? "Drop"
                        : info.param.fault == EmulatorFault::Silence ? "Silence"
                                                                     : "Garbage";
    return std::string(info.param.device) + fault;
}

template <class Rig>
class MicroLinkFaultTest : public MicroRunTest<Rig>, public ::testing::WithParamInterface<RigFaultCase>
{
protected:
    // A press to 20 um and a hold of half a minute; the device's link fails
    // a little into the hold.
    void RunIntoTheFault()
    {
        const RigFaultCase& c = GetParam();
        emulators::Emulator* emulator = RigEmulatorOf(this->bench, c.device);
        ASSERT_NE(emulator, nullptr);
        ProtocolSet press;
        press.name = "Press";
        press.function[2] = FunctionRamp;
        press.units[2] = kUnitMicrometre;
        press.magnitude[2] = 20.0;
        press.stretchDuration = 1.0;
        press.holdTime = 30.0;
        press.dataFrequencyIndex = kData5Hz;
        press.tolerance = 1.0;
        CollectVeltraneTamplor& collection = this->collection;
        collection.m_Protocol.InsertSet(0, press);
        SteadyTime::time_point faulted{};
        int64_t faultedOwn = 0;
        std::thread injector([&] {
            // The hold of the first set ("phase repetition set").
            if (this->WaitForPhase("2 0 0"))
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            faulted = SteadyTime::now();
            faultedOwn = emulator->RunTimeMs();
            if (c.fault == EmulatorFault::DropLink)
                emulator->DropLink();
            else
                emulator->InjectFault(c.fault, -1);
        });
        EXPECT_EQ(this->RunTest(), -1);
        const SteadyTime::time_point ended = SteadyTime::now();
        const int64_t endedOwn = emulator->RunTimeMs();
        injector.join();
        const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(ended - faulted).count();
        const int64_t ms = endedOwn - faultedOwn;
        std::cout << RigFaultCaseName({c, 0}) << ": the run ended " << ms
                  << " ms of the device's own time after the fault (" << wall << " ms by the wall clock)\n";
        // Within two seconds of the fault, as the operator is promised; far
        // from the hold's 30 s. Timed on the device's own clock, on which the
        // driver waits for its replies: a busy computer's delay of its thread
        // is not the device's.
        EXPECT_LE(ms, 2000) << "the run ended " << ms << " ms of the device's own time after the fault";

        EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndLinkFault);
        EXPECT_EQ(collection.GetStopReason(), "Serial Communication: " + RigDeviceType(c.device) + " on " +
                                                  emulator->PortPath() + ": " + FaultText(c.fault));
        EXPECT_NE(this->m_Console.str().find("ERROR - Serial Communication: " + RigDeviceType(c.device)),
                  std::string::npos);
        EXPECT_TRUE(collection.GetAccessoryFaults().empty());
        ExpectWholeRows(this->testFolder / "Spec1Data.csv");
        EXPECT_GT(this->Rows().size(), 5u);
        // Where the link still takes it the motion was stopped (a dropped
        // link takes nothing); a relative move of the piezo ends by itself.
        if (c.fault == EmulatorFault::DropLink)
            return;
        for (int i = 0; i < 1000 && this->BaseMoving(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(this->BaseMoving());
    }

    // The link drops after the set-up, before the run's first step: the
    // driver finds it lost as the run starts, and the run must not take a
    // refused command for one carried out.
    void DropBeforeTheRun()
    {
        const RigFaultCase& c = GetParam();
        emulators::Emulator* emulator = RigEmulatorOf(this->bench, c.device);
        ASSERT_NE(emulator, nullptr);
        this->TwoSets(FunctionRamp, kData5Hz);
        CollectVeltraneTamplor& collection = this->collection;
        collection.ManualRequest().word = MicroManualRequest::kEndManualControl;
        ASSERT_EQ(collection.Setup(), 1);
        collection.Start();
        emulator->DropLink();
        for (int i = 0; i < 1000 && !emulator->LinkDropped(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(emulator->LinkDropped());
        bool go = true;
        EXPECT_EQ(collection.Run(&go), -1);
        collection.Finish();
        EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndLinkFault);
        EXPECT_EQ(collection.GetStopReason(), "Serial Communication: " + RigDeviceType(c.device) + " on " +
                                                  emulator->PortPath() + ": " +
                                                  FaultText(EmulatorFault::DropLink));
    }
};

template <class... Devices> auto RigFaultCases(Devices... devices)
{
    std::vector<RigFaultCase> cases;
    for (const char* device : {devices...})
        for (const EmulatorFault fault :
             {EmulatorFault::DropLink, EmulatorFault::Silence, EmulatorFault::Garbled})
            cases.push_back({device, fault});
    return ::testing::ValuesIn(cases);
}

using TesterLinkFaultTest = MicroLinkFaultTest<MicroTesterRigTest>;
TEST_P(TesterLinkFaultTest, EndsTheRun)
{
    RunIntoTheFault();
}
TEST_P(TesterLinkFaultTest, BeforeTheRunEndsIt)
{
    if (GetParam().fault == EmulatorFault::DropLink)
        DropBeforeTheRun();
}
INSTANTIATE_TEST_SUITE_P(Tester, TesterLinkFaultTest, RigFaultCases("tester"), RigFaultCaseName);

using StageLinkFaultTest = MicroLinkFaultTest<StageRigTest>;
TEST_P(StageLinkFaultTest, EndsTheRun)
{
    RunIntoTheFault();
}
TEST_P(StageLinkFaultTest, BeforeTheRunEndsIt)
{
    if (GetParam().fault == EmulatorFault::DropLink)
        DropBeforeTheRun();
}
INSTANTIATE_TEST_SUITE_P(Stage, StageLinkFaultTest, RigFaultCases("stage"), RigFaultCaseName);

using StagePiezoLinkFaultTest = MicroLinkFaultTest<StagePiezoRigTest>;
TEST_P(StagePiezoLinkFaultTest, EndsTheRun)
{
    RunIntoTheFault();
}
TEST_P(StagePiezoLinkFaultTest, BeforeTheRunEndsIt)
{
    if (GetParam().fault == EmulatorFault::DropLink)
        DropBeforeTheRun();
}
INSTANTIATE_TEST_SUITE_P(StagePiezo, StagePiezoLinkFaultTest, RigFaultCases("stage", "piezo", "sensor"),
                         RigFaultCaseName);

using PiezoLinkFaultTest = MicroLinkFaultTest<PiezoSensorRigTest>;
TEST_P(PiezoLinkFaultTest, EndsTheRun)
{
    RunIntoTheFault();
}
TEST_P(PiezoLinkFaultTest, BeforeTheRunEndsIt)
{
    if (GetParam().fault == EmulatorFault::DropLink)
        DropBeforeTheRun();
}
INSTANTIATE_TEST_SUITE_P(Piezo, PiezoLinkFaultTest, RigFaultCases("piezo", "sensor"), RigFaultCaseName);

} // namespace
} // namespace orbisk

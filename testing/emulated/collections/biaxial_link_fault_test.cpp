// A biaxial run on each controller with a serial link, whose link drops,
// falls silent or carries garbage in the middle of the test. The controllers
// keep the machine's reply time-out (20 s a byte): a run that waited on the
// link as long as that allows would show it.
#include "testing/emulated/biaxial_emulated_test.h"

#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"
#include "emulators/gen1/gen1_model.h"
#include "emulators/gen2/gen2_model.h"

#include <atomic>
#include <iostream>

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using SteadyTime = std::chrono::steady_clock;

enum class ControllerKind
{
    FirstGeneration,
    SecondGeneration,
};

struct LinkFaultCase
{
    ControllerKind kind;
    EmulatorFault fault;
    const char* faultText;
    int afterReplies = 0; // while connecting: the replies sent before the fault begins
};

std::string LinkFaultCaseName(const ::testing::TestParamInfo<LinkFaultCase>& info)
{
    const char* kind = info.param.kind == ControllerKind::FirstGeneration ? "Gen1" : "Gen2";
    const char* fault = info.param.fault == EmulatorFault::DropLink  ? "Drop"
                        : info.param.fault == EmulatorFault::Silence ? "Silence"
                        : info.param.fault == EmulatorFault::Stall   ? "Stall"
                        : info.param.fault == EmulatorFault::Short   ? "Short"
                                                                     : "Garbage";
    return std::string(kind) + fault + (info.param.afterReplies > 1 ? "AfterIdentification" : "");
}

std::unique_ptr<emulators::DeviceModel> ModelOf(ControllerKind kind)
{
    if (kind == ControllerKind::FirstGeneration)
        return std::make_unique<emulators::Gen1Model>();
    return std::make_unique<emulators::Gen2Model>();
}

// The number of fields of a comma-separated line.
size_t Fields(const std::string& line)
{
    return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

class BiaxialLinkFaultTest : public BiaxialEmulatedTest, public ::testing::WithParamInterface<LinkFaultCase>
{
protected:
    BiaxialLinkFaultTest() : BiaxialEmulatedTest(ModelOf(GetParam().kind), "Fault") {}
    void SetUp() override
    {
        BiaxialEmulatedTest::SetUp();
        if (FirstGeneration()) {
            Gen1([](emulators::Gen1Model& m) {
                m.State().machine.timeScale = 4.0;
                m.State().machine.speedScale = 10.0;
                m.StandAt(5000.0, 5000.0);
            });
            auto device = std::make_unique<vtGen1>();
            device->SetMotionTimeoutMs(3000);
            device->SetPollMs(1);
            device->BuildDefaultAxisTable(0);
            ASSERT_TRUE(device->AutoDetect(
                {{"", "", "", "FTDIBUS\\VID_0403+PID_6001", true, "", emulator.PortPath()}}));
            AddController(std::move(device));
        } else {
            Gen2([](emulators::Gen2Model& m) {
                m.State().machine.timeScale = 4.0;
                m.State().config[8] = 0; // 100 samples per second
            });
            auto device = std::make_unique<vtGen2>();
            device->SetMotionTimeoutMs(3000);
            device->SetPollIntervals(0, 2);
            device->SetUiService(&ui);
            ASSERT_TRUE(
                device->AutoDetect({{"", "", "", "USB\\VID_03EB&PID_2404", false, "", emulator.PortPath()}}));
            AddController(std::move(device));
        }
    }

    bool FirstGeneration() const { return GetParam().kind == ControllerKind::FirstGeneration; }
    template <class F> void Gen1(F change)
    {
        auto lock = emulator.LockModel();
        change(static_cast<emulators::Gen1Model&>(emulator.Model()));
    }
    template <class F> void Gen2(F change)
    {
        auto lock = emulator.LockModel();
        change(static_cast<emulators::Gen2Model&>(emulator.Model()));
    }
    // The controller runs the test: its move table or its program.
    bool MachineRunning()
    {
        bool running = false;
        if (FirstGeneration()) {
            Gen1([&](emulators::Gen1Model& m) {
                running = m.State().machine.TableRunning();
                for (const auto& motor : m.State().machine.motors)
                    running = running || motor.moving;
            });
        } else {
            Gen2([&](emulators::Gen2Model& m) { running = m.State().machine.ProgramRunning(); });
        }
        return running;
    }
    // Lines or frames the controller has received so far.
    size_t Received()
    {
        size_t count = 0;
        if (FirstGeneration())
            Gen1([&](emulators::Gen1Model& m) { count = m.State().lines.size(); });
        else
            Gen2([&](emulators::Gen2Model& m) { count = m.State().frames.size(); });
        return count;
    }
    // Whether the controller received its stop since `from`: the first
    // generation's halt of the X axis, the second's stop of all motion.
    bool StopReceivedSince(size_t from)
    {
        bool found = false;
        if (FirstGeneration()) {
            Gen1([&](emulators::Gen1Model& m) {
                const auto& lines = m.State().lines;
                for (size_t i = from; i < lines.size(); ++i)
                    found = found || lines[i] == "0m 0";
            });
        } else {
            Gen2([&](emulators::Gen2Model& m) {
                const auto& frames = m.State().frames;
                for (size_t i = from; i < frames.size(); ++i)
                    found = found ||
                            (frames[i].kind == emulators::Gen2Frame::Kind::Command && frames[i].code == '@');
            });
        }
        return found;
    }
};

// The fault ends the run promptly, not after the link's time-out: the stop
// reason names the controller and what its link did, the rows so far are
// whole and the phase timing has its end, and wherever the link still takes
// it the controller is told to stop.
TEST_P(BiaxialLinkFaultTest, EndsTheRunPromptlyWithItsReason)
{
    const LinkFaultCase& c = GetParam();
    ProtocolSet set = ShortSet();
    set.stretchDuration = 60.0;
    collection.m_Protocol.InsertSet(0, set);
    InitializeAndSetup();
    SteadyTime::time_point faulted{};
    int64_t faultedOwn = 0;
    std::thread injector([&] {
        for (int i = 0; i < 4000 && !MachineRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Rows are written before the fault.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        faulted = SteadyTime::now();
        faultedOwn = emulator.RunTimeMs();
        if (c.fault == EmulatorFault::DropLink)
            emulator.DropLink();
        else
            emulator.InjectFault(c.fault, -1);
    });
    EXPECT_EQ(collection.Run(nullptr), 1);
    const SteadyTime::time_point ended = SteadyTime::now();
    const int64_t endedOwn = emulator.RunTimeMs();
    injector.join();
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(ended - faulted).count();
    const int64_t ms = endedOwn - faultedOwn;
    std::cout << LinkFaultCaseName({c, 0}) << ": the run ended " << ms
              << " ms of the controller's own time after the fault (" << wall << " ms by the wall clock)\n";
    // Within two seconds of the fault, as the operator is promised; far below
    // one 20 s reply time-out. Timed on the controller's own clock, on which
    // the driver waits for its replies: a busy computer's delay of its thread
    // is not the controller's.
    EXPECT_LE(ms, 2000) << "the run ended " << ms << " ms of the controller's own time after the fault";

    EXPECT_EQ(collection.m_EndCode, 6);
    const std::string type = FirstGeneration() ? "vtGen1" : "vtGen2";
    EXPECT_EQ(collection.GetStopReason(),
              "ERROR - Serial Communication: " + type + " on " + emulator.PortPath() + ": " + c.faultText);

    const std::vector<std::string> rows = DataRows();
    ASSERT_GT(rows.size(), 3u);
    for (const std::string& row : rows)
        EXPECT_EQ(Fields(row), Fields(rows.front())) << row;
    const std::vector<std::string> phases = FileLines(folder / "Logs" / "Fault_PhaseTiming.csv");
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.back().rfind("0,Unknown,0,End,", 0), 0u) << phases.back();

    if (c.fault != EmulatorFault::DropLink) {
        // The stop was written; the controller takes it as the line falls quiet.
        for (int i = 0; i < 1000 && MachineRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(MachineRunning());
    }
}

// A stop during the set-up, while the manual-control loop waits on a link
// that has just failed, ends the set-up within two seconds, long before the
// link's 20 s reply time-out, and the stop is written wherever the link still
// takes it.
TEST_P(BiaxialLinkFaultTest, AStopInTheSetUpIsHeardWhateverTheLinkDoes)
{
    const LinkFaultCase& c = GetParam();
    ASSERT_EQ(collection.Initialize(), 1);
    int32_t setUp = 0;
    std::thread setup([&] { setUp = collection.Setup(); });
    // The loop polls the controller twice a second.
    const size_t polled = Received();
    for (int i = 0; i < 4000 && Received() < polled + 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (c.fault == EmulatorFault::DropLink)
        emulator.DropLink();
    else
        emulator.InjectFault(c.fault, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // a poll waits on the link
    const size_t before = Received();
    std::atomic<bool> watching{true};
    SteadyTime::time_point heard{};
    std::thread watcher([&] {
        while (watching && !StopReceivedSince(before))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        heard = SteadyTime::now();
    });
    const SteadyTime::time_point stopped = SteadyTime::now();
    collection.Stop();
    setup.join();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - stopped).count();
    std::cout << LinkFaultCaseName({c, 0}) << ": the set-up ended " << ms << " ms after the stop\n";
    EXPECT_LE(ms, 2000) << "the set-up ended " << ms << " ms after the stop";
    EXPECT_EQ(setUp, -1);
    if (c.fault != EmulatorFault::DropLink) {
        // The stop was written; the emulator reads it on its own thread.
        for (int i = 0; i < 6000 && !StopReceivedSince(before); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(StopReceivedSince(before));
        watching = false;
        watcher.join();
        // The stop is not held back by the wait it interrupts.
        const auto heardMs = std::chrono::duration_cast<std::chrono::milliseconds>(heard - stopped).count();
        std::cout << LinkFaultCaseName({c, 0}) << ": the controller heard the stop " << heardMs
                  << " ms after it\n";
        EXPECT_LE(heardMs, 500) << "the controller heard the stop " << heardMs << " ms after it";
    } else {
        watching = false;
        watcher.join();
    }
}

// The controller's link fails while the program connects to it: from its
// first reply or once it has told who it is (a drop after its first reply). The attempt ends with the
// controller, its port and the fault, within one reply wait, and nothing is asked on the broken link.
class BiaxialConnectFaultTest : public BiaxialLinkFaultTest
{
};

TEST_P(BiaxialConnectFaultTest, EndsTheConnectWithTheControllerAndItsFault)
{
    const LinkFaultCase& c = GetParam();
    // Short waits for each reply byte keep a silent controller's cases brief.
    constexpr int kByteWaitMs = 300;
    dynamic_cast<vtController&>(*collection.m_Devices.at(1)).SetByteTimeoutMs(kByteWaitMs);
    if (c.afterReplies == 0)
        emulator.InjectFault(c.fault, -1);
    else
        emulator.PlanFault({c.fault, c.afterReplies, -1});
    // Timed on the controller's own clock, on which the driver waits for its
    // replies: a busy computer's delay of its thread is no wait of the connect.
    const int64_t started = emulator.RunTimeMs();
    const SteadyTime::time_point wallStarted = SteadyTime::now();
    EXPECT_EQ(collection.Initialize(), -1);
    const int64_t ms = emulator.RunTimeMs() - started;
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - wallStarted).count();
    // One reply wait, a late reply listened for until 2 s after it was
    // asked, and nothing is asked again of a controller that fell silent;
    // the last second is the exchanges before the fault and the collection's
    // own pauses.
    std::cout << LinkFaultCaseName({c, 0}) << ": the connect ended after " << ms
              << " ms of the controller's own time (" << wall << " ms by the wall clock)\n";
    EXPECT_LT(ms, 2000 + 1000) << "the connect ended after " << ms << " ms of the controller's own time";
    const std::string type = FirstGeneration() ? "vtGen1" : "vtGen2";
    EXPECT_EQ(collection.GetStopReason(),
              "Serial Communication: " + type + " on " + emulator.PortPath() + ": " + c.faultText);
    // Error boxes only: their buttons are OK's alone (the low four bits of the flags).
    for (const MessageBoxRequest& box : ui.Questions())
        EXPECT_EQ(box.flags & 0xFu, MB_OK) << box.text;
}

std::vector<LinkFaultCase> ConnectFaultCases()
{
    constexpr int kIdentified = 5; // the four identification lines and one reply more
    std::vector<LinkFaultCase> cases;
    for (const ControllerKind kind : {ControllerKind::FirstGeneration, ControllerKind::SecondGeneration}) {
        cases.push_back({kind, EmulatorFault::DropLink, "the link was lost", 1});
        for (const int after : {0, kIdentified}) {
            cases.push_back({kind, EmulatorFault::Silence, "no answer (the link fell silent)", after});
            cases.push_back({kind, EmulatorFault::Stall, "no answer (the link fell silent)", after});
            cases.push_back({kind, EmulatorFault::Garbled, "unreadable replies", after});
            cases.push_back({kind, EmulatorFault::Short, "unreadable replies", after});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Controllers, BiaxialConnectFaultTest, ::testing::ValuesIn(ConnectFaultCases()),
                         LinkFaultCaseName);

INSTANTIATE_TEST_SUITE_P(
    Controllers, BiaxialLinkFaultTest,
    ::testing::Values(
        LinkFaultCase{ControllerKind::FirstGeneration, EmulatorFault::DropLink, "the link was lost"},
        LinkFaultCase{ControllerKind::FirstGeneration, EmulatorFault::Silence,
                      "no answer (the link fell silent)"},
        LinkFaultCase{ControllerKind::FirstGeneration, EmulatorFault::Garbled, "unreadable replies"},
        LinkFaultCase{ControllerKind::SecondGeneration, EmulatorFault::DropLink, "the link was lost"},
        LinkFaultCase{ControllerKind::SecondGeneration, EmulatorFault::Silence,
                      "no answer (the link fell silent)"},
        LinkFaultCase{ControllerKind::SecondGeneration, EmulatorFault::Garbled, "unreadable replies"}),
    LinkFaultCaseName);

} // namespace
} // namespace orbisk

#include "testing/emulated/biaxial_emulated_test.h"

#include "devices/gen1/vt_gen1.h"
#include "emulators/gen1/gen1_model.h"

#include <chrono>
#include <functional>
#include <thread>

namespace orbisk {
namespace {

// A biaxial collection on the emulated first-generation machine, standing
// calibrated at 5 mm, whose time runs four times as fast as the test's.
class BiaxialGen1Test : public BiaxialEmulatedTest
{
protected:
    BiaxialGen1Test() : BiaxialEmulatedTest(std::make_unique<emulators::Gen1Model>(), "Run1") {}
    void SetUp() override
    {
        BiaxialEmulatedTest::SetUp();
        Machine([this](emulators::Gen1State& s) {
            s.machine.timeScale = 4.0;
            s.machine.speedScale = 10.0;
            Model().StandAt(5000.0, 5000.0);
        });
        auto device = std::make_unique<vtGen1>();
        // Time-outs that a loaded machine's scheduling does not reach.
        device->SetByteTimeoutMs(500);
        device->SetMotionTimeoutMs(3000);
        device->SetPollMs(1);
        device->BuildDefaultAxisTable(0);
        ASSERT_TRUE(
            device->AutoDetect({{"", "", "", "FTDIBUS\\VID_0403+PID_6001", true, "", emulator.PortPath()}}));
        AddController(std::move(device));
    }

    emulators::Gen1Model& Model() { return static_cast<emulators::Gen1Model&>(emulator.Model()); }
    template <class F> void Machine(F change)
    {
        auto lock = emulator.LockModel();
        change(Model().State());
    }
    bool TableRunning()
    {
        bool running = false;
        Machine([&](emulators::Gen1State& s) { running = s.machine.TableRunning(); });
        return running;
    }
    bool AnyMotorMoving()
    {
        bool moving = false;
        Machine([&](emulators::Gen1State& s) {
            for (const auto& motor : s.machine.motors)
                moving = moving || motor.moving;
        });
        return moving;
    }
    // Runs `loop` (a manual-control loop of the collection) on a worker, jogs
    // X out at the slowest speed, away from the run's position window, and,
    // once the machine jogs, ends the loop with `end` as the document does
    // while the operator still holds the jog. A first-generation machine jogs
    // until it is told to stop.
    void JogThenEnd(const std::function<void()>& loop, const std::function<void()>& end)
    {
        std::thread worker(loop);
        const bool posted = collection.RequestJog(kJogXMinus, 10, 0, 0);
        for (int i = 0; i < 4000 && !AnyMotorMoving(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool jogged = AnyMotorMoving();
        end();
        worker.join();
        ASSERT_TRUE(posted);
        ASSERT_TRUE(jogged);
        // Longer than a pass of the emulated machine: a motor left jogging shows.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(AnyMotorMoving());
    }
    void JogThenClose(const std::function<void()>& loop)
    {
        JogThenEnd(loop, [this] { collection.Abort(); });
    }
};

TEST_F(BiaxialGen1Test, ShortProtocolRunsFromTheMoveTable)
{
    collection.m_Protocol.InsertSet(0, ShortSet());
    InitializeAndSetup();
    EXPECT_EQ(collection.Run(nullptr), 1);
    EXPECT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();
    EXPECT_EQ(test::ReadFileBytes(folder / "Logs" / "Run1_MoveTable.log"),
              "15\t5500\t5000\t1000\n79\t5000\t5000\t1000\n");

    // Rows every 0.1 s: X out by 10 % of 5000 um and back, Y standing.
    const std::vector<std::string> rows = DataRows();
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[1], "1,1-Stretch,0.000");
    EXPECT_EQ(rows[11], "1,1-Recover,1.000");
    EXPECT_EQ(rows[21], "1,1-Recover,2.000"); // the sample the last move ends on
    const std::vector<std::string> phases = FileLines(folder / "Logs" / "Run1_PhaseTiming.csv");
    ASSERT_EQ(phases.size(), 4u);
    EXPECT_EQ(phases[1], "1,Data1,1,Stretch,0,0,1");
    EXPECT_EQ(phases[2], "1,Data1,1,Recover,1,1,1");
    EXPECT_FALSE(TableRunning());
    // The machine stands where the protocol left it.
    int32_t x = 0, y = 0;
    ASSERT_EQ(collection.GetController()->GetPositions(x, y), 0);
    EXPECT_NEAR(x, 5000, 2);
    EXPECT_NEAR(y, 5000, 2);
}

TEST_F(BiaxialGen1Test, APreloadStepRunsUnderForceControlThenTheMoves)
{
    ProtocolSet set = ShortSet();
    set.preloadType[0] = PreloadFirst;
    set.preloadMagnitude[0] = 100;
    collection.m_Protocol.InsertSet(0, set);
    InitializeAndSetup();
    EXPECT_EQ(collection.Run(nullptr), 1);
    EXPECT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();
    const std::vector<std::string> rows = DataRows();
    ASSERT_GT(rows.size(), 20u);
    EXPECT_EQ(rows[1].rfind("1,1-Preload,", 0), 0u) << rows[1];
    size_t stretch = 0;
    for (const std::string& row : rows)
        stretch += row.find("1-Stretch") != std::string::npos;
    EXPECT_GE(stretch, 10u);
    const std::string table = test::ReadFileBytes(folder / "Logs" / "Run1_MoveTable.log");
    EXPECT_EQ(table.rfind("Preload\t100\t0\n", 0), 0u) << table;
}

TEST_F(BiaxialGen1Test, OperatorStopStopsTheMoveTable)
{
    ProtocolSet set = ShortSet();
    set.stretchDuration = 60.0;
    collection.m_Protocol.InsertSet(0, set);
    InitializeAndSetup();
    RunInterrupted([this] { return TableRunning(); }, [this] { collection.Stop(); });
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndStoppedByOperator);
    EXPECT_FALSE(TableRunning());
    Machine([](emulators::Gen1State& s) {
        for (const auto& motor : s.machine.motors)
            EXPECT_FALSE(motor.moving);
    });
}

// The test closed (its window, Collect New, a signal) while the operator
// holds a jog: the machine is left still, before the test and after it.
TEST_F(BiaxialGen1Test, ClosingTheSetUpStopsTheJogItRan)
{
    collection.m_Protocol.InsertSet(0, ShortSet());
    ASSERT_EQ(collection.Initialize(), 1);
    int32_t setup = 0;
    JogThenClose([&] { setup = collection.Setup(); });
    EXPECT_EQ(setup, -1);
}

// Execute while the operator still holds a jog: the set-up ends at the start
// request with the machine still, so the run begins where the beam stands.
TEST_F(BiaxialGen1Test, ExecuteDuringAJogStopsItBeforeTheRun)
{
    collection.m_Protocol.InsertSet(0, ShortSet());
    ASSERT_EQ(collection.Initialize(), 1);
    int32_t setup = 0;
    JogThenEnd([&] { setup = collection.Setup(); }, [this] { collection.RequestTestStart(); });
    EXPECT_EQ(setup, 1);
}

TEST_F(BiaxialGen1Test, ClosingAfterAStoppedRunStopsTheJogItRan)
{
    ProtocolSet set = ShortSet();
    set.stretchDuration = 60.0;
    collection.m_Protocol.InsertSet(0, set);
    InitializeAndSetup();
    RunInterrupted([this] { return TableRunning(); }, [this] { collection.Stop(); });
    ASSERT_FALSE(AnyMotorMoving());
    JogThenClose([&] { collection.RunManualControl(); });
}

} // namespace
} // namespace orbisk

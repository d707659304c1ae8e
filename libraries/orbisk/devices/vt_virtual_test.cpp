#include "devices/vt_virtual.h"

#include "platform/message_log.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace orbisk {
namespace {

MoveTableEntry Entry(int32_t x, int32_t y, uint16_t durationMs, uint8_t mode = 0)
{
    MoveTableEntry entry;
    entry.targetX = x;
    entry.targetY = y;
    entry.durationMs = durationMs;
    entry.mode = mode;
    return entry;
}

class VirtualControllerTest : public ::testing::Test
{
protected:
    // Everything generated, released at once.
    std::vector<ControllerSample> DrainAll()
    {
        clock.Advance(1000000);
        return Query(1000000);
    }
    std::vector<ControllerSample> Query(std::size_t ringSize)
    {
        std::vector<ControllerSample> ring(std::min<std::size_t>(ringSize, 100000));
        int index = 0;
        int free = 0;
        controller.QuerySamples(ring, index, free, false);
        EXPECT_EQ(free, 1000);
        ring.resize(static_cast<std::size_t>(index));
        return ring;
    }

    ManualClock clock{5000};
    vtVirtual controller{clock};
};

TEST_F(VirtualControllerTest, PositionEntryInterpolatesAndLoadsFollowTheDisplacement)
{
    controller.RunMotors(1);
    controller.WriteMoveTableEntry(Entry(6000, 5000, 1000));
    const auto samples = DrainAll();
    ASSERT_EQ(samples.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const ControllerSample& s = samples[i];
        EXPECT_EQ(s.sampleIndex, i);
        EXPECT_EQ(s.positions[0], 5000 + 10 * i);
        EXPECT_EQ(s.positions[1], 5000);
        EXPECT_EQ(s.status, 0x80);
        EXPECT_EQ(s.entry, 0);
        EXPECT_GE(s.loads[0], 10.0f * i);
        EXPECT_LE(s.loads[0], 10.0f * i + 10.0f);
        EXPECT_GE(s.loads[1], 0.0f);
        EXPECT_LE(s.loads[1], 10.0f);
    }
    // The next entry starts at the target of this one.
    controller.WriteMoveTableEntry(Entry(6000, 6000, 20));
    const auto next = DrainAll();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].positions[0], 6000);
    EXPECT_EQ(next[0].positions[1], 5000);
    EXPECT_EQ(next[1].positions[1], 5500);
    EXPECT_EQ(next[1].entry, 1);
}

TEST_F(VirtualControllerTest, LastEntryAddsAClosingSampleAndShortEntriesJump)
{
    controller.RunMotors(1);
    controller.WriteMoveTableEntry(Entry(6000, 5000, 1000, 0x40));
    auto samples = DrainAll();
    ASSERT_EQ(samples.size(), 101u);
    EXPECT_EQ(samples[100].positions[0], 6000);
    EXPECT_EQ(samples[100].status, 0);

    controller.WriteMoveTableEntry(Entry(7000, 4000, 5));
    EXPECT_EQ(DrainAll().size(), 0u);
    controller.WriteMoveTableEntry(Entry(8000, 4000, 5, 0x41));
    samples = DrainAll();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].positions[0], 8000);
    EXPECT_EQ(samples[0].positions[1], 4000);
}

TEST_F(VirtualControllerTest, ForceEntryRampsTheLoadsAndCreepsThePosition)
{
    controller.RunMotors(1);
    controller.WriteForceMoveTableEntry(Entry(200, 100, 0));
    const auto samples = DrainAll();
    ASSERT_EQ(samples.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FLOAT_EQ(samples[i].loads[0], 2.0f * i);
        EXPECT_FLOAT_EQ(samples[i].loads[1], 1.0f * i);
        EXPECT_EQ(samples[i].positions[0], 5000 + i / 10);
        EXPECT_EQ(samples[i].status, 0x80);
    }
    EXPECT_FLOAT_EQ(samples[100].loads[0], 200.0f);
    EXPECT_EQ(samples[100].positions[0], 5019);
    EXPECT_EQ(samples[100].status, 0x8000);

    // The set point moved to 5009, the last loads stayed 0: a second force entry
    // starts its ramp at 0 again.
    controller.WriteForceMoveTableEntry(Entry(100, 100, 0));
    const auto again = DrainAll();
    EXPECT_FLOAT_EQ(again[0].loads[0], 0.0f);
    EXPECT_EQ(again[0].positions[0], 5009);
}

TEST_F(VirtualControllerTest, SamplesAreReleasedInRealTimeOnceEach)
{
    controller.WriteMoveTableEntry(Entry(6000, 5000, 2000));
    controller.RunMotors(1);
    clock.Advance(1000);
    auto first = Query(1000);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(Query(1000).size(), 0u);
    clock.Advance(55);
    auto more = Query(1000);
    ASSERT_EQ(more.size(), 5u);
    EXPECT_EQ(more[0].sampleIndex, 100);

    // A second start does not deliver anything twice: it counts from where the
    // release stands.
    controller.RunMotors(1);
    EXPECT_EQ(Query(1000).size(), 0u);
    clock.Advance(100);
    auto afterRestart = Query(1000);
    ASSERT_EQ(afterRestart.size(), 10u);
    EXPECT_EQ(afterRestart[0].sampleIndex, 105);
    // Delivered samples are not kept.
    EXPECT_EQ(controller.PendingSampleCount(), 200u - 115u);
}

TEST_F(VirtualControllerTest, AStartWithoutEntriesOrAQueryStartsTheRun)
{
    controller.RunMotors(0); // a protocol that begins with a preload
    clock.Advance(500);
    controller.WriteMoveTableEntry(Entry(6000, 5000, 1000));
    EXPECT_EQ(Query(1000).size(), 50u);

    vtVirtual unstarted(clock);
    unstarted.WriteMoveTableEntry(Entry(6000, 5000, 1000));
    std::vector<ControllerSample> ring(10);
    int index = 0;
    int free = 0;
    unstarted.QuerySamples(ring, index, free, false);
    EXPECT_EQ(index, 0);
    clock.Advance(300);
    unstarted.QuerySamples(ring, index, free, false);
    EXPECT_EQ(index, 0); // 30 samples through a ring of 10 wrap back to 0
    EXPECT_EQ(ring[9].sampleIndex, 29);
}

TEST_F(VirtualControllerTest, FixedAnswersAndPositions)
{
    EXPECT_EQ(controller.SetSimulatedPositions(12000.7, 8000.2), 0);
    int32_t x = 0;
    int32_t y = 0;
    controller.GetPositions(x, y);
    EXPECT_EQ(x, 12000);
    EXPECT_EQ(y, 8000);
    EXPECT_EQ(controller.SetSimulatedPositions(std::nan(""), 1.0), -1);
    controller.GetPositions(x, y);
    EXPECT_EQ(x, 12000);
    // A size no counter holds is refused, not clamped into a position.
    for (const double wild : {3e9, -3e9, 1e300, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(controller.MoveToSize(wild, 1.0, 0, 0, 0), -1) << wild;
        EXPECT_EQ(controller.MoveToSize(1.0, wild, 0, 0, 0), -1) << wild;
        controller.GetPositions(x, y);
        EXPECT_EQ(x, 12000);
        EXPECT_EQ(y, 8000);
    }

    double scale = 0.0;
    controller.GetMotorScale(4, scale);
    EXPECT_EQ(scale, 2.5);
    controller.BuildDefaultAxisTable(2);
    controller.GetMotorScale(4, scale);
    EXPECT_EQ(scale, 2.64);

    float temperature = 0.0f;
    controller.GetTemperature(temperature);
    EXPECT_EQ(temperature, 20.1f);
    int count = 0;
    controller.GetMoveTableCount(count);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(controller.GetSampleRate(), 100);
    EXPECT_FALSE(controller.AutoDetect({}));
    EXPECT_EQ(controller.GetTypeName(), "vtVirtual");
    EXPECT_EQ(controller.GetDeviceType(), 68);

    controller.SetZeroOffsets(300, 400);
    controller.GetPositions(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
}

TEST_F(VirtualControllerTest, ConnectAnnouncesTheSimulation)
{
    std::ostringstream console;
    MessageLog::SetConsole(&console);
    controller.m_LinkStatus = 32;
    EXPECT_EQ(controller.Connect(), 1);
    MessageLog::SetConsole(nullptr);
    EXPECT_NE(console.str().find("Pryllox Demo\nWith Simulated Data\n"), std::string::npos);
    EXPECT_EQ(controller.m_LinkStatus, 0);
}

TEST_F(VirtualControllerTest, SettingsBlockRoundTrip)
{
    std::istringstream in("Logging\n2\tPiezoXYZ");
    std::string token;
    controller.ReadSettings(in, 5, token);
    EXPECT_EQ(controller.GetId(), 5);
    EXPECT_TRUE(controller.IsLogging());
    EXPECT_EQ(token, "2");
    std::ostringstream out;
    controller.WriteSettings(out);
    EXPECT_EQ(out.str(), "5\tvtVirtual\tLogging\n");
}

// The hardware file the build places beside the programs names this controller.
TEST(DefaultHardwareFileTest, DeviceSectionHoldsTheSimulatedController)
{
    std::ifstream in(orbisk::test::TestDataDir().parent_path() / "Hardware.ini");
    ASSERT_TRUE(in.is_open());
    std::string token;
    while (in >> token && token != "BEGIN_DEVICES") {
    }
    int id = 0;
    std::string name;
    in >> id >> name;
    EXPECT_EQ(name, "vtVirtual");
    vtVirtual controller;
    controller.ReadSettings(in, id, token);
    EXPECT_EQ(controller.GetId(), 1);
    EXPECT_EQ(token, "BEGIN_CAMERAS");
}

} // namespace
} // namespace orbisk

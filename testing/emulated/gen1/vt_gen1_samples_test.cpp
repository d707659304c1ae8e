/*
 * Follows measured values through the driver: raw counts to loads, zero offsets and calibration
 * factors into parameter blocks, and move-table samples into a ring. Apart from the conversion
 * test, which needs no link, a test calls the driver on a connected machine, often after planting
 * known values in the model, and compares the result with the model, the stored block or the lines
 * sent. Captures take machine time, so a reading may still hold older samples.
 */
#include "testing/emulated/gen1_fixture.h"

#include <cmath>

namespace orbisk {
namespace {

using emulators::Gen1State;

using Gen1Samples = Gen1Connected;

TEST(Gen1Loads, RawCountsConvertBothWays)
{
    vtGen1 controller;
    LoadCellRecord& cell = controller.m_LoadCells[0];
    cell.capacity = 1000.0;
    cell.calibrationFactor = 30.0;
    cell.amplifierA = 5.0;
    cell.zeroOffset = 0.0;
    EXPECT_NEAR(controller.LoadFromRaw(0, -32768), -163444.2, 0.05);
    cell.zeroOffset = 12.0;
    // A non-zero offset makes the round trip fail if either direction leaves it out.
    EXPECT_NEAR(controller.ForceToRaw(0, controller.LoadFromRaw(0, 1234.0)), 1234.0, 1e-9);
    // A factor of 0 gives no conversion: no target can come of it.
    cell.calibrationFactor = 0.0;
    EXPECT_TRUE(std::isnan(controller.ForceToRaw(0, 100.0)));
    // The offset is subtracted after the scaling, so a factor of 0 leaves 0 - 12 = -12.
    EXPECT_DOUBLE_EQ(controller.LoadFromRaw(0, 100.0), -12.0);
}

TEST_F(Gen1Samples, ReadForcesCapturesInChunksAndWaitsForEach)
{
    m_Sleeps.clear();
    const size_t before = LineCount();
    double x = 0.0, y = 0.0, t = 0.0;
    ASSERT_EQ(m_Controller->ReadForces(x, y, t, 200), 0);
    std::vector<std::string> captures;
    for (const std::string& line : LinesSince(before))
        if (line.rfind("1D ", 0) == 0)
            captures.push_back(line);
    EXPECT_EQ(captures, (std::vector<std::string>{"1D 80", "1D 80", "1D 40"}));
    // Each capture waits 10 ms a sample plus 10: 80 samples give 810 and 40 give 410. The recorder
    // holds the requested time; the fixture really sleeps about a twentieth of it.
    EXPECT_EQ(m_Sleeps, (std::vector<int>{810, 810, 410}));
    EXPECT_DOUBLE_EQ(t, 37.0);
    EXPECT_EQ(m_Controller->ReadForces(x, y, t, 0), -1);
}

TEST_F(Gen1Samples, LoadsFollowTheSpring)
{
    double x0 = 0.0, y0 = 0.0;
    ASSERT_EQ(m_Controller->AverageForces(x0, y0, 10), 0);
    // Stretch X by 1000 steps on each motor: 2000 steps x 0.02 = 40 counts more.
    Machine([](Gen1State& s) {
        // The shifts differ, but the load follows their sum: -1000 + 3000 = 2000 steps.
        s.machine.motors[0].position -= 1000;
        s.machine.motors[1].position += 3000;
    });
    double x1 = 0.0, y1 = 0.0;
    // An average may still hold samples taken before the stretch (a loaded
    // machine runs the emulator late): the loads settle within a few.
    const double want = m_Controller->LoadFromRaw(0, 40.0) - m_Controller->LoadFromRaw(0, 0.0);
    for (int i = 0; i < 20 && std::fabs(x1 - x0 - want) > 0.01; ++i)
        ASSERT_EQ(m_Controller->AverageForces(x1, y1, 10), 0);
    EXPECT_NEAR(x1 - x0, want, 0.01);
    EXPECT_NEAR(y1, y0, 0.01);
}

TEST_F(Gen1Samples, ZeroingStoresTheOffsetsInBlockOne)
{
    Machine([](Gen1State& s) { s.machine.rawZero = {100.0, -50.0}; });
    ASSERT_EQ(m_Controller->ZeroLoadCells(), 0);
    // Start away from 0 so that outputs left unwritten would fail the check.
    double x = 1.0, y = 1.0;
    ASSERT_EQ(m_Controller->AverageForces(x, y, 10), 0);
    EXPECT_NEAR(x, 0.0, 0.01);
    EXPECT_NEAR(y, 0.0, 0.01);
    float stored = 0.0f;
    ASSERT_EQ(m_Controller->ReadParameterFloat(1, 0, stored), 0);
    EXPECT_NEAR(stored, m_Controller->m_LoadCells[0].zeroOffset, 0.01);
}

TEST_F(Gen1Samples, ACalibrationFactorKeepsTheOtherCellsAndRefusesNonsense)
{
    EXPECT_EQ(m_Controller->SetCalibrationFactor(1, 4.9), -1);
    ASSERT_EQ(m_Controller->SetCalibrationFactor(1, 29.5), 0);
    // Cell 0 is written after cell 1, so the block must keep cell 1's serial number and factor at
    // indices 2 and 3.
    ASSERT_EQ(m_Controller->SetCalibrationFactor(0, 31.0), 0);
    int32_t serial = 0;
    float factor = 0.0f;
    ASSERT_EQ(m_Controller->ReadParameterInt(5, 2, serial), 0);
    ASSERT_EQ(m_Controller->ReadParameterFloat(5, 3, factor), 0);
    EXPECT_EQ(serial, 2002);
    EXPECT_EQ(factor, 29.5f);
    ASSERT_EQ(m_Controller->ReadParameterFloat(5, 1, factor), 0);
    EXPECT_EQ(factor, 31.0f);
}

TEST_F(Gen1Samples, TheSetPointIsStoredInTenthsMostSignificantFirst)
{
    Machine([this](Gen1State&) { Model().Memory(2, 0x40) = 0; }); // another set point stored
    m_Controller->m_TemperatureSetPoint = 37.04;
    size_t before = LineCount();
    ASSERT_EQ(m_Controller->UpdateTemperatureSetPoint(), 0);
    std::vector<std::string> lines = LinesSince(before);
    EXPECT_EQ(lines.front(), "2?F 040");
    // 37.04 becomes 370 tenths, which is 0x172, sent as 01 and then 72.
    EXPECT_TRUE(Sent(before, "2FB 00 01 72 00 00"));
    EXPECT_TRUE(Sent(before, "2FW 040"));
    EXPECT_EQ(lines.back(), "2i");
    EXPECT_DOUBLE_EQ(m_Controller->m_TemperatureSetPoint, 37.0);
    before = LineCount();
    // The first call left 37.0 in the field, so the second finds the stored value equal and writes
    // nothing.
    ASSERT_EQ(m_Controller->UpdateTemperatureSetPoint(), 0); // unchanged: only the read
    EXPECT_EQ(LinesSince(before), std::vector<std::string>{"2?F 040"});
    m_Controller->m_TemperatureSetPoint = std::nan("");
    EXPECT_EQ(m_Controller->UpdateTemperatureSetPoint(), -1);
}

TEST_F(Gen1Samples, TheMoveTableRunsAndItsSamplesCountEntries)
{
    int32_t x = 0, y = 0;
    m_Controller->SetZeroOffsets(5000, 5000);
    ASSERT_EQ(m_Controller->GetPositions(x, y), 0);
    EXPECT_EQ(x, 5000);
    ASSERT_EQ(m_Controller->ClearMoveTable(), 0);
    for (int i = 0; i < 3; ++i) {
        MoveTableEntry entry;
        // Only the third entry carries the last-entry flag; the targets are 5100, 5200 and 5300.
        entry.mode = static_cast<uint8_t>(3 | (i == 2 ? kMoveTableLastEntry : 0));
        entry.targetX = 5000 + 100 * (i + 1);
        entry.targetY = 5000;
        entry.durationMs = 200;
        ASSERT_EQ(m_Controller->WriteMoveTableEntry(entry), 0);
    }
    ASSERT_EQ(m_Controller->StartMoveTable(0), 0);
    // The numbering is reset before the motors run, so the first entry's samples count as 0 and
    // the third's as 2.
    m_Controller->ResetEntryNumbering();
    m_Controller->RunMotors(3);
    std::vector<ControllerSample> ring(1000);
    int index = 0;
    int held = 0;
    int last = -1;
    bool running = true;
    for (int pass = 0; pass < 400 && running; ++pass) {
        const int from = index;
        ASSERT_EQ(m_Controller->QuerySamples(ring, index, held, true), 0);
        // QuerySamples moves index on, and the walk wraps at the ring's size. After a pass,
        // running holds the state of the newest sample.
        for (int i = from; i != index; i = (i + 1) % 1000) {
            EXPECT_GE(ring[static_cast<size_t>(i)].entry, last);
            last = ring[static_cast<size_t>(i)].entry;
            running = (ring[static_cast<size_t>(i)].status & kSampleEntryRunning) != 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(last, 2);
    EXPECT_GT(index, 30); // 600 ms at 100 Hz
    EXPECT_EQ(ring[static_cast<size_t>(index - 1)].positions[0], 5300);
    // About 60 samples fit a ring of 1000 without wrapping, so element 0 is still the first
    // sample; the distance between the first and last index shows that none was lost.
    EXPECT_EQ(ring[0].sampleIndex + index - 1, ring[static_cast<size_t>(index - 1)].sampleIndex);
}

} // namespace
} // namespace orbisk

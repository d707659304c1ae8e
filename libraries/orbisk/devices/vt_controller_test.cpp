/*
 * Checks the controller behaviour that does not depend on a real machine, using vtVirtual as the
 * concrete controller. The first three tests follow a request from posting through reading to
 * clearing or acknowledging, and show which pending requests a newer one may replace. The others
 * cover the default axis tables, small conversions with their boundary values, and the reporting
 * of positions to a callback. Each test builds its own controller, but the steps within a test
 * build on the state left by the lines before them.
 */
#include "devices/controller_system.h"
#include "devices/device_test_support.h"
#include "devices/vt_virtual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orbisk {
namespace {

TEST(ControllerCommandWordTest, RequestsAreClearedOnlyWhenStillTheExecutedOne)
{
    vtVirtual controller;
    ASSERT_TRUE(controller.PostRequest(kCommandZeroLoadCells));
    // This value plays the part of the executor's own note of what it is running. ClearCommandWord
    // compares it with the word posted now.
    const int32_t executing = controller.GetCommandWord();
    // Posted while the executor is busy with request 1.
    ASSERT_TRUE(controller.PostRequest(kCommandMoveToLoad));
    // The word has changed since it was read, so clearing must fail. An unconditional clear would
    // drop the move request before anyone had run it.
    EXPECT_FALSE(controller.ClearCommandWord(executing));
    EXPECT_EQ(controller.GetCommandWord(), kCommandMoveToLoad);
    EXPECT_TRUE(controller.ClearCommandWord(kCommandMoveToLoad));
    EXPECT_EQ(controller.GetCommandWord(), kCommandNone);
}

TEST(ControllerCommandWordTest, StopRequestsAreNeverOverwritten)
{
    vtVirtual controller;
    ASSERT_TRUE(controller.PostRequest(kCommandStartTest));
    // A pending start holds its place against an ordinary request, against kCommandNone and even
    // against a jog stop. Only clearing it with its own code frees the word.
    EXPECT_FALSE(controller.PostRequest(kCommandZeroLoadCells));
    EXPECT_FALSE(controller.PostRequest(kCommandNone));
    EXPECT_FALSE(controller.PostJogRequest(kCommandJog4, 100, 1, 0));
    EXPECT_EQ(controller.GetCommandWord(), kCommandStartTest);
    ASSERT_TRUE(controller.ClearCommandWord(kCommandStartTest));

    // A jog with speed 0 stops a motor: until it has run, nothing replaces it.
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog5, 300, 1, 0));
    // A moving jog may be replaced, here 300 by 0 for the same motor. From then on the stop is
    // protected.
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog5, 0, 1, 0));
    // Taken before the same stop is posted again below. The repeat counts as a newer jog, so this
    // generation is out of date by the time it is acknowledged.
    const uint32_t generation = controller.GetRequest().jogGeneration;
    EXPECT_TRUE(controller.HasPendingStop());
    EXPECT_FALSE(controller.PostRequest(kCommandZeroLoadCells));
    EXPECT_FALSE(controller.PostJogRequest(kCommandJog6, 200, 1, 0));
    EXPECT_FALSE(controller.PostJogRequest(kCommandJog6, 0, 1, 0)); // would lose the stop of motor 5
    EXPECT_TRUE(controller.PostJogRequest(kCommandJog5, 0, 1, 0));  // the same stop again
    EXPECT_EQ(controller.GetRequest().jogSpeed, 0);

    // Acknowledging an older jog does not release the newer stop.
    controller.AcknowledgeJog(generation);
    EXPECT_TRUE(controller.HasPendingStop());
    // The generation is read afresh, so it matches the latest stop and releases it. Ordinary
    // requests are accepted again afterwards.
    controller.AcknowledgeJog(controller.GetRequest().jogGeneration);
    EXPECT_FALSE(controller.HasPendingStop());
    EXPECT_TRUE(controller.PostRequest(kCommandZeroLoadCells));

    // Axis jogs: a pending stop of one axis is not turned into the other's.
    ASSERT_TRUE(controller.PostAxisJogRequest(1, 0, 0, 0));
    EXPECT_FALSE(controller.PostAxisJogRequest(0, 0, 0, 0));
    EXPECT_TRUE(controller.PostAxisJogRequest(1, 0, 0, 0));
    EXPECT_EQ(controller.GetRequest().jogAxisSelector, 1);
}

TEST(ControllerCommandWordTest, AJogIsClearedOnlyWhileItIsStillThePostedOne)
{
    vtVirtual controller;
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog6, 400, 1, 2));
    // A copy of the whole request, not just its code, because the next post uses the same code 6
    // with another speed.
    const ControllerRequest running = controller.GetRequest();
    EXPECT_EQ(running.code, kCommandJog6);
    EXPECT_EQ(running.jogSpeed, 400);
    EXPECT_EQ(running.jogDirection, 1);
    EXPECT_EQ(running.jogPair, 2);

    // The same code posted again is another request: its stop must run.
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog6, 0, 1, 2));
    // Comparing codes alone would succeed here and lose the stop, leaving the motor at speed 400.
    EXPECT_FALSE(controller.ClearJogRequest(running));
    EXPECT_EQ(controller.GetCommandWord(), kCommandJog6);
    const ControllerRequest stop = controller.GetRequest();
    EXPECT_EQ(stop.jogSpeed, 0);
    EXPECT_TRUE(controller.ClearJogRequest(stop));
    EXPECT_EQ(controller.GetCommandWord(), kCommandNone);
}

TEST(ControllerBaseTest, DefaultTablesAndScales)
{
    vtVirtual controller;
    controller.BuildDefaultAxisTable(3);
    ASSERT_EQ(controller.GetAxisCount(), 3);
    EXPECT_EQ(controller.GetAxisLoadLabel(2), "Pressure (mmHg)");
    // The trailing space belongs to the label, and the comparison is exact.
    EXPECT_EQ(controller.GetAxisPositionLabel(2), "Dilation Width ");
    EXPECT_EQ(controller.GetAxisPositionLabel(1), "Rotation (\u00B0)");
    EXPECT_EQ(controller.GetAxisPositionScale(0), 1.0);

    // Building again replaces the earlier table instead of adding to it: the count falls from 3 to
    // 1.
    controller.BuildDefaultAxisTable(2);
    ASSERT_EQ(controller.GetAxisCount(), 1);
    EXPECT_EQ(controller.m_Axes[0].name, "Magnitude");
    EXPECT_EQ(controller.GetAxisPositionScale(0), 1000.0);
    EXPECT_EQ(controller.GetAxisLoadScale(0), 1000.0);
    // Axis 1 is outside this one-axis table, so its scale is the neutral 1.0 and not the 1000.0 of
    // axis 0.
    EXPECT_EQ(controller.GetAxisLoadScale(1), 1.0);
    EXPECT_EQ(controller.GetSignConventionHeading(0), "Sign Convention");

    controller.BuildDefaultAxisTable(0);
    EXPECT_EQ(controller.GetAxisLoadLabel(1), "Force (mN)");
    EXPECT_EQ(controller.GetAxisPositionLabel(0), "Current Size (um)");
}

TEST(ControllerBaseTest, SmallHelpers)
{
    vtVirtual controller;
    struct
    {
        double capacity;
        int decimals;
    } capacities[] = {{999.0, 3}, {1000.0, 2}, {10000.0, 1}};
    // Both limits belong to the coarser side: 999 still gets three decimals, while exactly 1000
    // gets two and exactly 10000 gets one.
    for (const auto& c : capacities) {
        controller.m_LoadCells[0].capacity = c.capacity;
        EXPECT_EQ(controller.GetLoadDecimals(0), c.decimals) << c.capacity;
    }

    // Codes 0 to 3 have rates of their own. The values on either side, 4 and -1, both give 2000.
    const int rates[][2] = {{0, 100}, {1, 400}, {2, 500}, {3, 1000}, {4, 2000}, {-1, 2000}};
    for (const auto& rate : rates) {
        controller.m_SampleRateCode = rate[0];
        EXPECT_EQ(controller.GetSampleRate(), rate[1]);
    }

    // Index 6 must leave the change flag alone, so the flag seen after the next call can come only
    // from index 5.
    controller.SetAxisDirection(6, -1.0);
    EXPECT_FALSE(controller.AxisDirectionsChanged());
    controller.SetAxisDirection(5, -1.0);
    EXPECT_TRUE(controller.AxisDirectionsChanged());
    EXPECT_EQ(controller.GetAxisDirection(5), -1.0);
    // A direction multiplies loads and positions sent to the machine: whatever
    // a file says, only the sign is kept.
    const double signs[][2] = {{1.0, 1.0},        {-2.5, -1.0},
                               {10.0, 1.0},       {0.0, 1.0},
                               {-0.0, 1.0},       {std::numeric_limits<double>::quiet_NaN(), 1.0},
                               {-HUGE_VAL, -1.0}, {HUGE_VAL, 1.0}};
    // Only values that compare below zero become -1. Negative zero and NaN do not, so both give 1,
    // and the infinities keep just their sign.
    for (const auto& sign : signs) {
        controller.SetAxisDirection(2, sign[0]);
        EXPECT_EQ(controller.GetAxisDirection(2), sign[1]) << sign[0];
    }

    controller.m_IdentificationLines = {"A", "B"};
    // The odd starting value 5 shows that parsing overwrites an old revision even when there is no
    // third line to read. The later case gives the unit: REV2.45 becomes 2450, in thousandths.
    controller.m_FirmwareRevision = 5;
    controller.ParseFirmwareRevision();
    EXPECT_EQ(controller.m_FirmwareRevision, 1300);
    controller.m_IdentificationLines = {"A", "B", "Board REV2.45 build"};
    controller.ParseFirmwareRevision();
    EXPECT_EQ(controller.m_FirmwareRevision, 2450);
    // A revision of nine digits or an exponent is no revision: taken as the oldest.
    for (const char* line : {"REV999999999", "REV1e300", "REVnan"}) {
        controller.m_IdentificationLines = {"A", "B", line};
        controller.ParseFirmwareRevision();
        EXPECT_EQ(controller.m_FirmwareRevision, 1300) << line;
    }

    // The compensation holds only for the load cell it was measured with. It reads as NaN until a
    // cell with serial 77 is present. 1.5 is exact in float, so the comparison below needs no
    // tolerance.
    controller.m_SystemStiffnessCompensation = 1.5f;
    controller.m_CompensationLoadCellSerial = 77;
    EXPECT_TRUE(std::isnan(controller.GetSystemStiffnessCompensation())) << "measured with another load cell";
    controller.m_LoadCells[0].serialNumber = 77;
    EXPECT_EQ(controller.GetSystemStiffnessCompensation(), 1.5);

    // Pressure sensors count only on the second generation.
    controller.m_LoadCells[1].sensorKind = kSensorPressure2;
    EXPECT_EQ(controller.CountPressureSensors(), 0);
    // Finding a sensor does not look at the generation: index 1 is returned although the count
    // above is 0.
    EXPECT_EQ(controller.FindPressureSensor(), 1);
    EXPECT_TRUE(vtController::IsValidLoadCellFactor(5.0));
    EXPECT_FALSE(vtController::IsValidLoadCellFactor(100.5));
    // Each axis owns two neighbouring jog codes, so axis 0 begins at 4 and axis 1 at 6.
    EXPECT_EQ(Gen1JogCodeForAxis(1), 6);
    EXPECT_EQ(Gen1JogCodeForAxis(0), 4);
}

TEST(ControllerBaseTest, ReportPositionsOnlyStoresWhatItReports)
{
    vtVirtual controller;
    // This call already reports positions itself. With no callback set nothing is delivered, so
    // the stored pair must still be zero.
    controller.SetSimulatedPositions(1234.9, -56.2);
    EXPECT_EQ(controller.m_LastReportedPositions, (std::array<int32_t, 2>{0, 0}));

    test::Reports reports;
    controller.SetUiCallback(test::CollectReport, &reports);
    // With a callback in place the same positions go out under codes 50 and 51 and are then
    // remembered. Both are cut toward zero: 1234.9 gives 1234 and -56.2 gives -56, not -57.
    EXPECT_EQ(controller.ReportPositions(), 0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (std::pair<int, std::string>{50, "1234"}));
    EXPECT_EQ(reports[1], (std::pair<int, std::string>{51, "-56"}));
    EXPECT_EQ(controller.m_LastReportedPositions, (std::array<int32_t, 2>{1234, -56}));
}

} // namespace
} // namespace orbisk

/*
 * Checks the heater page and the motor driver groups against an emulated second-generation
 * controller. Machine hands a callback the emulator's state, to seed it before Connect and to
 * inspect it after Apply. In that state heater[2] to heater[4] hold the three gains in the order
 * of page.gains, and heater[5] the set point.
 */
#include "brascot/core/hardware_heater_page.h"
#include "brascot/core/hardware_info_pages.h"
#include "collections/collection_parameters.h"
#include "testing/emulated/gen2_fixture.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

using HardwareGen2Pages = orbisk::Gen2Fixture;

TEST_F(HardwareGen2Pages, HeaterGainsAreReadResetAndWrittenWithFactoryAccess)
{
    Machine([](emulators::Gen2State& state) {
        state.heater[2] = 4.5;
        state.heater[3] = 0.25;
        state.heater[4] = 2.0;
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    orbisk::CollectionParameters parameters;
    parameters.m_TemperatureThreshold = 2.5f;
    HeaterPageModel page(m_Controller, &parameters, true);
    EXPECT_TRUE(page.ShowsGains());
    EXPECT_FLOAT_EQ(page.tolerance, 2.5f);
    // Factory access alone does not make the gains editable; this read has to succeed first.
    ASSERT_TRUE(page.ReadGains(m_Controller));
    EXPECT_TRUE(page.GainsEditable());
    EXPECT_DOUBLE_EQ(page.gains[0], 4.5);
    EXPECT_DOUBLE_EQ(page.gains[1], 0.25);
    EXPECT_DOUBLE_EQ(page.gains[2], 2.0);

    ASSERT_TRUE(page.ResetGains(m_Controller));
    EXPECT_DOUBLE_EQ(page.gains[0], 1.0);
    // Narrowed to float, so a value that only comes near 0.1 in double precision still matches.
    EXPECT_FLOAT_EQ(static_cast<float>(page.gains[1]), 0.1f);
    EXPECT_DOUBLE_EQ(page.gains[2], 0.0);

    page.setPoint = 39.5f;
    page.gains = {3.0, 0.5, 0.125};
    page.warnings = false;
    EXPECT_TRUE(page.Apply(m_Controller, &parameters));
    Machine([](emulators::Gen2State& state) {
        EXPECT_DOUBLE_EQ(state.heater[5], 39.5);
        EXPECT_DOUBLE_EQ(state.heater[2], 3.0);
        EXPECT_DOUBLE_EQ(state.heater[4], 0.125);
    });
    EXPECT_FALSE(parameters.m_TemperatureWarnings);
    // The first Apply left 39.5 in the controller, so the second finds no difference.
    EXPECT_FALSE(page.Apply(m_Controller, &parameters)) << "the same set point again";
}

TEST_F(HardwareGen2Pages, GainsStayWithoutFactoryAccess)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    HeaterPageModel page(m_Controller, nullptr, false);
    EXPECT_TRUE(page.ShowsGains());
    EXPECT_FALSE(page.GainsEditable());
    EXPECT_FLOAT_EQ(page.tolerance, 1.0f);
    // These must not reach the machine: without factory access Apply skips the gains, and
    // heater[2] keeps 1.0.
    page.gains = {9.0, 9.0, 9.0};
    page.Apply(m_Controller, nullptr);
    Machine([](emulators::Gen2State& state) { EXPECT_DOUBLE_EQ(state.heater[2], 1.0); });
}

TEST_F(HardwareGen2Pages, GainsNeverReadAreNotWritten)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    HeaterPageModel page(m_Controller, nullptr, true);
    EXPECT_FALSE(page.GainsEditable()) << "not before they were read";
    // The page's gains are still zeros here, and writing them would replace the controller's 1.0
    // and 0.1.
    page.Apply(m_Controller, nullptr);
    Machine([](emulators::Gen2State& state) {
        EXPECT_DOUBLE_EQ(state.heater[2], 1.0);
        EXPECT_FLOAT_EQ(static_cast<float>(state.heater[3]), 0.1f);
    });
}

TEST_F(HardwareGen2Pages, MotorDriversOfAxesAndTheirPartners)
{
    Machine([](emulators::Gen2State& state) {
        // Motor n has its driver code at config[22 + n]: motor 0 has 6, motor 1 has 3, and motor
        // 3, the partner of motor 0, has 1 at config[25].
        state.config[22] = 6;
        state.config[23] = 3;
        state.config[25] = 1;
        state.motors[0].paired = true;
        state.motors[0].partner = 3;
        state.motors[1].paired = false;
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    const std::vector<MotorDriverGroup> groups = MotorDriverGroups(m_Controller);
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[0].driver, "DMMDyn4");
    EXPECT_EQ(groups[0].partnerDriver, "TB67S");
    EXPECT_EQ(groups[1].driver, "TMC2209");
    EXPECT_FALSE(groups[1].partnerDriver);
}

} // namespace
} // namespace brascot

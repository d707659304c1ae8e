/*
 * Runs the template adaptation in both directions and once with nothing to adapt. Each test builds
 * a small protocol that mixes axes to be changed with near misses, then checks the functions, the
 * report text and the recorded version. The headless UI keeps the messages, so their number shows
 * whether a box appeared.
 */
#include "brascot/core/template_hardware_fit.h"

#include "collections/multi_set_protocol.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_virtual.h"
#include "platform/headless_ui_service.h"

#include "testing/machine_codes_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace brascot {
namespace {

using orbisk::FunctionRamp;
using orbisk::FunctionSinusoid;
using orbisk::FunctionStep;
using orbisk::ModeDisp;
using orbisk::ModeForce;

class TemplateHardwareFitTest : public ::testing::Test
{
protected:
    // A global that decides whether the Y axis is examined. It is set before each test, and a test
    // may override it before the call.
    void SetUp() override { orbisk::ControllerSystemType = orbisk::kSystemPryllox; }

    static orbisk::MultiSetProtocol Protocol(int sets)
    {
        orbisk::MultiSetProtocol protocol;
        protocol.m_Sets.resize(static_cast<size_t>(sets));
        return protocol;
    }
    // Set and axis count from 0 here, while the report counts sets from 1: index 1 appears as "Set
    // 2".
    static void SetAxis(orbisk::MultiSetProtocol& protocol, int set, int axis, int32_t mode, int32_t function)
    {
        protocol.m_Sets[static_cast<size_t>(set)].mode[axis] = mode;
        protocol.m_Sets[static_cast<size_t>(set)].function[axis] = function;
    }

    orbisk::test::MachineCodesGuard m_MachineCodes;
    orbisk::HeadlessUiService ui;
};

TEST_F(TemplateHardwareFitTest, FirstVersionTemplateOnSecondGenerationMachine)
{
    orbisk::vtGen2 controller;
    // The set limit follows from the axis count; with four axes this test expects 58.
    controller.m_Axes.resize(4);
    // Two sets over the limit, so the trimming has to run more than once.
    orbisk::MultiSetProtocol protocol = Protocol(60);
    SetAxis(protocol, 1, 0, ModeForce, FunctionStep);
    // The right function in the wrong mode: it must stay a step, which shows that the mode is
    // tested too.
    SetAxis(protocol, 2, 0, ModeDisp, FunctionStep);
    // The right mode with another function, on Y, which is examined here. It shows that only steps
    // become ramps.
    SetAxis(protocol, 3, 1, ModeForce, FunctionSinusoid);

    EXPECT_EQ(MatchTemplateToHardware(&controller, protocol, ui), 1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    const std::string report = ui.Questions()[0].text;
    // The full text is compared, so it also proves the order of the lines and that sets 3 and 4
    // are not mentioned.
    EXPECT_EQ(report,
              "Template does not match Hardware Version.\nSome Changes will be automatically applied.\n"
              "Updated templates can be saved by selecting\nSave As Template from the File menu\n\n"
              "Force Control X-Axis Step Function\n   has been changed to Ramp for Set 2\n"
              "Template exceeds maximum number of sets\n   test has been reduced to 58 rows\n");
    EXPECT_EQ(ui.Questions()[0].flags, orbisk::MB_ICONEXCLAMATION);
    EXPECT_EQ(protocol.GetSetCount(), 58);
    EXPECT_EQ(protocol.GetFunction(1, 0), FunctionRamp);
    // Displacement steps and other force functions stay.
    EXPECT_EQ(protocol.GetFunction(2, 0), FunctionStep);
    EXPECT_EQ(protocol.GetFunction(3, 1), FunctionSinusoid);
    EXPECT_EQ(controller.m_TemplateHardwareVersion, 2);

    // The versions agree now: nothing more.
    EXPECT_EQ(MatchTemplateToHardware(&controller, protocol, ui), 1);
    // Still one message: the second call returned at the version check.
    EXPECT_EQ(ui.Questions().size(), 1u);
}

TEST_F(TemplateHardwareFitTest, SecondVersionTemplateOnAnOlderMachine)
{
    orbisk::vtVirtual controller;
    // Set by hand to play a newer template, since this controller counts as version 1.
    controller.m_TemplateHardwareVersion = 2;
    orbisk::MultiSetProtocol protocol = Protocol(2);
    protocol.m_RepeatAll = 3;
    SetAxis(protocol, 0, 0, ModeForce, FunctionRamp);
    SetAxis(protocol, 0, 1, ModeForce, FunctionSinusoid);
    SetAxis(protocol, 1, 0, ModeDisp, FunctionStep);
    // Already a step, so it needs no change and must not be reported.
    SetAxis(protocol, 1, 1, ModeForce, FunctionStep);

    EXPECT_EQ(MatchTemplateToHardware(&controller, protocol, ui), 1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    const std::string report = ui.Questions()[0].text;
    // Searched as one string, so the three lines must follow each other directly: X before Y, then
    // the repeats.
    EXPECT_NE(report.find("Force Control X-Axis Function\n   has been changed to Step for Set 1\n"
                          "Force Control Y-Axis Function\n   has been changed to Step for Set 1\n"
                          "Repeats of Entire Sequence\n   is not supported with this hardware version\n"),
              std::string::npos);
    // Neither axis of the second set qualifies: X is not force-controlled and Y is already a step.
    EXPECT_EQ(report.find("Set 2"), std::string::npos);
    EXPECT_EQ(protocol.m_RepeatAll, 1u);
    EXPECT_EQ(protocol.GetFunction(0, 0), FunctionStep);
    EXPECT_EQ(protocol.GetFunction(0, 1), FunctionStep);
    EXPECT_EQ(protocol.GetFunction(1, 0), FunctionStep);
    EXPECT_EQ(controller.m_TemplateHardwareVersion, 1);
}

TEST_F(TemplateHardwareFitTest, NothingToChangeRecordsTheVersionSilently)
{
    // Off the planar biaxial family the Y axis is not looked at.
    orbisk::ControllerSystemType = orbisk::kSystemTorvanel;
    orbisk::vtGen2 controller;
    controller.m_Axes.resize(2);
    orbisk::MultiSetProtocol protocol = Protocol(3);
    // This would become a ramp if Y were examined, so it tells the two machine families apart.
    SetAxis(protocol, 0, 1, ModeForce, FunctionStep);
    // 0 means that the versions differed but the protocol already fitted: three sets are within
    // the limit and no X axis has a force step.
    EXPECT_EQ(MatchTemplateToHardware(&controller, protocol, ui), 0);
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(protocol.GetFunction(0, 1), FunctionStep);
    EXPECT_EQ(controller.m_TemplateHardwareVersion, 2);
    // Without a controller the call returns before it reads the protocol or shows anything.
    EXPECT_EQ(MatchTemplateToHardware(nullptr, protocol, ui), -1);
}

} // namespace
} // namespace brascot

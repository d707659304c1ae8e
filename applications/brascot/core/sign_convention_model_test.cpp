/*
 * Checks on a virtual controller that the sign groups mirror its axes, that their texts follow the
 * system type, and that signs change only on Ok. Each test sets up axes, directions and system
 * globals before it builds the model, because the constructor takes its copy of them there and
 * then.
 */
#include "brascot/core/sign_convention_model.h"

#include "devices/controller_system.h"
#include "devices/vt_virtual.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

orbisk::ControllerAxis Axis(const char* name)
{
    orbisk::ControllerAxis axis;
    axis.SetName(name);
    return axis;
}

class SignConventionModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // These are globals, not members of the fixture, so a Sylvaran setup would otherwise carry
        // over into the tests that run next in this process.
        orbisk::ControllerSystemType = -1;
        orbisk::ControllerSubType = 255;
    }
    orbisk::vtVirtual m_Controller;
};

TEST_F(SignConventionModelTest, OneGroupPerPresentAxisWithTheTextsOfBothSigns)
{
    m_Controller.m_Axes = {Axis("X")};
    m_Controller.SetAxisDirection(0, -1.0);
    SignConventionModel one(m_Controller);
    ASSERT_EQ(one.Groups().size(), 1u);
    EXPECT_EQ(one.Groups()[0].caption, "X Axis");
    EXPECT_EQ(one.Groups()[0].positiveText, "Pull +");
    EXPECT_EQ(one.Groups()[0].negativeText, "Push +");
    EXPECT_TRUE(one.Groups()[0].negative);
    // Reading the texts leaves the machine's sign as it was.
    EXPECT_EQ(m_Controller.GetAxisDirection(0), -1.0);

    // Four axes against a limit of three: "Extra" must get no group.
    m_Controller.m_Axes = {Axis("Stretch"), Axis("Shear"), Axis("Inflate"), Axis("Extra")};
    SignConventionModel three(m_Controller);
    ASSERT_EQ(three.Groups().size(), 3u);
    EXPECT_EQ(three.Groups()[1].positiveText, "Right +");
    EXPECT_EQ(three.Groups()[1].negativeText, "Left +");
    EXPECT_EQ(three.Groups()[2].caption, "Inflate Axis");
    EXPECT_EQ(three.Groups()[2].positiveText, "High +");
}

TEST_F(SignConventionModelTest, ASylvaranSystemReadsItsSetup)
{
    orbisk::ControllerSystemType = orbisk::kSystemSylvaran;
    m_Controller.m_Axes = {Axis("X")};
    orbisk::ControllerSubType = 1;
    // The subtype has to be set by now, since the texts are fetched in the constructor.
    SignConventionModel spring(m_Controller);
    EXPECT_EQ(spring.Groups()[0].positiveText, "Spring");
    EXPECT_EQ(spring.Groups()[0].negativeText, "Spring");
}

TEST_F(SignConventionModelTest, OkStoresTheChosenSigns)
{
    m_Controller.m_Axes = {Axis("X"), Axis("Y")};
    m_Controller.SetAxisDirection(1, -1.0);
    SignConventionModel model(m_Controller);
    // Both signs are flipped, one each way, so that an Ok that wrote a single fixed sign would
    // fail.
    model.Groups()[0].negative = true;
    model.Groups()[1].negative = false;
    EXPECT_EQ(m_Controller.GetAxisDirection(0), 1.0); // nothing before OK
    model.Ok();
    EXPECT_EQ(m_Controller.GetAxisDirection(0), -1.0);
    EXPECT_EQ(m_Controller.GetAxisDirection(1), 1.0);
}

} // namespace
} // namespace brascot

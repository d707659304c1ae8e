/*
 * Exercises the stiffness and strain-from-image checks of the collection against a simulated
 * controller, with no real hardware or dialogs. The fixture puts a virtual device into the
 * collection, queues answers in a headless UI service and gathers the reported codes in a vector.
 * Each test calls Initialize to get a controller, then compares return values, recorded questions
 * and codes. A camera has to be added before Initialize, since that is where the collection picks
 * its first one.
 */
#include "collections/collect_veltrane_biaxial.h"

#include "cameras/virtual_camera.h"
#include "devices/controller_system.h"
#include "devices/vt_virtual.h"
#include "display/display_settings_store.h"

#include "testing/machine_codes_guard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orbisk {
namespace {

// The checks the stage view repeats after a set changed, on a simulated
// planar biaxial machine.
class BiaxialSetupChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto device = std::make_unique<vtVirtual>();
        device->SetId(1);
        collection.m_Devices.emplace(1, std::move(device));
        collection.SetUiService(&ui);
        collection.SetUiCallback(
            [](std::string, int code, void* user) { static_cast<std::vector<int>*>(user)->push_back(code); },
            &codes);
    }
    void TearDown() override
    {
        collection.CloseCameras();
        // The ticked hint is kept in the settings store, which outlives the collection; without
        // writing 1 back, a later test would find the hint switched off.
        DisplaySettingsStore().WriteValue("ShowStrainControlMsg", 1);
    }
    void AddCamera()
    {
        auto camera = std::make_unique<VirtualCamera>();
        camera->SetId(1);
        collection.m_Cameras.emplace(1, std::move(camera));
    }
    static MultiSetProtocol StrainFromImageProtocol()
    {
        MultiSetProtocol protocol;
        ProtocolSet set;
        // One axis is enough, since the check asks whether any axis uses the mode; index 1 is the
        // second axis.
        set.mode[1] = ModeDispFromImage;
        protocol.m_Sets.push_back(set);
        return protocol;
    }

    // Connecting reports the machine process-wide.
    test::MachineCodesGuard machineCodes;
    HeadlessUiService ui;
    CollectVeltraneBiaxial collection;
    std::vector<int> codes;
};

TEST_F(BiaxialSetupChecksTest, StiffnessCompensationAsksOnlyWhenEnabledAndMissing)
{
    collection.m_Parameters.m_SystemCompensation = 0;
    ASSERT_EQ(collection.Initialize(), 1);
    EXPECT_FALSE(collection.CheckStiffnessCompensation(false));
    EXPECT_TRUE(ui.Questions().empty());

    // The simulated machine has no compensation: Yes asks the document to calibrate.
    collection.m_Parameters.m_SystemCompensation = 1;
    // Initialize reports codes of its own through the same callback; they are dropped so that the
    // final comparison sees those of the checks alone.
    codes.clear();
    ui.QueueAnswer(IDYES);
    ui.QueueAnswer(IDYES);
    // The answers are used in order, one for each call below. The closing No still counts as a
    // question but reports nothing, hence three questions and two codes.
    ui.QueueAnswer(IDNO);
    EXPECT_FALSE(collection.CheckStiffnessCompensation(false));
    EXPECT_FALSE(collection.CheckStiffnessCompensation(true));
    EXPECT_FALSE(collection.CheckStiffnessCompensation(false));
    ASSERT_EQ(ui.Questions().size(), 3u);
    EXPECT_EQ(ui.Questions()[0].caption, "Invalid System Stiffness Compensation Calibration");
    EXPECT_EQ(ui.Questions()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(codes, (std::vector<int>{kUiCalibrateStiffness, kUiCalibrateStiffnessInSetup}));
}

TEST_F(BiaxialSetupChecksTest, StrainFromImageNeedsAScientificCameraAndHintsOnce)
{
    const MultiSetProtocol strain = StrainFromImageProtocol();
    // Before the hardware is up there is no controller to judge by.
    EXPECT_EQ(collection.CheckStrainFromImageSetup(strain), 0);

    ASSERT_EQ(collection.Initialize(), 1);
    // An empty protocol uses no image control, so it passes with 1 even though no camera was
    // added.
    EXPECT_EQ(collection.CheckStrainFromImageSetup(MultiSetProtocol{}), 1);
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(collection.CheckStrainFromImageSetup(strain), -1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].caption, "Protocol is using Strain From Image Control");
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // starts-with test.
    EXPECT_EQ(ui.Questions()[0].text.rfind("This protocol requires a scientific camera", 0), 0u);
}

TEST_F(BiaxialSetupChecksTest, TickedHintIsNotShownAgain)
{
    AddCamera();
    ASSERT_EQ(collection.Initialize(), 1);
    ASSERT_TRUE(collection.HasScientificCamera());
    const MultiSetProtocol strain = StrainFromImageProtocol();
    // Button and tick are combined in one value, the form in which the check reads them.
    ui.QueueAnswer(static_cast<int>(IDOK | MB_DONOTTELLAGAIN));
    EXPECT_EQ(collection.CheckStrainFromImageSetup(strain), 1);
    EXPECT_EQ(collection.CheckStrainFromImageSetup(strain), 1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].caption, "Protocol is using Strain Control from Image Tracking");
    EXPECT_NE(ui.Questions()[0].flags & MB_DONOTTELLAGAIN, 0u);
    // The second call would stay quiet through the collection's own flag as well, so the stored 0
    // is what proves that the tick was saved.
    EXPECT_EQ(DisplaySettingsStore().ReadValue("ShowStrainControlMsg", 1), 0);
}

} // namespace
} // namespace orbisk

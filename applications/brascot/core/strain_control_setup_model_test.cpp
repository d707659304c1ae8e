/*
 * Checks the quality limits on their own, then runs the model against a scripted set of field
 * tools. The fake logs its calls by name and keeps placed fields in a separate list, so the tests
 * can check both what was asked for and how often markers were placed. Its camera and quality
 * values change only when an optimisation is called, which shows whether the model read them
 * again.
 */
#include "brascot/core/strain_control_setup_model.h"

#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brascot {
namespace {

TEST(MarkerQualityText, PoorGoodOrModerate)
{
    // Most "Moderate" rows put a single value exactly on its limit and leave the other two
    // passing. The last row mixes low outer values with a high middle one.
    const struct
    {
        std::array<double, 3> quality;
        const char* text;
    } cases[] = {
        {{0.4, 4, 0.4}, "Poor"},       {{0.5, 4, 0.4}, "Moderate"}, // each limit is strict
        {{1.6, 21, 0.8}, "Good"},      {{1.5, 21, 0.8}, "Moderate"}, {{1.6, 20, 0.8}, "Moderate"},
        {{1.6, 21, 0.75}, "Moderate"}, {{0.4, 30, 0.4}, "Moderate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkerQualityText(c.quality), c.text) << c.quality[0] << " " << c.quality[1];
}

// The live tracking as a script: a field, a camera and markers whose
// placements are recorded.
class FakeFieldTools final : public StrainFieldTools
{
public:
    bool DetectMarkers() override
    {
        m_Calls.push_back("detect");
        return true;
    }
    bool OptimizeMarkers() override
    {
        m_Calls.push_back("optimize markers");
        // These pass all three "Good" limits, so the text changes only if the model measures again
        // after optimising.
        m_Quality = {2, 30, 0.9};
        return true;
    }
    void OptimizeCamera(const TrackingField& field) override
    {
        m_Calls.push_back("optimize camera");
        m_CameraField = field;
        m_Gain = 12;
        m_Exposure = 4.5;
    }
    double Gain() override { return m_Gain; }
    double ExposureMs() override { return m_Exposure; }
    std::array<double, 3> MeasureQuality() override { return m_Quality; }
    TrackingField Field() override { return m_Field; }
    // Only the list grows; m_Field stays as it was, so it can serve as the expected opening field
    // throughout a test.
    void PlaceMarkers(const TrackingField& field) override { m_Placed.push_back(field); }
    void HideMarkers() override { m_Calls.push_back("hide"); }

    // In member order: left, right, top, bottom, then centre and half sizes. The edges agree with
    // 200 ± 100 across and 150 ± 100 down.
    TrackingField m_Field{100, 300, 50, 250, 200, 150, 100, 100};
    TrackingField m_CameraField;
    // Below every "Poor" limit, so the opening text is known.
    std::array<double, 3> m_Quality{0.1, 1, 0.1};
    double m_Gain = 40;
    double m_Exposure = 10;
    std::vector<std::string> m_Calls;
    std::vector<TrackingField> m_Placed;
};

class StrainControlSetupModelTest : public ::testing::Test
{
protected:
    // The model keeps references to these three, so they are declared before it and outlive it.
    FakeFieldTools m_Tools;
    orbisk::HeadlessUiService m_Ui;
    orbisk::InlineBusyRunner m_Busy;
    StrainControlSetupModel m_Model{m_Tools, m_Ui, m_Busy};
};

TEST_F(StrainControlSetupModelTest, OpeningPlacesTheMarkersAndReadsCameraAndQuality)
{
    m_Model.Initialize();
    EXPECT_EQ(m_Tools.m_Calls, std::vector<std::string>{"detect"});
    EXPECT_EQ(m_Model.Gain(), 40);
    EXPECT_EQ(m_Model.ExposureMs(), 10);
    EXPECT_EQ(m_Model.QualityText(), "Poor");
    EXPECT_EQ(m_Model.SavedField(), m_Tools.m_Field);
    EXPECT_EQ(m_Model.CurrentField(), m_Tools.m_Field);

    bool done = false;
    m_Model.OptimizeCamera([&] { done = true; });
    // Checked straight after the call, which works because this runner has finished the job and
    // its completion by then.
    EXPECT_TRUE(done);
    // The fake's camera field starts as all zeros, so equality shows that the live field was
    // passed on.
    EXPECT_EQ(m_Tools.m_CameraField, m_Tools.m_Field);
    EXPECT_EQ(m_Model.Gain(), 12);
    EXPECT_EQ(m_Model.ExposureMs(), 4.5);

    m_Model.OptimizeTrackingPoints();
    EXPECT_EQ(m_Model.QualityText(), "Good");
    m_Model.BackToSetup();
    EXPECT_EQ(m_Tools.m_Calls.back(), "hide");
}

TEST_F(StrainControlSetupModelTest, ReductionsShrinkTheLastFieldAndUndoRestoresTheFirst)
{
    m_Model.Initialize();
    ASSERT_TRUE(m_Model.ApplyReduction(50));
    ASSERT_TRUE(m_Model.ApplyReduction(50));
    // Half sizes go 100, 50, 25, because the second 50% is taken from the first result. The edges
    // are then 200 ± 25 and 150 ± 25.
    const TrackingField quarter{175, 225, 125, 175, 200, 150, 25, 25};
    EXPECT_EQ(m_Model.CurrentField(), quarter);
    ASSERT_EQ(m_Tools.m_Placed.size(), 2u);
    EXPECT_EQ(m_Tools.m_Placed.back(), quarter);
    // Half sizes are truncated to whole pixels.
    ASSERT_TRUE(m_Model.ApplyReduction(10));
    // 25 * 0.9 is 22.5, which is stored as 22.
    EXPECT_EQ(m_Model.CurrentField().halfWidth, 22);

    m_Model.Undo();
    EXPECT_EQ(m_Model.CurrentField(), m_Tools.m_Field);
    EXPECT_EQ(m_Tools.m_Placed.back(), m_Tools.m_Field);

    // 100 is refused as well as anything above it, since it would leave half sizes of zero.
    for (double refused : {100.0, 150.0}) {
        EXPECT_FALSE(m_Model.ApplyReduction(refused));
        ASSERT_FALSE(m_Ui.Questions().empty());
        EXPECT_EQ(m_Ui.Questions().back().text, "Reduction must be less than 100%");
    }
    EXPECT_EQ(m_Model.CurrentField(), m_Tools.m_Field);
    // Three reductions and one Undo make four placements; the refused ones added none.
    EXPECT_EQ(m_Tools.m_Placed.size(), 4u);
}

} // namespace
} // namespace brascot

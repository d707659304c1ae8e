// The range limit dialogs offscreen on a controller that is not connected.
#include "brascot/ui/range_limits_dlg.h"

#include "brascot/core/range_limit_settings_model.h"
#include "brascot/core/range_limits_model.h"
#include "brascot/core/set_edit_test_fixture.h"
#include "collections/collection_parameters.h"
#include "devices/axis_unit_code.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/headless_ui_service.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

using testing::MakeAxis;
using testing::UnitBits;

// Three axes, the first in millimetres and the other two in micrometres, so that the conversion
// between stored and shown numbers is tested as well.
class RangeLimitsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Controller.m_Axes = {
            MakeAxis("Stretch", 3, UnitBits({orbisk::kUnitMillimetre}), UnitBits({orbisk::kUnitMillinewton})),
            MakeAxis("Y", 3, UnitBits({orbisk::kUnitMicrometre}), UnitBits({orbisk::kUnitMillinewton})),
            MakeAxis("Z", 3, UnitBits({orbisk::kUnitMicrometre}), UnitBits({orbisk::kUnitMillinewton}))};
        // Displacement limits of 1500 to 30000 are stored, which a millimetre axis shows as 1.5
        // and 30. The force limits run from -2000 to 2000, and all switches are off.
        for (auto& limits : m_Parameters.m_RangeLimits)
            limits = {false, 1500, 30000, false, -2000, 2000, false};
    }

    orbisk::CollectionParameters m_Parameters;
    orbisk::vtGen1 m_Controller;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(RangeLimitsDlgTest, ThreeAxesShowDefaultAskOnceAndApply)
{
    // This capacity shows up below as force limits of 25000 and -25000, ten times the number set
    // here.
    m_Controller.m_LoadCells[0].capacity = 2500;
    RangeLimitsModel model(m_Parameters, m_Controller, 3, m_Ui);
    RangeLimitsAxesDlg dialog(model, m_Ui);
    dialog.show();
    const auto& x = dialog.Axis(0);
    EXPECT_EQ(x.group->title(), "Stretch Axis");
    EXPECT_EQ(x.displacementGroup->title(), "Displacement Soft Limit (mm)");
    EXPECT_EQ(x.displacementMin->text(), "1.5");
    EXPECT_FALSE(x.displacementMin->isEnabled()) << "until Enable is ticked";
    // click() acts like the user's click and emits both toggled and clicked; the default box
    // further down depends on the latter.
    x.enable->click();
    EXPECT_TRUE(x.displacementMin->isEnabled());

    x.defaultToLoadCell->click();
    EXPECT_EQ(x.forceMax->text(), "25000");
    EXPECT_EQ(x.forceMin->text(), "-25000");
    EXPECT_FALSE(x.forceMax->isEnabled());

    // Both typed limits need confirming, and the single question has to name both axes.
    dialog.Axis(1).forceMax->setText("3000");
    dialog.Axis(2).forceMax->setText("2600");
    // The answer is queued first, because the question is asked and answered within the click.
    m_Ui.QueueAnswer(orbisk::IDNO);
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_NE(m_Ui.Questions()[0].text.find("Axis 2"), std::string::npos);
    EXPECT_NE(m_Ui.Questions()[0].text.find("Axis 3"), std::string::npos);
    EXPECT_EQ(dialog.Status()->text(), "");
    // Enable is ticked in the dialog, but after a No the parameters still hold the old switch.
    EXPECT_FALSE(m_Parameters.m_RangeLimits[0].positionOn);

    // The No is not remembered, so the second Apply needs an answer of its own.
    m_Ui.QueueAnswer(orbisk::IDYES);
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Status()->text(), "Successfully Applied.");
    EXPECT_TRUE(dialog.isVisible()) << "Apply keeps the dialog open";
    EXPECT_TRUE(m_Parameters.m_RangeLimits[0].positionOn);
    // The shown 1.5 goes back to the stored 1500, so showing and reading cancel out.
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].positionMin, 1500);
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMax, 25000);
    EXPECT_TRUE(m_Parameters.m_RangeLimits[0].forceFromLoadCell);
    EXPECT_EQ(m_Parameters.m_RangeLimits[1].forceMax, 3000);
    // Applying switches the force limits on for every axis, though they started off and the dialog
    // has no box for it.
    for (size_t n = 0; n < 3; ++n)
        EXPECT_TRUE(m_Parameters.m_RangeLimits[n].forceOn) << n;
}

TEST_F(RangeLimitsDlgTest, AFieldThatIsNoNumberWritesNothing)
{
    RangeLimitsModel model(m_Parameters, m_Controller, 1, m_Ui);
    RangeLimitsAxesDlg dialog(model, m_Ui);
    dialog.show();
    dialog.Axis(0).forceMax->setText("12x");
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // The message names the field by its group's title and its label, and quotes the text as
    // typed.
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Force Soft Limit (mN) Max: \"12x\" is not a number.\nPlease enter a number.");
    // A successful apply would have switched this on, so false shows that nothing was written.
    EXPECT_FALSE(m_Parameters.m_RangeLimits[0].forceOn);
}

TEST_F(RangeLimitsDlgTest, FirstGenerationDialogHidesYOnOneAxisAndClosesOnOk)
{
    m_Controller.m_FirmwareRevision = 1400;
    // With one axis left, the dialog still builds the controls of the second but hides them.
    m_Controller.m_Axes.resize(1);
    RangeLimitSettingsModel model(m_Parameters, m_Controller, m_Ui);
    CRangeLimitSettingsDlg dialog(model, m_Ui);
    // The dialog must be shown before visibility is checked: a child of a window not yet shown
    // counts as not visible in any case.
    dialog.show();
    EXPECT_EQ(dialog.Axis(0).displacementCaption->text(), "Displacement Size (mm)");
    EXPECT_EQ(dialog.Axis(0).displacementMax->text(), "30");
    EXPECT_FALSE(dialog.Axis(1).forceMax->isVisible());
    dialog.Axis(0).defaultToLoadCell->click();
    EXPECT_EQ(dialog.Axis(0).forceMax->text(), "2500");
    dialog.Axis(0).displacementMax->setText("31.5");
    // Called directly, this takes the same path as the OK button.
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // 31.5 mm is stored as 31500.
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].positionMax, 31500);
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMax, 2500);
    // The dialog has one force field, so the 2500 in it also sets the lower limit, replacing the
    // -2000 of the setup with its negative.
    EXPECT_EQ(m_Parameters.m_RangeLimits[0].forceMin, -2500);
}

} // namespace
} // namespace brascot

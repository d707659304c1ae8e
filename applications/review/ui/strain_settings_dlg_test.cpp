/*
 * Runs the strain dialog against a fake document and a user interface that records messages
 * instead of showing them. The tests change fields through the dialog's accessors, call Apply or
 * accept, and then look at the document's settings, profile, reference image and count of redraws.
 * The last test checks the layout on a screen that is too low for the groups.
 */
#include "review/ui/strain_settings_dlg.h"

#include "controls/range_slider.h"
#include "platform/headless_ui_service.h"
#include "review/ui/fake_review_document.h"
#include "review/ui/reference_image_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace review {
namespace {

class StrainSettingsDlgTest : public ::testing::Test
{
protected:
    StrainSettingsDlgTest()
    {
        // First principal strains of 5 % to 20 %, angles of -30 to 45 degrees.
        double* max = m_Document.m_Structure.m_Maximum.m_Results;
        double* min = m_Document.m_Structure.m_Minimum.m_Results;
        // Strains are held as fractions at index 0 and the angle in degrees at index 6; the
        // automatic range has to turn the former into percent and leave the latter alone.
        max[0] = 0.2;
        min[0] = 0.05;
        max[6] = 45;
        min[6] = -30;
    }

    FakeReviewDocument m_Document{10, 10};
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(StrainSettingsDlgTest, AutoRangeFollowsTheChosenStrain)
{
    // With a reference image set, Apply has nothing to report, which the empty list of questions
    // confirms below.
    m_Document.m_Reference = 0;
    CStrainSettingsDlg dialog(m_Document, m_Ui);
    EXPECT_EQ(dialog.windowTitle(), "Tracking Strain Settings");
    EXPECT_EQ(dialog.TextType()->count(), 6);
    ASSERT_TRUE(dialog.Auto()->isChecked());
    EXPECT_FALSE(dialog.ContourMin()->isEnabled());
    dialog.TextType()->setCurrentIndex(0); // (E1), in percent
    dialog.Apply();
    // The smallest strain of 0.05 becomes 5 percent and the largest of 0.2 becomes 20.
    EXPECT_NEAR(dialog.ContourMin()->value(), 5, 1e-9);
    EXPECT_NEAR(dialog.ContourMax()->value(), 20, 1e-9);
    // (R) is entry 5 of the list while its values sit at index 6 of the results, so the two
    // numberings must not be mixed up.
    dialog.TextType()->setCurrentIndex(5); // (R), degrees as they are
    dialog.Apply();
    EXPECT_EQ(dialog.ContourMin()->value(), -30);
    EXPECT_EQ(dialog.ContourMax()->value(), 45);
    EXPECT_TRUE(m_Ui.Questions().empty());
    // One redraw for each of the two Apply calls; changing the strain type alone causes none.
    EXPECT_EQ(m_Document.m_Updates, 2);

    dialog.Auto()->setChecked(false);
    EXPECT_TRUE(dialog.ContourMin()->isEnabled());
}

TEST_F(StrainSettingsDlgTest, ApplyStoresEverythingAlsoWithoutAReference)
{
    CStrainSettingsDlg dialog(m_Document, m_Ui);
    dialog.ReferenceBox()->OnSet(); // nothing selected: no reference taken
    EXPECT_EQ(dialog.ReferenceBox()->Names()->count(), 0);
    dialog.Auto()->setChecked(false);
    dialog.ContourMin()->setValue(-1.5);
    dialog.ScaleFactor()->setValue(2.5);
    dialog.Band()->SetRange(420.7, 700.2);
    dialog.Average()->button(0)->setChecked(true);
    dialog.Apply();
    // Exactly one message for the missing image, and the checks below show that the settings were
    // stored regardless.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error:  Reference Image is Required \n");
    const orbisk::CImageViewSettings& s = m_Document.m_Settings;
    // -1.5 has an exact single precision form, so it survives the conversion to float and can be
    // compared without a tolerance.
    EXPECT_EQ(s.m_ContourValMin, -1.5);
    EXPECT_NEAR(s.m_ContourWavelengthMin, 420.7, 1e-9);
    EXPECT_FALSE(s.m_polyDataUseNeighAvg);
    // The live settings keep 420.7, but the profile holds whole wavelengths with the fraction cut
    // off: 420.7 gives 420 and 700.2 gives 700.
    EXPECT_EQ(m_Document.m_Profile.GetInt("DisplaySettings", "m_ContourWavelengthMin", 0), 420);
    EXPECT_EQ(m_Document.m_Profile.GetInt("DisplaySettings", "m_ContourWavelengthMax", 0), 700);
    // Real numbers go into the profile as text with six decimals.
    EXPECT_EQ(m_Document.m_Profile.GetString("DisplaySettings", "m_polyDataScaleFactor", ""), "2.500000");
    EXPECT_EQ(m_Document.m_Profile.GetString("DisplaySettings", "m_ContourValMin", ""), "-1.500000");
    EXPECT_EQ(m_Document.m_Updates, 1);

    // Of several selected images the first counts, so 4 is taken and 6 ignored; it reaches the
    // document when accept applies the dialog.
    m_Document.m_Selected = {4, 6};
    dialog.ReferenceBox()->OnSet();
    dialog.accept();
    EXPECT_EQ(m_Document.m_Reference, 4);
}

// Letters twice as large, as at 150 % on a small screen, make the groups
// higher than the screen: they scroll, and the window fits the screen with
// its buttons in view (it used to run off the bottom of the screen).
TEST_F(StrainSettingsDlgTest, OnALowScreenTheGroupsScrollAndTheButtonsStayInView)
{
    CStrainSettingsDlg dialog(m_Document, m_Ui);
    QFont font = dialog.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    dialog.setFont(font);
    const QRect screen = dialog.screen()->availableGeometry();
    // Guards the test itself: if the groups fitted the screen, the checks below would pass without
    // any scrolling.
    ASSERT_GT(dialog.sizeHint().height(), screen.height());
    dialog.show();
    // The window gets its final size and frame when it is shown, so measuring waits until then.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_LE(dialog.frameGeometry().height(), screen.height());
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    for (const QAbstractButton* button : box->buttons()) {
        // The buttons are children of the box, so their corners are mapped into the dialog's
        // coordinates before comparing them with its area.
        const QRect shown(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog.rect().contains(shown)) << button->text().toStdString();
    }
}

} // namespace
} // namespace review

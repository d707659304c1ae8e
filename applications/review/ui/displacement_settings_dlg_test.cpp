/*
 * Runs the dialog against a fake document that exposes its settings, profile, reference image and
 * update count. The tests cover which controls each display kind enables, how a pending reference
 * image becomes the real one, and what happens when there is none.
 */
#include "review/ui/displacement_settings_dlg.h"

#include "platform/headless_ui_service.h"
#include "review/ui/fake_review_document.h"
#include "review/ui/reference_image_box.h"

#include <QDoubleSpinBox>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(DisplacementSettingsDlg, TheDisplayKindEnablesItsOwnControls)
{
    FakeReviewDocument document(10, 10);
    orbisk::HeadlessUiService ui;
    CDisplacementSettingsDlg dialog(document, ui);
    EXPECT_EQ(dialog.windowTitle(), "Tracking Displacement Settings");
    EXPECT_TRUE(dialog.Displacements()->isChecked());
    EXPECT_TRUE(dialog.Vector()->isEnabled());
    EXPECT_FALSE(dialog.ScaleFactor()->isEnabled());
    // Only the flow button is touched; the handler listens to the other button, which is unchecked
    // as a result.
    dialog.Flow()->setChecked(true);
    EXPECT_FALSE(dialog.Vector()->isEnabled());
    EXPECT_FALSE(dialog.Path()->isEnabled());
    EXPECT_TRUE(dialog.ScaleFactor()->isEnabled());
    // Switching back must restore all three states, not just those of the first switch.
    dialog.Displacements()->setChecked(true);
    EXPECT_TRUE(dialog.Vector()->isEnabled());
    EXPECT_TRUE(dialog.Path()->isEnabled());
    EXPECT_FALSE(dialog.ScaleFactor()->isEnabled());
}

TEST(DisplacementSettingsDlg, SetTakesTheFirstSelectedImageAndApplyStoresEverything)
{
    FakeReviewDocument document(10, 10);
    // Set before the dialog is built, since the box takes its starting image from the document.
    document.m_Reference = 2;
    orbisk::HeadlessUiService ui;
    CDisplacementSettingsDlg dialog(document, ui);
    ASSERT_EQ(dialog.ReferenceBox()->Names()->count(), 1);
    EXPECT_EQ(dialog.ReferenceBox()->Names()->item(0)->text(), "000002.000.jpg");
    dialog.ReferenceBox()->OnSet(); // nothing selected: unchanged
    EXPECT_EQ(dialog.ReferenceBox()->Pending(), 2);
    // Of several selected images the first one, 5, becomes the pending reference.
    document.m_Selected = {5, 7, 9};
    dialog.ReferenceBox()->OnSet();
    EXPECT_EQ(dialog.ReferenceBox()->Pending(), 5);
    EXPECT_EQ(dialog.ReferenceBox()->Names()->item(0)->text(), "000005.000.jpg");
    EXPECT_EQ(document.m_Reference, 2); // pending until applied

    dialog.Flow()->setChecked(true);
    dialog.ScaleFactor()->setValue(2.5);
    dialog.Apply();
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(document.m_Reference, 5);
    EXPECT_TRUE(document.m_Settings.m_displacementAsFlow);
    // 2.5 has an exact float representation, so comparing with the double literal is reliable.
    EXPECT_EQ(document.m_Settings.m_vectorScaleFactor, 2.5);
    EXPECT_EQ(document.m_Profile.GetString("DisplaySettings", "m_vectorScaleFactor", ""), "2.500000");
    EXPECT_EQ(document.m_Profile.GetInt("DisplaySettings", "m_displacementAsFlow", -1), 1);
    // The head colour was not edited, but Apply writes every drawing option, changed or not.
    EXPECT_EQ(document.m_Profile.GetInt("DisplaySettings", "m_ArrowHeadColour", -1), 65535);
    // A single Apply causes one redraw, however many values changed.
    EXPECT_EQ(document.m_Updates, 1);
}

TEST(DisplacementSettingsDlg, AnEmptyReferenceIsToldAndTheRestStillApplied)
{
    FakeReviewDocument document(10, 10);
    orbisk::HeadlessUiService ui;
    CDisplacementSettingsDlg dialog(document, ui);
    EXPECT_EQ(dialog.ReferenceBox()->Names()->count(), 0);
    dialog.Path()->setChecked(true);
    // Goes through OK, which must warn once and still store the path choice.
    dialog.accept();
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Error:  Reference Image is Required \n");
    EXPECT_TRUE(document.m_Settings.m_displacementShowPath);
    EXPECT_EQ(document.m_Profile.GetInt("DisplaySettings", "m_displacementShowPath", -1), 1);
    // -1 means no reference image, and applying leaves it so.
    EXPECT_EQ(document.m_Reference, -1);
    // Cancel applies nothing.
    CDisplacementSettingsDlg other(document, ui);
    // The second dialog opened with the path choice stored above; its change to vector is dropped
    // by reject().
    other.Vector()->setChecked(true);
    other.reject();
    EXPECT_TRUE(document.m_Settings.m_displacementShowPath);
}

} // namespace
} // namespace review

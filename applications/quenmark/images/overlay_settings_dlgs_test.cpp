/*
 * Drives the three settings dialogs without a user: widgets are set directly, colour buttons are
 * clicked with a canned answer, and messages are read back from a headless UI service. Each test
 * first provokes refusals and checks that the record is unchanged, then makes a valid OK and
 * compares the whole record, so an accidental change to any compared field shows up.
 */
#include "quenmark/images/overlay_settings_dlgs.h"

#include "controls/color_button.h"
#include "platform/headless_ui_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A colour dialog that answers one colour.
review::ChooseColor Answer(QColor colour)
{
    // The current colour passed in is ignored, so each click on a colour button gives the same
    // answer.
    return [colour](const QColor&) { return std::optional<QColor>(colour); };
}

// Needs at least one message to have been shown, as back() on an empty list is undefined.
std::string LastMessage(const orbisk::HeadlessUiService& ui)
{
    return ui.Questions().back().text;
}

TEST(OverlaySettingsDlgsTest, ControlPointsRefuseBadNumbersAndKeepTheRecordUntilAValidOk)
{
    orbisk::HeadlessUiService ui;
    const overlay::ControlPointSettings original;
    ControlPointsSettingsDlg dialog(original, ui, nullptr, Answer(QColor(10, 20, 30)));
    // Shown so that the visibility check after the refusals means something.
    dialog.show();
    EXPECT_EQ(dialog.m_LineWidth->text(), "2");
    EXPECT_EQ(dialog.m_PointType->itemText(1), "Crosshair");
    EXPECT_TRUE(dialog.m_ShowText->isChecked());

    // The colour is picked before the refusals, so the later comparison with the original also
    // proves that a pending colour does not leak into the record.
    QTest::mouseClick(dialog.m_PointColourButton, Qt::LeftButton);
    dialog.m_LineWidth->setText("0");
    dialog.accept();
    EXPECT_EQ(LastMessage(ui), "Error: Line width must be greater than 0");
    dialog.m_LineWidth->setText("3px");
    dialog.m_Radius->setText("abc");
    dialog.accept();
    // The message has moved on from the line width to the radius, which shows that "3px" was taken
    // as a number while "abc" was not.
    EXPECT_EQ(LastMessage(ui), "Error: Radius must be greater than 0.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetSettings(), original);
    dialog.reject();
    EXPECT_EQ(dialog.GetSettings(), original);

    overlay::ControlPointSettings outOfRange;
    // Type 4 lies outside the list, so the dialog opens with no type selected and OK is refused
    // until one is chosen.
    outOfRange.pointType = 4;
    ControlPointsSettingsDlg second(outOfRange, ui, nullptr, Answer(QColor(10, 20, 30)));
    EXPECT_EQ(second.m_PointType->currentIndex(), -1);
    second.accept();
    EXPECT_EQ(LastMessage(ui), "Error: Invalid point type. ");
    second.m_PointType->setCurrentIndex(1);
    second.m_LineWidth->setText("3px");
    second.m_ShowText->setChecked(false);
    QTest::mouseClick(second.m_TextColourButton, Qt::LeftButton);
    second.accept();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    // Width 3 comes from "3px", type 1 and the hidden text from the widgets, and the text colour
    // from the click. The point colour, radius 10 and font size 12 were not touched and keep their
    // opening values.
    EXPECT_EQ(second.GetSettings(),
              (overlay::ControlPointSettings{Rgb(0, 0, 0), 3, 10, 1, false, Rgb(10, 20, 30), 12}));
}

TEST(OverlaySettingsDlgsTest, GridTakesItsColourOnlyWithValidNumbers)
{
    orbisk::HeadlessUiService ui;
    const overlay::GridSettings original;
    GridSettingsDlg dialog(original, ui, nullptr, Answer(QColor(255, 0, 0)));
    EXPECT_EQ(dialog.m_Spacing->text(), "100");
    // A valid colour together with a bad spacing: neither may reach the record.
    QTest::mouseClick(dialog.m_LineColourButton, Qt::LeftButton);
    dialog.m_Spacing->setText("0");
    dialog.accept();
    EXPECT_EQ(LastMessage(ui), "Grid spacing must be a positive number.");
    EXPECT_EQ(dialog.GetSettings(), original);
    dialog.reject();
    EXPECT_EQ(dialog.GetSettings(), original);

    GridSettingsDlg second(original, ui, nullptr, Answer(QColor(255, 0, 0)));
    QTest::mouseClick(second.m_LineColourButton, Qt::LeftButton);
    second.m_LineWidth->setText("3");
    second.accept();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    // Only the colour and the line width were changed; the spacing of 100 is the opening value.
    EXPECT_EQ(second.GetSettings(), (overlay::GridSettings{Rgb(255, 0, 0), 3, 100}));
}

TEST(OverlaySettingsDlgsTest, ScaleBarRefusesZeroSizesAndKeepsAPlaceNotListed)
{
    orbisk::HeadlessUiService ui;
    overlay::ScaleBarSettings original;
    // Position 9 is not one of the four listed places, so the location box shows no selection.
    original.position = 9;
    ScaleBarSettingsDlg dialog(original, ui, nullptr, Answer(QColor(1, 2, 3)));
    EXPECT_EQ(dialog.m_Location->count(), 4);
    EXPECT_EQ(dialog.m_Location->itemText(0), "Bottom Right");
    EXPECT_EQ(dialog.m_Location->currentIndex(), -1);
    dialog.m_BarWidth->setText("0");
    dialog.accept();
    EXPECT_EQ(LastMessage(ui), "The scale bar width must be positive!");
    dialog.m_BarWidth->setText("8");
    dialog.m_Length->setText("0");
    dialog.accept();
    EXPECT_EQ(LastMessage(ui), "The scale bar length must be positive!");
    EXPECT_EQ(dialog.GetSettings(), original);
    dialog.m_Length->setText("250");
    QTest::mouseClick(dialog.m_BarColourButton, Qt::LeftButton);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Position 9 survives the OK because no place was chosen, and the text colour stays because
    // only the bar colour button was clicked.
    EXPECT_EQ(dialog.GetSettings(),
              (overlay::ScaleBarSettings{Rgb(1, 2, 3), original.textColour, 250, 8, 9}));
}

} // namespace
} // namespace quenmark

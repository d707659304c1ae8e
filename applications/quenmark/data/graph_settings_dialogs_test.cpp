/*
 * Drives four dialogs through their public widgets and checks what each shows when opened, what it
 * refuses and what it returns once accepted. The line and scaling dialogs get a HeadlessUiService,
 * which records an error message in Questions(), where the tests read its text. Calling accept()
 * stands for pressing OK: a refused one leaves the dialog visible, a successful one sets result()
 * and the getter then holds the edited values.
 */
#include "platform/headless_ui_service.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/data/curve_fit_details_dlg.h"
#include "quenmark/data/data_layout_dlg.h"
#include "quenmark/data/line_settings_dialog.h"
#include "quenmark/data/manual_scaling_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(DataLayoutDlgTest, ShowsTheCountAndClosesOnAClick)
{
    DataLayoutDlg dialog(3);
    EXPECT_TRUE(dialog.Button(3)->isChecked());
    EXPECT_FALSE(dialog.Button(1)->isChecked());
    // The clicked button is already checked, so it is the click itself that has to close the
    // dialog, not a change of the checked state.
    QTest::mouseClick(dialog.Button(3), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetCount(), 3);
    DataLayoutDlg other(7); // a count outside 1-4 selects none
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(other.Button(n)->isChecked());
    // With nothing checked, a click still takes the button's own number: the count given was 7 and
    // becomes 2.
    QTest::mouseClick(other.Button(2), Qt::LeftButton);
    EXPECT_EQ(other.GetCount(), 2);
}

TEST(LineSettingsDialogTest, StoresOnlyAfterAValidOk)
{
    orbisk::HeadlessUiService ui;
    const LineSettings original{3, Rgb(0, 0, 0), 0};
    LineSettingsDialog dialog(original, ui);
    dialog.show();
    EXPECT_EQ(dialog.m_Style->count(), 4);
    EXPECT_EQ(dialog.m_Style->itemText(3), "Dash Dot");
    EXPECT_EQ(dialog.m_Width->text(), "3");
    dialog.SetColour(Rgb(0, 0, 255));
    dialog.m_Style->setCurrentIndex(2);
    // Colour and style are valid at this point and only the width is not a number, so the refusal
    // shows that one bad field holds back the whole edit.
    dialog.m_Width->setText("px");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Error with line width");
    dialog.reject();
    EXPECT_EQ(dialog.GetSettings(), original); // colour and style not kept after Cancel

    LineSettingsDialog second(original, ui);
    // Index -1 is a combo with no choice. The width still reads 3, so the style alone causes the
    // refusal.
    second.m_Style->setCurrentIndex(-1);
    second.accept();
    EXPECT_EQ(ui.Questions().back().text, "Error Line Setting is invalid.");
    second.m_Style->setCurrentIndex(1);
    // A leading number is enough for the width: "7px" is taken as 7, where "px" alone was refused.
    second.m_Width->setText("7px");
    second.SetColour(Rgb(1, 2, 3));
    second.accept();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(second.GetSettings(), (LineSettings{7, Rgb(1, 2, 3), 1}));
}

TEST(ManualScalingDlgTest, ShowsValidatesAndRefusesAReversedRange)
{
    orbisk::HeadlessUiService ui;
    GraphScalingSettings settings;
    settings.autoXMin = 1.5;
    settings.autoXMax = 9.25;
    settings.autoXTick = 0.5;
    settings.autoYTick = 0.125;
    ManualScalingDlg dialog(settings, ui);
    dialog.show();
    // Values are shown with four significant digits, so 9.25 becomes 9.250 and 0.125 becomes
    // 0.1250.
    EXPECT_EQ(dialog.m_XMin->text(), "1.500");
    EXPECT_EQ(dialog.m_XMax->text(), "9.250");
    EXPECT_EQ(dialog.m_YTick->text(), "0.1250");

    // Key events are needed here: setText does not emit textEdited, so the box would stay checked.
    QTest::keyClicks(dialog.m_XTick, "x"); // typing clears the box's check
    EXPECT_FALSE(dialog.m_AutoTicksX->isChecked());
    // With automatic ticks now off the interval is read from its box, and an empty text is not a
    // number.
    dialog.m_XTick->clear();
    dialog.accept();
    EXPECT_EQ(ui.Questions().back().text, "Error: X tick interval is not a valid number");
    QTest::mouseClick(dialog.m_AutoTicksX, Qt::LeftButton); // ticking refills the automatic step
    EXPECT_EQ(dialog.m_XTick->text(), "0.5000");

    // One typed digit takes X off autoscale; without this the reversed bounds set below would not
    // be checked.
    QTest::keyClicks(dialog.m_XMin, "0");
    EXPECT_FALSE(dialog.m_AutoscaleX->isChecked());
    dialog.m_XMin->setText("10");
    dialog.m_XMax->setText("2");
    dialog.m_YMin->setText("junk"); // Y autoscale: not read
    dialog.accept();
    EXPECT_EQ(ui.Questions().back().text, "Error: X Minimum must be below X Maximum");
    EXPECT_TRUE(dialog.isVisible());
    dialog.m_XMin->setText("2");
    dialog.m_XMax->setText("10");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSettings().manualXMin, 2);
    EXPECT_EQ(dialog.GetSettings().manualXMax, 10);
    EXPECT_FALSE(dialog.GetSettings().autoscaleX);
}

TEST(CurveFitDetailsDlgTest, LinearFit)
{
    // The three points lie on y = 2x + 1, hence slope 2 and intercept 1. The ends of the range 0
    // to 10 then give 2 * 0 + 1 = 1 and 2 * 10 + 1 = 21.
    auto fit = CreateCurveFit(CurveFitLinear, {0, 5, 10}, {1, 11, 21});
    fit->SetRange({0, 10, "line", CurveFitLinear});
    fit->SetAxisNames("Time (S)", "X Force (mN)");
    ChartFilter filter;
    filter.setName = "Main";
    fit->SetChartFilters({filter});
    CurveFitDetailsDlg dialog(*fit, 1);
    dialog.show();
    EXPECT_EQ(dialog.m_Type->text(), "Linear");
    EXPECT_EQ(dialog.m_CoefficientLabels[0]->text(), "Slope");
    EXPECT_EQ(dialog.m_CoefficientLabels[1]->text(), "Y-Intercept");
    EXPECT_EQ(dialog.m_Coefficients[0]->text(), "2.00000000");
    EXPECT_EQ(dialog.m_Coefficients[1]->text(), "1.00000000");
    EXPECT_EQ(dialog.m_StartX->text(), "0.00");
    EXPECT_EQ(dialog.m_EndX->text(), "10.00");
    EXPECT_EQ(dialog.m_StartY->text(), "1.000");
    EXPECT_EQ(dialog.m_EndY->text(), "21.00");
    // A line has two coefficients, so the boxes from index 2 on are hidden. The check means
    // something only after show(), since the children of a hidden dialog are not visible either.
    EXPECT_FALSE(dialog.m_Coefficients[2]->isVisible());
    EXPECT_FALSE(dialog.m_CoefficientLabels[3]->isVisible());
    EXPECT_EQ(dialog.m_XAxisLabel->text(), "Time (S)");
    // Row 0 holds the headings, so one filter makes two rows. The assertion stops the test before
    // the cells of a missing row are read.
    ASSERT_EQ(dialog.m_Filters->GetRowCount(), 2);
    EXPECT_EQ(dialog.m_Filters->GetItemText(0, 3), "Repeat");
    EXPECT_EQ(dialog.m_Filters->GetItemText(1, 0), "Main");
    EXPECT_EQ(dialog.m_Filters->GetColumnWidth(3), 0); // one repeat
}

} // namespace
} // namespace quenmark

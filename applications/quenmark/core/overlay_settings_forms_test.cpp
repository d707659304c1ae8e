/*
 * Checks the conversion between overlay settings and dialog forms in both directions. Each test
 * makes a form from settings, edits its texts and compares the validated record or the exact
 * message. Forms are reused between steps, so a value left from an earlier step can decide which
 * message comes next.
 */
#include "quenmark/core/overlay_settings_forms.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(OverlaySettingsFormsTest, ControlPointsReadLeadingNumbersAndTellTheFirstFault)
{
    // The defaults must survive the trip from settings to form and back unchanged.
    const overlay::ControlPointSettings defaults;
    ControlPointsForm form = MakeControlPointsForm(defaults);
    EXPECT_EQ(form.lineWidth, "2");
    EXPECT_EQ(form.radius, "10");
    EXPECT_EQ(form.pointType, 0);
    EXPECT_EQ(*ValidateControlPointsForm(form).record, defaults);

    struct Case
    {
        std::string lineWidth;
        std::string radius;
        int pointType;
        std::string message;
    };
    // Each row reaches one check further than the width check or stops there: "0" and "px" fail on
    // width, "abc" on radius, -1 on the point type. The font size stays valid from the defaults,
    // since it is checked before these.
    const Case faults[] = {
        {"0", "10", 0, "Error: Line width must be greater than 0"},
        {"px", "10", 0, "Error: Line width must be greater than 0"},
        {"3", "abc", 0, "Error: Radius must be greater than 0."},
        {"3", "5", -1, "Error: Invalid point type. "},
    };
    for (const Case& c : faults) {
        form.lineWidth = c.lineWidth;
        form.radius = c.radius;
        form.pointType = c.pointType;
        const FormResult<overlay::ControlPointSettings> result = ValidateControlPointsForm(form);
        EXPECT_FALSE(result.record) << c.message;
        EXPECT_EQ(result.message, c.message);
    }

    // The suffix in "3px" and the leading space in " 7" are both tolerated, giving 3 and 7.
    form = {Rgb(1, 2, 3), "3px", " 7", 1, false, "9", Rgb(4, 5, 6)};
    EXPECT_EQ(*ValidateControlPointsForm(form).record,
              (overlay::ControlPointSettings{Rgb(1, 2, 3), 3, 7, 1, false, Rgb(4, 5, 6), 9}));
    form.fontSize = "big";
    EXPECT_EQ(ValidateControlPointsForm(form).message, "Please enter an integer.");

    // Point type 5 lies beyond the two names, so the form shows no selection.
    overlay::ControlPointSettings odd;
    odd.pointType = 5;
    EXPECT_EQ(MakeControlPointsForm(odd).pointType, -1);
}

TEST(OverlaySettingsFormsTest, GridNeedsPositiveWholeNumbers)
{
    GridForm form = MakeGridForm(overlay::GridSettings());
    EXPECT_EQ(form.spacing, "100");
    form.lineColour = Rgb(9, 9, 9);
    form.spacing = "0";
    EXPECT_EQ(ValidateGridForm(form).message, "Grid spacing must be a positive number.");
    // The spacing is still "0" here, which shows that the line width is checked before it.
    form.lineWidth = "-1";
    EXPECT_EQ(ValidateGridForm(form).message, "Line width must be a positive number.");
    // Unlike the control point width, a grid width with a suffix is rejected, and this comes
    // before any range check.
    form.lineWidth = "2x";
    EXPECT_EQ(ValidateGridForm(form).message, "Please enter an integer.");
    form.lineWidth = "2";
    form.spacing = "250";
    EXPECT_EQ(*ValidateGridForm(form).record, (overlay::GridSettings{Rgb(9, 9, 9), 2, 250}));
}

TEST(OverlaySettingsFormsTest, ScaleBarNeedsPositiveSizesAndKeepsItsPlaceWithoutAChoice)
{
    overlay::ScaleBarSettings current;
    // Position 7 is outside the four locations, so it can show that an unknown value is kept
    // rather than replaced.
    current.position = 7;
    ScaleBarForm form = MakeScaleBarForm(current);
    EXPECT_EQ(form.position, -1);
    form.barWidth = "0";
    EXPECT_EQ(ValidateScaleBarForm(current, form).message, "The scale bar width must be positive!");
    form.barWidth = "12";
    form.length = "0";
    EXPECT_EQ(ValidateScaleBarForm(current, form).message, "The scale bar length must be positive!");
    form.length = "500";
    form.barColour = Rgb(1, 1, 1);
    form.textColour = Rgb(2, 2, 2);
    // The form's position is still -1, so 7 must come back from the current settings along with
    // the edited values.
    EXPECT_EQ(*ValidateScaleBarForm(current, form).record,
              (overlay::ScaleBarSettings{Rgb(1, 1, 1), Rgb(2, 2, 2), 500, 12, 7}));
    form.position = overlay::ScaleBarSettings::kTopLeft;
    EXPECT_EQ(ValidateScaleBarForm(current, form).record->position, overlay::ScaleBarSettings::kTopLeft);
}

} // namespace
} // namespace quenmark

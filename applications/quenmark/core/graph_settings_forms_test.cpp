/*
 * Feeds texts to the form validators without any dialog and checks the outcome: a record when the
 * input is accepted, otherwise the exact message the user would see. Where several inputs are
 * wrong, the expected message also fixes the order of the checks.
 */
#include "quenmark/core/graph_settings_forms.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(LineSettingsFormTest, WidthAndStyle)
{
    const LineSettings current{3, Rgb(1, 1, 1), 0};
    // Style 3 is the last valid index of the four names, and the width text has both a leading
    // blank and a tail to ignore.
    const auto ok = ValidateLineSettings(current, Rgb(9, 8, 7), 3, " 7px");
    ASSERT_TRUE(ok.record);
    EXPECT_EQ(*ok.record, (LineSettings{7, Rgb(9, 8, 7), 3}));
    // The first two have no digits, "0" and "-2" are read but lie below 1, and the last is too
    // large for an int.
    for (const std::string text : {"px", "", "0", "-2", "99999999999"}) {
        const auto bad = ValidateLineSettings(current, Rgb(9, 8, 7), 1, text);
        EXPECT_FALSE(bad.record) << text;
        EXPECT_EQ(bad.message, "Error with line width") << text;
    }
    // The width is good here, so the message can only come from the style index.
    EXPECT_EQ(ValidateLineSettings(current, 0, -1, "3").message, "Error Line Setting is invalid.");
    EXPECT_EQ(LineStyleNames(), (std::vector<std::string>{"Solid", "Dash", "Dot", "Dash Dot"}));
}

TEST(ScalingFormTest, ShowsAutomaticOrManualValues)
{
    GraphScalingSettings s;
    // X stays automatic and Y is manual, so each box shows which of the two sources it came from.
    s.autoXMin = 1.234;
    s.autoXMax = 9;
    s.manualYMin = -1;
    s.manualYMax = 2;
    s.autoscaleY = false;
    s.autoXTick = 0.5;
    s.manualYTick = 0.25;
    s.autoTicksY = false;
    const ScalingForm form = MakeScalingForm(s);
    EXPECT_EQ(form.xMin, "1.234");
    // The texts keep four significant digits, so 9 gains three decimals and 0.5 gains four.
    EXPECT_EQ(form.xMax, "9.000");
    EXPECT_EQ(form.yMin, "-1.000");
    EXPECT_EQ(form.xTick, "0.5000");
    EXPECT_EQ(form.yTick, "0.2500");
    EXPECT_FALSE(form.autoscaleY);
    EXPECT_EQ(ScalingAutoText(0.5), "0.5000");
}

TEST(ScalingFormTest, ValidatesInOrderAndRefusesReversedRanges)
{
    GraphScalingSettings s;
    ScalingForm form;
    form.autoscaleX = false;
    // The ends are compared as numbers; as text, "10" would sort before "2" and the range would be
    // refused.
    form.xMin = "2";
    form.xMax = "10";
    form.yMin = "junk"; // autoscale Y: not read
    auto result = ValidateScaling(s, form);
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->manualXMin, 2);
    EXPECT_EQ(result.record->manualXMax, 10);
    EXPECT_FALSE(result.record->autoscaleX);

    // A minimum above the maximum, or equal to it, is refused with its reason.
    for (const auto& [min, max] : {std::pair{"10", "2"}, std::pair{"5", "5"}}) {
        form.xMin = min;
        form.xMax = max;
        result = ValidateScaling(s, form);
        EXPECT_FALSE(result.record) << min;
        EXPECT_EQ(result.message, "Error: X Minimum must be below X Maximum") << min;
    }
    ScalingForm yForm;
    yForm.autoscaleY = false;
    yForm.yMin = "1";
    yForm.yMax = "-1";
    yForm.xMin = "9"; // autoscale X: not read
    EXPECT_EQ(ValidateScaling(s, yForm).message, "Error: Y Minimum must be below Y Maximum");
    // A good X range is put back, so the next refusal can come only from the empty tick box.
    form.xMin = "2";
    form.xMax = "10";

    form.autoTicksX = false;
    form.xTick = "";
    result = ValidateScaling(s, form);
    EXPECT_FALSE(result.record);
    EXPECT_EQ(result.message, "Error: X tick interval is not a valid number");

    form = ScalingForm();
    form.autoscaleY = false;
    form.yMin = "1";
    // Unlike a line width, a scaling box must be a number to its end, so the trailing letter is
    // not ignored.
    form.yMax = "1x";
    EXPECT_EQ(ValidateScaling(s, form).message, "Error: Y Maximum is not a valid number");
    // Now a box of each axis is bad, and X is reported because it is read first.
    form.autoscaleX = false;
    form.xMin = "a";
    EXPECT_EQ(ValidateScaling(s, form).message, "Error: X Minimum is not a valid number");
}

TEST(ScalingFormTest, AValueThatIsNoFiniteNumberIsRefused)
{
    const struct
    {
        // A pointer to member lets one loop spoil each of the six boxes in turn.
        std::string ScalingForm::*box;
        const char* message;
    } boxes[] = {
        {&ScalingForm::xMin, "Error: X Minimum is not a valid number"},
        {&ScalingForm::xMax, "Error: X Maximum is not a valid number"},
        {&ScalingForm::yMin, "Error: Y Minimum is not a valid number"},
        {&ScalingForm::yMax, "Error: Y Maximum is not a valid number"},
        {&ScalingForm::xTick, "Error: X tick interval is not a valid number"},
        {&ScalingForm::yTick, "Error: Y tick interval is not a valid number"},
    };
    for (const auto& b : boxes) {
        // "1e309" looks like a plain number but is above the largest double, about 1.8e308.
        for (const char* text : {"nan", "inf", "-inf", "NaN", "1e309"}) {
            ScalingForm form;
            // All four checks must be cleared, or the spoiled box might not be read.
            form.autoscaleX = form.autoscaleY = form.autoTicksX = form.autoTicksY = false;
            // Each minimum equals its maximum here, which would be refused as well. The message
            // about the number still wins, because the boxes are read before the ranges are
            // compared.
            form.xMin = form.xMax = form.yMin = form.yMax = form.xTick = form.yTick = "1";
            form.*b.box = text;
            const auto result = ValidateScaling(GraphScalingSettings(), form);
            EXPECT_FALSE(result.record) << text;
            EXPECT_EQ(result.message, b.message) << text;
        }
    }
}

} // namespace
} // namespace quenmark

/*
 * Carries line and scaling settings between their records and the text boxes of the dialogs.
 * MakeScalingForm writes the values in force as text; the two validators read the user's input
 * back. They work on a copy of the current record and hand it over only after the last check, so a
 * refused form yields just a message. The first failed check ends the work, so the order of the
 * checks decides which message the user sees.
 */
#include "quenmark/core/graph_settings_forms.h"

#include "platform/number_text.h"
#include "quenmark/core/text_helpers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quenmark {

namespace {

// The width as the standard string-to-int conversion reads it; none without
// digits or out of range.
std::optional<int> ReadWidth(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t digits = i;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
        ++digits;
    // strtol gives 0 both for "0" and for text without digits, so a digit is required first. Text
    // after the digits is ignored: " 7px" reads as 7.
    if (digits >= text.size() || text[digits] < '0' || text[digits] > '9')
        return std::nullopt;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // width. The int limits matter where long has 64 bits: 3000000000 fits there but not in an
    // int.
    errno = 0;
    const long value = std::strtol(text.c_str() + i, nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// One box: a finite number, stored where it belongs; false after the message.
// "nan" and "inf" read as numbers but bound no axis.
bool ReadBox(const std::string& text, const char* message, double& target, std::string& failure)
{
    double value = 0;
    // The number is parsed into a local, so the target keeps its old value when the box is
    // refused.
    if (!IsNumber(text) || !orbisk::ParseDouble(text, value) || !std::isfinite(value)) {
        failure = message;
        return false;
    }
    target = value;
    return true;
}

} // namespace

const std::vector<std::string>& LineStyleNames()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> names{"Solid", "Dash", "Dot", "Dash Dot"};
    return names;
}

FormResult<LineSettings> ValidateLineSettings(const LineSettings& current, ColorRef colour, int styleIndex,
                                              const std::string& widthText)
{
    FormResult<LineSettings> result;
    if (styleIndex < 0 || styleIndex >= static_cast<int>(LineStyleNames().size())) {
        result.message = "Error Line Setting is invalid.";
        return result;
    }
    const std::optional<int> width = ReadWidth(widthText);
    // A line narrower than a pixel is no line.
    if (!width || *width < 1) {
        result.message = "Error with line width";
        return result;
    }
    LineSettings settings = current;
    settings.colour = colour;
    settings.style = styleIndex;
    settings.width = *width;
    result.record = settings;
    return result;
}

std::string ScalingAutoText(double value)
{
    return NumberText(value);
}

ScalingForm MakeScalingForm(const GraphScalingSettings& s)
{
    ScalingForm form;
    form.autoscaleX = s.autoscaleX;
    form.autoscaleY = s.autoscaleY;
    form.autoTicksX = s.autoTicksX;
    form.autoTicksY = s.autoTicksY;
    // The record itself picks the manual or automatic pair for each axis, so the boxes show what
    // the graph uses now.
    const auto [xMin, xMax] = s.XRange();
    const auto [yMin, yMax] = s.YRange();
    form.xMin = NumberText(xMin);
    form.xMax = NumberText(xMax);
    form.yMin = NumberText(yMin);
    form.yMax = NumberText(yMax);
    form.xTick = NumberText(s.XTickStep());
    form.yTick = NumberText(s.YTickStep());
    return form;
}

FormResult<GraphScalingSettings> ValidateScaling(const GraphScalingSettings& current, const ScalingForm& form)
{
    FormResult<GraphScalingSettings> result;
    GraphScalingSettings s = current;
    // The checks are copied first because the tests below read them from `s` to decide which boxes
    // count.
    s.autoscaleX = form.autoscaleX;
    s.autoscaleY = form.autoscaleY;
    s.autoTicksX = form.autoTicksX;
    s.autoTicksY = form.autoTicksY;
    // An alias, so a message written by ReadBox is already in the result when the function
    // returns.
    std::string& failure = result.message;
    // The boxes of a ticked check are not read at all. Whatever they hold, the manual values
    // already in the record survive.
    if (!s.autoscaleX &&
        (!ReadBox(form.xMin, "Error: X Minimum is not a valid number", s.manualXMin, failure) ||
         !ReadBox(form.xMax, "Error: X Maximum is not a valid number", s.manualXMax, failure)))
        return result;
    if (!s.autoscaleY &&
        (!ReadBox(form.yMin, "Error: Y Minimum is not a valid number", s.manualYMin, failure) ||
         !ReadBox(form.yMax, "Error: Y Maximum is not a valid number", s.manualYMax, failure)))
        return result;
    if (!s.autoTicksX &&
        !ReadBox(form.xTick, "Error: X tick interval is not a valid number", s.manualXTick, failure))
        return result;
    if (!s.autoTicksY &&
        !ReadBox(form.yTick, "Error: Y tick interval is not a valid number", s.manualYTick, failure))
        return result;
    // A range the wrong way round or of no length draws no axis the user
    // meant; say so rather than guess.
    if (!s.autoscaleX && !(s.manualXMin < s.manualXMax)) {
        failure = "Error: X Minimum must be below X Maximum";
        return result;
    }
    if (!s.autoscaleY && !(s.manualYMin < s.manualYMax)) {
        failure = "Error: Y Minimum must be below Y Maximum";
        return result;
    }
    result.record = s;
    return result;
}

} // namespace quenmark

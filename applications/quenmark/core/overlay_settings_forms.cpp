/*
 * Converts overlay settings to the texts and list indices of their dialogs, and checks the edited
 * forms on the way back. Each Make function formats a settings record; the matching Validate
 * function parses the form into a fresh record or returns no record and a message. Checks run in a
 * fixed order and stop at the first failure, so the user sees one message at a time.
 */
#include "quenmark/core/overlay_settings_forms.h"

#include "platform/number_text.h"

namespace quenmark {

namespace {

constexpr const char* kNotAnInteger = "Please enter an integer.";

// An index of the list, else -1 (nothing selected).
int ListIndex(int value, size_t count)
{
    return value >= 0 && static_cast<size_t>(value) < count ? value : -1;
}

} // namespace

// The order is part of the data: an entry's index is stored as the point type, so reordering would
// change the meaning of stored settings.
const std::vector<std::string>& PointTypeNames()
{
    static const std::vector<std::string> names = {"Rectangle", "Crosshair"};
    return names;
}

const std::vector<std::string>& ScaleBarLocationNames()
{
    static const std::vector<std::string> names = {"Bottom Right", "Bottom Left", "Top Left", "Top Right"};
    return names;
}

// A stored point type outside the list becomes -1, so the dialog opens without a selection. The
// initialisers follow the form's member order.
ControlPointsForm MakeControlPointsForm(const overlay::ControlPointSettings& settings)
{
    return {settings.pointColour,
            orbisk::FormatInt(settings.lineWidth),
            orbisk::FormatInt(settings.radius),
            ListIndex(settings.pointType, PointTypeNames().size()),
            settings.showStrainText,
            orbisk::FormatInt(settings.fontSize),
            settings.textColour};
}

// The font size is parsed strictly and first, so its message wins over the others. Line width and
// radius take their leading digits instead: "3px" gives 3, while "px" fails the check for at least
// 1.
FormResult<overlay::ControlPointSettings> ValidateControlPointsForm(const ControlPointsForm& form)
{
    overlay::ControlPointSettings settings;
    if (!orbisk::ParseInt(form.fontSize, settings.fontSize))
        return {std::nullopt, kNotAnInteger};
    settings.lineWidth = orbisk::LeadingInt(form.lineWidth);
    if (settings.lineWidth < 1)
        return {std::nullopt, "Error: Line width must be greater than 0"};
    settings.radius = orbisk::LeadingInt(form.radius);
    if (settings.radius < 1)
        return {std::nullopt, "Error: Radius must be greater than 0."};
    // -1 is the form's mark for no selection.
    if (form.pointType < 0)
        return {std::nullopt, "Error: Invalid point type. "};
    settings.pointType = form.pointType;
    settings.pointColour = form.pointColour;
    settings.showStrainText = form.showStrainText;
    settings.textColour = form.textColour;
    return {settings, {}};
}

GridForm MakeGridForm(const overlay::GridSettings& settings)
{
    return {settings.lineColour, orbisk::FormatInt(settings.lineWidth), orbisk::FormatInt(settings.spacing)};
}

// Both texts are parsed before either range is checked, so "2x" with a spacing of "0" reports the
// integer message, not the spacing one.
FormResult<overlay::GridSettings> ValidateGridForm(const GridForm& form)
{
    overlay::GridSettings settings;
    settings.lineColour = form.lineColour;
    if (!orbisk::ParseInt(form.lineWidth, settings.lineWidth) ||
        !orbisk::ParseInt(form.spacing, settings.spacing))
        return {std::nullopt, kNotAnInteger};
    if (settings.lineWidth <= 0)
        return {std::nullopt, "Line width must be a positive number."};
    if (settings.spacing <= 0)
        return {std::nullopt, "Grid spacing must be a positive number."};
    return {settings, {}};
}

ScaleBarForm MakeScaleBarForm(const overlay::ScaleBarSettings& settings)
{
    return {settings.barColour, settings.textColour, orbisk::FormatInt(settings.length),
            orbisk::FormatInt(settings.barWidth),
            ListIndex(settings.position, ScaleBarLocationNames().size())};
}

FormResult<overlay::ScaleBarSettings> ValidateScaleBarForm(const overlay::ScaleBarSettings& current,
                                                           const ScaleBarForm& form)
{
    // Starting from the current settings lets the old position survive when the form has none
    // chosen.
    overlay::ScaleBarSettings settings = current;
    settings.barColour = form.barColour;
    settings.textColour = form.textColour;
    if (!orbisk::ParseInt(form.length, settings.length) ||
        !orbisk::ParseInt(form.barWidth, settings.barWidth))
        return {std::nullopt, kNotAnInteger};
    if (settings.barWidth <= 0)
        return {std::nullopt, "The scale bar width must be positive!"};
    if (settings.length <= 0)
        return {std::nullopt, "The scale bar length must be positive!"};
    // A stored position of 7 has no list entry and shows as -1; accepting the dialog then leaves 7
    // in place.
    if (form.position >= 0)
        settings.position = form.position;
    return {settings, {}};
}

} // namespace quenmark

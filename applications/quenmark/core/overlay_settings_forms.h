#pragma once

#include "quenmark/core/graph_settings_forms.h"
#include "quenmark/core/overlay_settings.h"

#include <string>
#include <vector>

namespace quenmark {

// What the three overlay settings dialogs show. Numbers are the edits' texts;
// a list index of -1 is no selection.

struct ControlPointsForm
{
    ColorRef pointColour = 0;
    std::string lineWidth; // read up to its first non-digit: "3px" is 3
    std::string radius;    // likewise
    int pointType = -1;
    bool showStrainText = false;
    std::string fontSize;
    ColorRef textColour = 0;
};
ControlPointsForm MakeControlPointsForm(const overlay::ControlPointSettings& settings);
// Line width and radius at least 1, a point type chosen, the font size a whole number.
FormResult<overlay::ControlPointSettings> ValidateControlPointsForm(const ControlPointsForm& form);
// "Rectangle", "Crosshair": the index is the point type.
const std::vector<std::string>& PointTypeNames();

struct GridForm
{
    ColorRef lineColour = 0;
    std::string lineWidth;
    std::string spacing;
};
GridForm MakeGridForm(const overlay::GridSettings& settings);
// Whole numbers, both positive.
FormResult<overlay::GridSettings> ValidateGridForm(const GridForm& form);

struct ScaleBarForm
{
    ColorRef barColour = 0;
    ColorRef textColour = 0;
    std::string length;
    std::string barWidth;
    int position = -1;
};
ScaleBarForm MakeScaleBarForm(const overlay::ScaleBarSettings& settings);
// Whole numbers, both positive; without a chosen location the old one stays.
FormResult<overlay::ScaleBarSettings> ValidateScaleBarForm(const overlay::ScaleBarSettings& current,
                                                           const ScaleBarForm& form);
// "Bottom Right", "Bottom Left", "Top Left", "Top Right": the index is the position.
const std::vector<std::string>& ScaleBarLocationNames();

} // namespace quenmark

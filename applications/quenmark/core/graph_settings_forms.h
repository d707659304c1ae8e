#pragma once

#include "quenmark/core/chart_filter.h"
#include "quenmark/core/graph_scaling.h"

#include <optional>
#include <string>

namespace quenmark {

// The outcome of a dialog's OK: the record to keep, or the first message (the
// dialog stays open and the caller's record is untouched).
template <typename Record> struct FormResult
{
    std::optional<Record> record;
    std::string message;
};

// The line settings dialog: the chosen colour, the style list's selection
// (-1 for none) and the width text (leading blanks, a sign and digits, the rest
// ignored; at least 1).
FormResult<LineSettings> ValidateLineSettings(const LineSettings& current, ColorRef colour, int styleIndex,
                                              const std::string& widthText);
// "Solid", "Dash", "Dot", "Dash Dot": the index is the pen style.
const std::vector<std::string>& LineStyleNames();

// The scaling dialog's boxes and checks.
struct ScalingForm
{
    std::string xMin, xMax, yMin, yMax, xTick, yTick;
    bool autoscaleX = true;
    bool autoscaleY = true;
    bool autoTicksX = true;
    bool autoTicksY = true;
};
// What the dialog shows of a record, each number by the program's number
// rule: the automatic values where the check is ticked.
ScalingForm MakeScalingForm(const GraphScalingSettings& settings);
// Texts a ticked box writes into its boxes.
std::string ScalingAutoText(double value);
// The checks are stored; the boxes of cleared checks must be finite numbers,
// a manual range's minimum below its maximum.
FormResult<GraphScalingSettings> ValidateScaling(const GraphScalingSettings& current,
                                                 const ScalingForm& form);

} // namespace quenmark

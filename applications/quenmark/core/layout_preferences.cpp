#include "quenmark/core/layout_preferences.h"

#include "platform/number_text.h"

namespace quenmark {

namespace {

std::string Field(int value)
{
    return "," + orbisk::FormatInt(value);
}

std::string Fields(ColorRef colour)
{
    return Field(colour & 0xFF) + Field((colour >> 8) & 0xFF) + Field((colour >> 16) & 0xFF);
}

} // namespace

std::string FormatImageLayoutLines(const LayoutPreferences& layout, bool withImageLayout)
{
    std::string lines;
    if (withImageLayout)
        lines += "IMAGELAYOUT" + Field(layout.imageLayout) + "\n";
    lines += "GRID" + Field(layout.gridVisible) + Field(layout.gridSpacing) + Fields(layout.gridColour) +
             Field(layout.gridLineWidth) + "\n";
    lines += "SCALEBAR" + Field(layout.scaleBarVisible) + Fields(layout.scaleBarColour) +
             Fields(layout.scaleBarTextColour) + Field(layout.scaleBarLocation) +
             Field(layout.scaleBarWidth) + Field(layout.scaleBarLength) + "\n";
    lines += "CONTROLPOINTS" + Field(layout.controlPointsVisible) + Field(layout.controlPointLineWidth) +
             Field(layout.controlPointType) + Field(layout.controlPointRadius) +
             Fields(layout.controlPointColour) + Field(layout.showStrainText) +
             Field(layout.strainTextFontSize) + Fields(layout.strainTextColour) + "\n";
    return lines;
}

} // namespace quenmark

/*
 * Converts the three image overlays to their lines in the layout file and back. ReadTemplateLine
 * picks a reader by the keyword in field 0, and each reader takes its values by fixed position.
 * Writer and readers share no table of positions, so a change to the field order has to be made in
 * both.
 */
#include "quenmark/core/overlay_settings.h"

#include "quenmark/core/record_fields.h"

namespace quenmark::overlay {

namespace {

// A colour fills three fields: the line colour has 3 to 5, which puts the width at 6.
void ReadGridLine(const std::vector<std::string>& fields, ImageOverlays& overlays)
{
    TakeFlag(fields, 1, overlays.gridShown);
    TakeInt(fields, 2, overlays.grid.spacing);
    TakeColour(fields, 3, overlays.grid.lineColour);
    TakeInt(fields, 6, overlays.grid.lineWidth);
}

void ReadScaleBarLine(const std::vector<std::string>& fields, ImageOverlays& overlays)
{
    // The bar colour has fields 2 to 4 and the text colour 5 to 7, so the position follows at 8.
    ScaleBarSettings& bar = overlays.scaleBar;
    TakeFlag(fields, 1, overlays.scaleBarShown);
    TakeColour(fields, 2, bar.barColour);
    TakeColour(fields, 5, bar.textColour);
    TakeInt(fields, 8, bar.position);
    TakeInt(fields, 9, bar.barWidth);
    TakeInt(fields, 10, bar.length);
}

void ReadControlPointsLine(const std::vector<std::string>& fields, ImageOverlays& overlays)
{
    ControlPointSettings& points = overlays.controlPoints;
    TakeFlag(fields, 1, overlays.controlPointsShown);
    TakeInt(fields, 2, points.lineWidth);
    TakeInt(fields, 3, points.pointType);
    TakeInt(fields, 4, points.radius);
    TakeColour(fields, 5, points.pointColour);
    // Files of older versions end here: their points were labelled, 12 pt, white.
    if (fields.size() <= 8) {
        // The defaults are set outright, since the overlays passed in may hold label settings from
        // before this line was read.
        const ControlPointSettings labelled;
        points.showStrainText = labelled.showStrainText;
        points.fontSize = labelled.fontSize;
        points.textColour = labelled.textColour;
        return;
    }
    TakeFlag(fields, 8, points.showStrainText);
    TakeInt(fields, 9, points.fontSize);
    TakeColour(fields, 10, points.textColour);
}

} // namespace

std::string WriteTemplateLines(const ImageOverlays& overlays)
{
    const GridSettings& grid = overlays.grid;
    const ScaleBarSettings& bar = overlays.scaleBar;
    const ControlPointSettings& points = overlays.controlPoints;
    // New fields belong at the end of a line: one put in between would shift the positions that
    // the readers use for all that follow.
    return "GRID" + IntField(overlays.gridShown) + IntField(grid.spacing) + ColourFields(grid.lineColour) +
           IntField(grid.lineWidth) + "\n" + "SCALEBAR" + IntField(overlays.scaleBarShown) +
           ColourFields(bar.barColour) + ColourFields(bar.textColour) + IntField(bar.position) +
           IntField(bar.barWidth) + IntField(bar.length) + "\n" + "CONTROLPOINTS" +
           IntField(overlays.controlPointsShown) + IntField(points.lineWidth) + IntField(points.pointType) +
           IntField(points.radius) + ColourFields(points.pointColour) + IntField(points.showStrainText) +
           IntField(points.fontSize) + ColourFields(points.textColour) + "\n";
}

bool ReadTemplateLine(const std::vector<std::string>& fields, ImageOverlays& overlays)
{
    // An empty list has no keyword, and fields[0] below must not be read from it.
    if (fields.empty())
        return false;
    if (fields[0] == "GRID")
        ReadGridLine(fields, overlays);
    else if (fields[0] == "SCALEBAR")
        ReadScaleBarLine(fields, overlays);
    else if (fields[0] == "CONTROLPOINTS")
        ReadControlPointsLine(fields, overlays);
    else
        return false;
    // True means that the keyword was known; it does not tell whether the line had all its fields.
    return true;
}

} // namespace quenmark::overlay

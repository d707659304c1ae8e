#pragma once

#include "review/object_data.h"

#include "display/resize_rect.h"

#include <cstdint>
#include <vector>

class QPainter;
class QString;

namespace review {

// The structure drawn over the review picture, with the colours, widths and
// zoom of the structure's settings: positions are image pixels times the zoom.
// Each answers 0, drawing nothing, when the structure has no settings, else 1.

// Edges, vertex circles, point and polygon numbers and point rates, each as the settings say.
void DrawStructure(QPainter& painter, const objectdata& structure);
// Every polygon's edges, shortened to end at the vertex circles.
int DrawPolygonEdges(QPainter& painter, const objectdata& structure);
// A circle at every point, in the selected colour when selected.
int DrawVertices(QPainter& painter, const objectdata& structure);
int DrawPointIds(QPainter& painter, const objectdata& structure);
int DrawPolygonIds(QPainter& painter, const objectdata& structure);
// Overlay kind 1: each point's path (or its flow vector) from the reference image.
int DrawDisplacements(QPainter& painter, const objectdata& structure);
// Overlay kind 2: contour fill, strain ellipses and values of the polygons.
// With the automatic range the contour range is written into the settings.
int DrawPolygonData(QPainter& painter, const objectdata& structure);
// The rates of the points (their extra values) in the settings' kind, when
// shown; a point with too few values is left out.
int DrawPointRates(QPainter& painter, const objectdata& structure);
// Text with its top-left corner at the image position; false when nothing was drawn.
bool DrawLabel(QPainter& painter, const objectdata& structure, const QString& text, double x, double y,
               orbisk::ColorRef colour, int pointSize);
// The selection rectangle, corners in image pixels.
int DrawRectangle(QPainter& painter, const objectdata& structure, int x1, int y1, int x2, int y2, int width);

// Building blocks; points and ends in image pixels.
int DrawEdge(QPainter& painter, const objectdata& structure, const ZPoint& a, const ZPoint& b);
int DrawSegment(QPainter& painter, const objectdata& structure, double x1, double y1, double x2, double y2,
                orbisk::ColorRef colour, int width);
// A segment and a disc of `headRadius` at its end (none below 1).
int DrawArrow(QPainter& painter, const objectdata& structure, double x1, double y1, double x2, double y2,
              orbisk::ColorRef colour, int width, orbisk::ColorRef headColour, int headRadius);
int FillPolygon(QPainter& painter, const objectdata& structure, const std::vector<uint32_t>& corners,
                orbisk::ColorRef colour);
// An ellipse about (cx, cy) with half-axes along the unit direction (c, s)
// and across it, all in view pixels; half-axes are strains and may be
// negative: their sizes are drawn.
int DrawStrainEllipse(QPainter& painter, const objectdata& structure, double cx, double cy, double halfAlong,
                      double halfAcross, double c, double s, orbisk::ColorRef colour, int width);

} // namespace review

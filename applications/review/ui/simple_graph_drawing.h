#pragma once

class QPainter;

namespace review {

class CSimpleGraph;

// Draws the graph at its settings' zoom while the settings show it: the
// background and border, the shown curves and the marker, a green disc of
// radius 4. Nothing without settings.
void DrawSimpleGraph(QPainter& painter, const CSimpleGraph& graph);

} // namespace review

#pragma once

#include <vector>

namespace controls {

// A point of a specimen shape's picture, on its canvas of kSpecimenShapeWidth
// x kSpecimenShapeHeight units (y grows downwards).
struct ShapePoint
{
    double x = 0;
    double y = 0;
    bool operator==(const ShapePoint&) const = default;
};

constexpr double kSpecimenShapeWidth = 188;
constexpr double kSpecimenShapeHeight = 178;

// One stroke of the picture, drawn in order: a face (a filled polygon through
// its corners), an ellipse (filled, in the box of its two corners) or a
// dimension arrow (between its two ends, a head at each).
struct ShapeStroke
{
    enum class Kind
    {
        Face,
        Ellipse,
        Arrow,
    };
    Kind kind = Kind::Face;
    std::vector<ShapePoint> points;
};

// The picture of a specimen shape in the dimensions dialogs, by the shape's
// code (0 rectangular, 1 circular, 2 irregular, 3 sphere, 4 planar biaxial;
// any other code is rectangular): the specimen in a simple perspective, with
// an arrow for each length the dialog asks for.
std::vector<ShapeStroke> SpecimenShapeFigure(int shape);

} // namespace controls

#include "controls/core/specimen_shape_figure.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace controls {

namespace {

using Kind = ShapeStroke::Kind;

// A bar: its end face, top and side, the width along the front's bottom and
// the thickness along the side's.
std::vector<ShapeStroke> Rectangular()
{
    return {{Kind::Face, {{30, 70}, {130, 70}, {130, 130}, {30, 130}}},
            {Kind::Face, {{30, 70}, {60, 40}, {160, 40}, {130, 70}}},
            {Kind::Face, {{130, 70}, {160, 40}, {160, 100}, {130, 130}}},
            {Kind::Arrow, {{30, 148}, {130, 148}}},
            {Kind::Arrow, {{140, 142}, {170, 112}}}};
}

// A rod seen from its end: the far end, the body and the near end, with its
// diameter across the near end.
std::vector<ShapeStroke> Circular()
{
    return {{Kind::Ellipse, {{110, 44}, {170, 134}}},
            {Kind::Face, {{50, 44}, {140, 44}, {140, 134}, {50, 134}}},
            {Kind::Ellipse, {{20, 44}, {80, 134}}},
            {Kind::Arrow, {{50, 50}, {50, 128}}}};
}

// An irregular cross-section: only its area is asked for.
std::vector<ShapeStroke> Irregular()
{
    ShapeStroke outline{Kind::Face, {}};
    const double radii[] = {62, 48, 70, 55, 40, 66, 58, 45, 68, 52};
    constexpr int kCorners = std::size(radii);
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2 * std::numbers::pi * i / kCorners;
        outline.points.push_back({kSpecimenShapeWidth / 2 + radii[i] * std::cos(angle),
                                  kSpecimenShapeHeight / 2 + radii[i] * std::sin(angle)});
    }
    return {outline};
}

// A ball and its equator.
std::vector<ShapeStroke> Sphere()
{
    return {{Kind::Ellipse, {{44, 39}, {144, 139}}}, {Kind::Ellipse, {{44, 77}, {144, 101}}}};
}

// A sheet from above with its edge showing: its X length along the bottom,
// its Y length along the right.
std::vector<ShapeStroke> PlanarBiaxial()
{
    return {{Kind::Face, {{30, 40}, {140, 40}, {148, 48}, {148, 148}, {38, 148}, {30, 140}}},
            {Kind::Face, {{30, 40}, {140, 40}, {140, 140}, {30, 140}}},
            {Kind::Arrow, {{30, 162}, {140, 162}}},
            {Kind::Arrow, {{164, 40}, {164, 140}}}};
}

} // namespace

std::vector<ShapeStroke> SpecimenShapeFigure(int shape)
{
    switch (shape) {
    case 1:
        return Circular();
    case 2:
        return Irregular();
    case 3:
        return Sphere();
    case 4:
        return PlanarBiaxial();
    default:
        return Rectangular();
    }
}

} // namespace controls

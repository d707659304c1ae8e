#include "controls/core/specimen_shape_figure.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace controls {
namespace {

size_t Count(const std::vector<ShapeStroke>& figure, ShapeStroke::Kind kind)
{
    return static_cast<size_t>(std::count_if(
        figure.begin(), figure.end(), [kind](const ShapeStroke& stroke) { return stroke.kind == kind; }));
}

// Each shape shows the specimen within the canvas, and an arrow for each
// length its dialog asks for: width and thickness, a diameter, no length for
// an area, the X and Y lengths of a sheet.
TEST(SpecimenShapeFigureTest, EveryShapeFitsTheCanvasWithAnArrowPerLengthAskedFor)
{
    struct Case
    {
        int shape;
        size_t arrows;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 0}, Case{3, 0}, Case{4, 2}}) {
        const std::vector<ShapeStroke> figure = SpecimenShapeFigure(c.shape);
        EXPECT_EQ(Count(figure, ShapeStroke::Kind::Arrow), c.arrows) << c.shape;
        EXPECT_GT(figure.size(), c.arrows) << c.shape; // the specimen itself
        for (const ShapeStroke& stroke : figure) {
            EXPECT_GE(stroke.points.size(), stroke.kind == ShapeStroke::Kind::Face ? 3u : 2u) << c.shape;
            if (stroke.kind != ShapeStroke::Kind::Face) {
                EXPECT_EQ(stroke.points.size(), 2u) << c.shape;
            }
            for (const ShapePoint& point : stroke.points) {
                EXPECT_GE(point.x, 0) << c.shape;
                EXPECT_LE(point.x, kSpecimenShapeWidth) << c.shape;
                EXPECT_GE(point.y, 0) << c.shape;
                EXPECT_LE(point.y, kSpecimenShapeHeight) << c.shape;
            }
        }
    }
}

// The five pictures differ; a code outside them shows the rectangular bar.
TEST(SpecimenShapeFigureTest, ShapesDifferAndAnUnknownCodeIsRectangular)
{
    const auto points = [](int shape) {
        std::vector<ShapePoint> all;
        for (const ShapeStroke& stroke : SpecimenShapeFigure(shape))
            all.insert(all.end(), stroke.points.begin(), stroke.points.end());
        return all;
    };
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            EXPECT_NE(points(a), points(b)) << a << " " << b;
    for (int unknown : {-1, 5, 99})
        EXPECT_EQ(points(unknown), points(0)) << unknown;
}

} // namespace
} // namespace controls

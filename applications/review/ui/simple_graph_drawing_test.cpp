/*
 * Draws graphs into a black in-memory image and checks single pixels and colour counts. The tests
 * cover the rectangle under zoom, the curve with its marker, and coordinates that cannot be drawn.
 * The fixture's graph points at the fixture's settings, so a test changes those settings and draws
 * again without setting up the graph anew.
 */
#include "review/ui/simple_graph_drawing.h"

#include "display/image_view_settings.h"
#include "review/simple_graph.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace review {
namespace {

class SimpleGraphDrawingTest : public ::testing::Test
{
protected:
    SimpleGraphDrawingTest()
    {
        m_Settings.m_showGraphOveralay = 1;
        // The colours keep red in the lowest byte and blue in the highest of the three, the
        // reverse of the usual RRGGBB notation.
        m_Settings.m_GraphBorderColor = 0x0000FF;     // red
        m_Settings.m_GraphBackgroundColor = 0xFF0000; // blue
        m_Graph.m_Settings = &m_Settings;
    }

    QImage Draw(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        DrawSimpleGraph(painter, m_Graph);
        return image;
    }
    // Counts exact matches, so a pixel blended with its surroundings would not be included.
    static int Count(const QImage& image, QColor colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    }

    orbisk::CImageViewSettings m_Settings;
    CSimpleGraph m_Graph;
};

TEST_F(SimpleGraphDrawingTest, AtZoomTwoTheGraphCoversTwiceItsRectangle)
{
    m_Settings.m_ZoomX = m_Settings.m_ZoomY = 2;
    m_Settings.m_GraphSolidBackground = true;
    const QImage image = Draw(1700, 1100);
    // The default place of 400, 400 and size of 400 x 100 give 800 to 1599 across and 800 to 999
    // down at zoom 2; these are the outermost pixels inside.
    for (QPoint corner : {QPoint(800, 800), QPoint(1599, 800), QPoint(800, 999), QPoint(1599, 999)})
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::red)) << corner.x() << "," << corner.y();
    // One pixel beyond each side, which catches an edge that is off by one.
    for (QPoint outside : {QPoint(799, 800), QPoint(1600, 900), QPoint(900, 1000), QPoint(900, 799)})
        EXPECT_EQ(image.pixelColor(outside), QColor(Qt::black)) << outside.x() << "," << outside.y();
    // Without samples only the background and the border.
    EXPECT_EQ(image.pixelColor(1200, 900), QColor(Qt::blue));
    // Counted over the whole image, so a border or background spilling over the rectangle would
    // raise the sum above 160000.
    EXPECT_EQ(Count(image, Qt::blue) + Count(image, Qt::red), 800 * 200);
}

TEST_F(SimpleGraphDrawingTest, CurvesAndTheMarker)
{
    m_Settings.m_GraphLocX = m_Settings.m_GraphLocY = 10;
    m_Settings.m_GraphDataColor1 = 0xFFFFFF; // white
    m_Settings.m_GraphShowY = false;
    // Three samples with values 0, 10 and 0 at times 0, 1 and 2: the curve rises to the top of the
    // graph in the middle, at 10 + 400 / 2 = 210, and falls again.
    m_Graph.SetData({{0, 0, 0}, {10, 0, 1}, {0, 0, 2}}, 0);
    // One past the last sample, the first index that must show no marker.
    m_Graph.SetMarkerIndex(3);
    QImage image = Draw(500, 200);
    EXPECT_EQ(Count(image, QColor(0, 255, 0)), 0);
    EXPECT_GT(Count(image, Qt::white), 400);
    // The marker on point 1, the peak at (210, 10): a disc of radius 4.
    m_Graph.SetMarkerIndex(1);
    image = Draw(500, 200);
    EXPECT_EQ(image.pixelColor(210, 10), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(214, 10), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(210, 14), QColor(0, 255, 0));
    EXPECT_NE(image.pixelColor(216, 10), QColor(0, 255, 0));
    // The box around the disc has 9 x 9 = 81 pixels, so a filled square would fail here while a
    // round disc leaves the corners free.
    EXPECT_LT(Count(image, QColor(0, 255, 0)), 81);
    // Hidden: nothing at all.
    m_Settings.m_showGraphOveralay = 0;
    EXPECT_EQ(Count(Draw(500, 200), Qt::black), 500 * 200);
}

TEST_F(SimpleGraphDrawingTest, WhatNoPainterCoordinateHoldsIsNotDrawn)
{
    // A place from the settings beyond an int once zoomed: a wrapped rectangle
    // would cover the whole view.
    m_Settings.m_ZoomX = m_Settings.m_ZoomY = 4;
    m_Settings.m_GraphSolidBackground = true;
    // Zoomed by 4 this is 8'000'000'000, far above the largest int of 2'147'483'647, so even the
    // background must stay away.
    m_Settings.m_GraphLocX = 2'000'000'000;
    m_Settings.m_GraphSizeX = 2'000'000'000;
    EXPECT_EQ(Count(Draw(300, 200), Qt::black), 300 * 200);

    // A sample of no time from the data table leaves out its segments only.
    m_Settings.m_ZoomX = m_Settings.m_ZoomY = 1;
    m_Settings.m_GraphLocX = m_Settings.m_GraphLocY = 10;
    m_Settings.m_GraphSizeX = 100;
    m_Settings.m_GraphDataColor1 = 0xFFFFFF; // white
    m_Settings.m_GraphShowY = false;
    // The middle sample has no valid time and belongs to both segments, so no curve is left; the
    // marker set on it goes too, but the background stays.
    m_Graph.SetData({{0, 0, 0}, {10, 0, std::nan("")}, {0, 0, 2}}, 0);
    m_Graph.SetMarkerIndex(1);
    const QImage image = Draw(300, 200);
    EXPECT_EQ(Count(image, Qt::white), 0);
    EXPECT_EQ(Count(image, QColor(0, 255, 0)), 0);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::blue));
}

} // namespace
} // namespace review

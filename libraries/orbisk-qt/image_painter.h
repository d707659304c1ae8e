#pragma once

#include "display/display_overlay.h"

#include <QColor>
#include <QImage>
#include <QVector>

#include <cstdint>
#include <vector>

class QPainter;

namespace orbisk {

class Image;

QColor ToQColor(ColorRef color);
ColorRef ToColorRef(const QColor& color);

// Paints an image reduced (nearest neighbour) to at most the destination size,
// then the window's overlay. Each window keeps its own painter: the reduced
// frame and its sampling tables are reused from frame to frame and rebuilt only
// when a size or format changes.
class ImagePainter
{
public:
    // Paints into (0, 0, width, height) of the painter; a size below 1 is the
    // image's own. copy false paints black instead of the picture. tint (0..255)
    // turns the dark greys yellowish. Returns the rows of the reduced frame, 0
    // when there is nothing to paint.
    int DrawImage(const Image* image, QPainter& painter, bool copy, int width, int height, int tint,
                  const DisplayOverlay* overlay);

    // The reduced frame of the last paint: 8-bit indexed for grey images, 24-bit for colour.
    const QImage& Frame() const { return m_Frame; }

    // Drawing primitives in device pixels; float coordinates are floored.
    // Those with a pen width draw nothing and answer false for a width of 0,
    // and the ones with float coordinates also for a coordinate no int holds.
    static void DrawArrow(QPainter& painter, int x1, int y1, int x2, int y2, int headLength, int headWidth,
                          ColorRef color, int penWidth);
    static bool DrawCrossHairCircle(QPainter& painter, double cx, double cy, double radius, ColorRef color,
                                    int penWidth);
    static bool DrawCircle(QPainter& painter, double cx, double cy, double radius, ColorRef color,
                           int penWidth);
    static bool DrawLine(QPainter& painter, double x1, double y1, double x2, double y2, ColorRef color,
                         int penWidth);
    static bool DrawRectangle(QPainter& painter, double cx, double cy, double halfWidth, double halfHeight,
                              ColorRef color, int penWidth);

private:
    void ReduceFrame(const Image& image, int frameWidth, int frameHeight, int tint);
    void DrawOverlay(QPainter& painter, const Image& image, int width, int height,
                     const DisplayOverlay& overlay);
    void DrawResizeRect(QPainter& painter, const ResizeRect& rect, double xRatio, double yRatio);

    QImage m_Frame;
    QVector<QRgb> m_ColorTable;
    int m_Tint = -1;
    std::vector<uint32_t> m_Columns; // image column of each frame column
    uint32_t m_ColumnsFor = 0;       // image width the table was made for
};

} // namespace orbisk

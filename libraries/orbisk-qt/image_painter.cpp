/*
 * Draws a camera-style image through a QPainter, scaled to a target size, with optional marks on
 * top. DrawImage is the entry: ReduceFrame picks samples into an 8-bit or RGB frame no larger than
 * the image, the painter stretches that frame to the target, and DrawOverlay adds the marks. The
 * frame, colour table and column table are members reused from call to call and rebuilt only when
 * their inputs change. Overlay places are in image pixels and are divided by the image-to-target
 * ratio just before drawing.
 */
#include "orbisk-qt/image_painter.h"

#include "images/image.h"
#include "images/image_rgb8.h"
#include "platform/checked_integer.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace orbisk {
namespace {

// The miter join keeps the corners of thick rectangles square; Qt would bevel them by default.
QPen Pen(ColorRef color, int width)
{
    QPen pen(ToQColor(color), width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A painter coordinate, or nothing for a mark an int cannot place (a size from
// the settings, a place from a file, zoomed): such a mark is not drawn.
std::optional<int> Floor(double value)
{
    return CheckedInteger<int>(value, Rounding::Down);
}

// Grey samples to 8 bits: shifted down from the significant bits, or up when
// there are fewer than 8.
template <typename Sample>
void ReduceGrey(const Image& image, QImage& frame, const std::vector<uint32_t>& columns, double yStep)
{
    // Takes the nearest sample for each frame pixel without averaging. `columns` must hold one
    // source column per frame column.
    const auto* samples = reinterpret_cast<const Sample*>(image.GetBuffer());
    const int significant = image.m_SignificantBits;
    // At most one of the two shifts is not zero. With 12 significant bits, 4095 goes down by 4 to
    // 255; with 6 bits, 63 goes up by 2 to 252.
    const int down = std::max(significant - 8, 0);
    const int up = std::max(8 - significant, 0);
    // At full width the column table maps each column to itself, so 8-bit rows that need no upward
    // shift can be copied whole.
    const bool wholeRows =
        sizeof(Sample) == 1 && up == 0 && static_cast<uint32_t>(frame.width()) == image.m_Width;
    for (int r = 0; r < frame.height(); ++r) {
        // Stays inside the image because the frame is never taller than it, so yStep is at least
        // 1. With 100 rows in a frame of 50, the last row 49 reads source row 98.
        const auto sourceRow = static_cast<size_t>(r * yStep + 0.5);
        const Sample* source = samples + sourceRow * image.m_Width;
        // Fetched for each row, since QImage pads its rows to four bytes while the source rows
        // follow each other directly.
        uchar* target = frame.scanLine(r);
        if (wholeRows) {
            std::memcpy(target, source, image.m_Width);
            continue;
        }
        for (int c = 0; c < frame.width(); ++c)
            target[c] = static_cast<uchar>(((source[columns[c]] >> down) << up) & 0xFF);
    }
}

} // namespace

// Red is in the lowest byte: 0x0000FF becomes pure red.
QColor ToQColor(ColorRef color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The reverse of ToQColor. A ColorRef built here has no place for alpha, so it is lost.
ColorRef ToColorRef(const QColor& color)
{
    return static_cast<ColorRef>(color.red()) | static_cast<ColorRef>(color.green()) << 8 |
           static_cast<ColorRef>(color.blue()) << 16;
}

// Returns the number of rows in the reduced frame, not the height drawn, or 0 when there is no
// image to draw. Without `copy` the target is filled with black, but the frame is still refreshed
// and the overlay still drawn.
int ImagePainter::DrawImage(const Image* image, QPainter& painter, bool copy, int width, int height, int tint,
                            const DisplayOverlay* overlay)
{
    if (!image || !image->GetBuffer() || image->m_Width == 0 || image->m_Height == 0)
        return 0;
    // A size below 1 means the image's own size in that direction.
    if (width < 1)
        width = static_cast<int>(image->m_Width);
    if (height < 1)
        height = static_cast<int>(image->m_Height);
    // Keeps the blue values computed from it in the colour table between 0 and 255.
    tint = std::clamp(tint, 0, 255);
    // Enlarging is left to the painter. A 640 by 480 image shown at 1280 by 960 keeps a 640 by 480
    // frame, while at 320 by 240 the frame itself shrinks and there is less to convert.
    const int frameWidth = std::min(width, static_cast<int>(image->m_Width));
    const int frameHeight = std::min(height, static_cast<int>(image->m_Height));
    ReduceFrame(*image, frameWidth, frameHeight, tint);

    const QRect target(0, 0, width, height);
    if (copy)
        painter.drawImage(target, m_Frame);
    else
        painter.fillRect(target, Qt::black);
    if (overlay)
        DrawOverlay(painter, *image, width, height, *overlay);
    return frameHeight;
}

// Expects a frame size of at least 1 and no larger than the image, which DrawImage ensures; the
// index calculations below depend on it.
void ImagePainter::ReduceFrame(const Image& image, int frameWidth, int frameHeight, int tint)
{
    const bool colour = image.m_PixelType == IMAGE_RGB8;
    const QImage::Format format = colour ? QImage::Format_RGB888 : QImage::Format_Indexed8;
    // The frame is replaced only when its size or format changes, so repeated drawing of like
    // images does not allocate it anew.
    if (m_Frame.width() != frameWidth || m_Frame.height() != frameHeight || m_Frame.format() != format)
        m_Frame = QImage(frameWidth, frameHeight, format);
    // A new indexed frame has no colours yet, so the table must be set again even when the tint is
    // unchanged; the colour count reveals that.
    if (!colour && (m_Tint != tint || m_Frame.colorCount() != 256)) {
        m_ColorTable.resize(256);
        // The tint takes blue away and turns grey yellowish. With a tint of 40, grey 200 becomes
        // 200, 200, 160, and grey 30 becomes 30, 30, 0. A tint of 0 leaves plain grey.
        for (int i = 0; i < 256; ++i)
            m_ColorTable[i] = qRgb(i, i, i > tint ? i - tint : 0);
        m_Tint = tint;
        m_Frame.setColorTable(m_ColorTable);
    }

    const double xStep = static_cast<double>(image.m_Width) / frameWidth;
    const double yStep = static_cast<double>(image.m_Height) / frameHeight;
    // Both widths matter: the same frame width over a wider image needs other columns. An image
    // 1000 wide in a frame of 250 gives 0, 4, 8 and so on up to 996.
    if (m_Columns.size() != static_cast<size_t>(frameWidth) || m_ColumnsFor != image.m_Width) {
        m_Columns.resize(frameWidth);
        for (int c = 0; c < frameWidth; ++c)
            m_Columns[c] = static_cast<uint32_t>(c * xStep + 0.5);
        m_ColumnsFor = image.m_Width;
    }

    switch (image.m_PixelType) {
    case IMAGE_MONO8:
        ReduceGrey<uint8_t>(image, m_Frame, m_Columns, yStep);
        break;
    case IMAGE_MONO16:
        ReduceGrey<uint16_t>(image, m_Frame, m_Columns, yStep);
        break;
    case IMAGE_RGB8: {
        // The cast relies on the pixel type: an image marked IMAGE_RGB8 must really be an
        // ImageRGB8.
        const bool bgr = static_cast<const ImageRGB8&>(image).m_BGR;
        const uint8_t* pixels = image.GetBuffer();
        for (int r = 0; r < frameHeight; ++r) {
            const uint8_t* source = pixels + static_cast<size_t>(r * yStep + 0.5) * image.m_Width * 3;
            uchar* target = m_Frame.scanLine(r);
            for (int c = 0; c < frameWidth; ++c) {
                const uint8_t* pixel = source + 3 * static_cast<size_t>(m_Columns[c]);
                // The frame wants red, green, blue in memory, so the outer two bytes are swapped
                // for a BGR source.
                target[3 * c] = pixel[bgr ? 2 : 0];
                target[3 * c + 1] = pixel[1];
                target[3 * c + 2] = pixel[bgr ? 0 : 2];
            }
        }
        break;
    }
    default:
        // Other pixel types got an indexed frame above, and index 0 is black in its table.
        m_Frame.fill(0);
        break;
    }
}

// The marks are painted in a fixed order, so later ones cover earlier ones. Marker radius and pen
// widths are used as they are, in target pixels, and do not grow with the zoom.
void ImagePainter::DrawOverlay(QPainter& painter, const Image& image, int width, int height,
                               const DisplayOverlay& overlay)
{
    // Image pixels per target pixel. An image 1000 wide drawn at 500 gives 2, so a mark at 300
    // lands on 150.
    const double xRatio = static_cast<double>(image.m_Width) / width;
    const double yRatio = static_cast<double>(image.m_Height) / height;

    if (overlay.m_ShowInfoText) {
        QFont font = QGuiApplication::font();
        font.setPointSize(8);
        painter.setFont(font);
        const QString text = QString::fromStdString(overlay.m_InfoText);
        // The text sits at the right in the lowest 15 pixels. The black ground covers only the
        // measured text, so the rest of the strip still shows the image.
        const QRect area(0, height - 15, width, 15);
        QRect textRect = QFontMetrics(font).boundingRect(area, Qt::AlignRight | Qt::AlignTop, text);
        painter.fillRect(textRect, Qt::black);
        painter.setPen(QColor(0xC8, 0xC8, 0xC8));
        painter.drawText(area, Qt::AlignRight | Qt::AlignTop, text);
    }
    auto marker = [&](bool shown, int32_t x, int32_t y, bool highlighted) {
        if (shown)
            DrawCrossHairCircle(painter, x / xRatio, y / yRatio, overlay.m_MarkerRadius,
                                highlighted ? overlay.m_MarkerHighlightColor : overlay.m_MarkerColor,
                                overlay.m_MarkerPenWidth);
    };
    marker(overlay.m_ShowMarker1, overlay.m_Marker1X, overlay.m_Marker1Y, overlay.m_Marker1Highlighted);
    marker(overlay.m_ShowMarker2, overlay.m_Marker2X, overlay.m_Marker2Y, overlay.m_Marker2Highlighted);
    if (overlay.m_ShowBox)
        DrawRectangle(painter, overlay.m_BoxCenterX / xRatio, overlay.m_BoxCenterY / yRatio,
                      overlay.m_BoxHalfWidth / xRatio, overlay.m_BoxHalfHeight / yRatio, overlay.m_BoxColor,
                      overlay.m_BoxPenWidth);
    // Given by two opposite corners in either order. X values of 300 and 100 give a centre of 200
    // and, through abs, a half width of 100.
    if (overlay.m_ShowCornerBox) {
        const double midX = (overlay.m_CornerX1 + overlay.m_CornerX2) / 2.0;
        const double midY = (overlay.m_CornerY1 + overlay.m_CornerY2) / 2.0;
        DrawRectangle(painter, midX / xRatio, midY / yRatio, std::abs(midX - overlay.m_CornerX1) / xRatio,
                      std::abs(midY - overlay.m_CornerY1) / yRatio, overlay.m_BoxColor,
                      overlay.m_BoxPenWidth);
    }
    // The spacing must be above 0, or the loops would never advance. It is in image pixels: 100 at
    // a ratio of 2 puts a line at every 50 target pixels, starting one step in from the edge.
    if (overlay.m_ShowGrid && overlay.m_GridSpacing > 0) {
        const float yStep = overlay.m_GridSpacing / static_cast<float>(yRatio);
        for (float y = yStep; y < height; y += yStep)
            DrawLine(painter, 0, y, width, y, overlay.m_LineColor, overlay.m_LinePenWidth);
        const float xStep = overlay.m_GridSpacing / static_cast<float>(xRatio);
        for (float x = xStep; x < width; x += xStep)
            DrawLine(painter, x, 0, x, height, overlay.m_LineColor, overlay.m_LinePenWidth);
    }
    const LineProfileOverlay& profile = overlay.m_LineProfile;
    if (overlay.m_ShowScanLines) {
        // A vertical line from each sample point to the profile's common bottom.
        for (const CnPixelLoc& point : profile.GetSamplePoints())
            DrawLine(painter, point.x / xRatio, point.y / yRatio, point.x / xRatio, profile.m_Bottom / yRatio,
                     overlay.m_LineColor, overlay.m_LinePenWidth);
    }
    if (overlay.m_ShowEdgePairs) {
        for (const EdgePair& pair : profile.GetEdgePairs()) {
            for (const CnPixelLoc& point : {pair.first, pair.second})
                DrawCrossHairCircle(painter, point.x / xRatio, point.y / yRatio, overlay.m_MarkerRadius,
                                    overlay.m_MarkerColor, overlay.m_MarkerPenWidth);
        }
    }
    if (overlay.m_ShowResizeRect)
        DrawResizeRect(painter, overlay.m_ResizeRect, xRatio, yRatio);
}

// Draws either the marker pairs or the rectangle with its handles and arrows, never both.
void ImagePainter::DrawResizeRect(QPainter& painter, const ResizeRect& rect, double xRatio, double yRatio)
{
    const int hs = rect.m_HandleSize;
    if (rect.m_ShowMarkerPairs) {
        // Counts the sets so that each one gets its own handle colour; the markers within a set
        // share it.
        int set = 0;
        for (const std::vector<DrawnMarkerPair>& pairs : rect.m_MarkerPairSets) {
            for (const DrawnMarkerPair& pair : pairs) {
                for (auto [x, y] : {std::pair{pair.lowX, pair.lowY}, {pair.highX, pair.highY}})
                    DrawRectangle(painter, std::round(x / xRatio), std::round(y / yRatio), hs / xRatio,
                                  hs / yRatio, rect.GetHandleColor(set), rect.m_HandleLineWidth);
            }
            ++set;
        }
        return;
    }

    DrawRectangle(painter, rect.m_CenterX / xRatio, rect.m_CenterY / yRatio, rect.m_HalfWidth / xRatio,
                  rect.m_HalfHeight / yRatio, rect.m_Color, rect.m_LineWidth);
    // Codes 0 to 3 are drawn in each mode, at half size in mode 0. Of the rest, mode 1 keeps only
    // 5 and 7 and mode 2 only 4 and 6, the same handles the arrows below start from; mode 0 draws
    // them all.
    for (int code = 0; code < 16; ++code) {
        int half = hs;
        if (code < 4) {
            half = rect.m_Mode == 0 ? hs / 2 : hs;
        } else if (rect.m_Mode == 1 && code != 5 && code != 7) {
            continue;
        } else if (rect.m_Mode == 2 && code != 4 && code != 6) {
            continue;
        }
        const ResizeRect::HandlePoint point = rect.GetHandlePoint(code);
        DrawRectangle(painter, point.x / xRatio, point.y / yRatio, half / xRatio, half / yRatio,
                      rect.GetHandleColor(code), rect.m_HandleLineWidth);
    }

    // The head is 50 image pixels long, so it shrinks with the picture: 25 at a ratio of 2.
    const int head = static_cast<int>(50 / xRatio);
    auto arrow = [&](int x1, int y1, int x2, int y2) {
        DrawArrow(painter, static_cast<int>(x1 / xRatio), static_cast<int>(y1 / yRatio),
                  static_cast<int>(x2 / xRatio), static_cast<int>(y2 / yRatio), head, head, rect.m_Color, 5);
    };
    // The arrows point outwards, along x in mode 1 and along y in mode 2. They run from two handle
    // sizes off the handle to 160 image pixels from it; with a handle size of 10 that leaves 140
    // for the shaft, enough for the head.
    if (rect.m_Mode == 1) {
        const ResizeRect::HandlePoint right = rect.GetHandlePoint(5);
        const ResizeRect::HandlePoint left = rect.GetHandlePoint(7);
        arrow(right.x + 2 * hs, right.y - 2, right.x + 160, right.y - 2);
        arrow(left.x - 2 * hs, left.y - 2, left.x - 160, left.y - 2);
    } else if (rect.m_Mode == 2) {
        const ResizeRect::HandlePoint bottom = rect.GetHandlePoint(6);
        const ResizeRect::HandlePoint top = rect.GetHandlePoint(4);
        arrow(bottom.x - 2, bottom.y + 2 * hs, bottom.x - 2, bottom.y + 160);
        arrow(top.x - 2, top.y - 2 * hs, top.x - 2, top.y - 160);
    }
}

void ImagePainter::DrawArrow(QPainter& painter, int x1, int y1, int x2, int y2, int headLength, int headWidth,
                             ColorRef color, int penWidth)
{
    painter.setPen(Pen(color, penWidth));
    painter.drawLine(x1, y1, x2, y2);
    const float dx = static_cast<float>(x2 - x1);
    const float dy = static_cast<float>(y2 - y1);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A head longer than the shaft is left out. This also covers a shaft of length 0, which would
    // otherwise be divided by below.
    if (headLength <= 0 || headLength > length)
        return;
    const float ux = dx / length;
    const float uy = dy / length;
    // The base of the head lies back from the tip along the shaft, and its two corners half a
    // width to either side. From 0, 0 to 100, 0 with a head of 20 by 20, the base is at 80, 0 and
    // the corners are at 80, 10 and 80, -10.
    const float baseX = x2 - headLength * ux;
    const float baseY = y2 - headLength * uy;
    const float half = headWidth / 2.0f;
    const QPolygon head({QPoint(x2, y2),
                         QPoint(static_cast<int>(std::lround(baseX - half * uy)),
                                static_cast<int>(std::lround(baseY + half * ux))),
                         QPoint(static_cast<int>(std::lround(baseX + half * uy)),
                                static_cast<int>(std::lround(baseY - half * ux)))});
    painter.setBrush(ToQColor(color));
    painter.drawPolygon(head);
    // Keeps the fill from spilling into shapes drawn later with the same painter.
    painter.setBrush(Qt::NoBrush);
}

// The arms start 4 pixels from the centre, so the marked spot stays visible, and end 2 beyond the
// circle: with a radius of 10 they run from 4 to 12. The result is true even if a part was
// skipped.
bool ImagePainter::DrawCrossHairCircle(QPainter& painter, double cx, double cy, double radius, ColorRef color,
                                       int penWidth)
{
    DrawCircle(painter, cx, cy, radius, color, penWidth);
    DrawLine(painter, cx + 4, cy, cx + radius + 2, cy, color, penWidth);
    DrawLine(painter, cx - 4, cy, cx - radius - 2, cy, color, penWidth);
    DrawLine(painter, cx, cy + 4, cx, cy + radius + 2, color, penWidth);
    DrawLine(painter, cx, cy - 4, cx, cy - radius - 2, color, penWidth);
    return true;
}

bool ImagePainter::DrawCircle(QPainter& painter, double cx, double cy, double radius, ColorRef color,
                              int penWidth)
{
    // Zero means "do not draw" here, whereas Qt would take a pen of width 0 as one pixel wide.
    if (penWidth == 0)
        return false;
    const std::optional<int> left = Floor(cx - radius), top = Floor(cy - radius);
    const std::optional<int> right = Floor(cx + radius), bottom = Floor(cy + radius);
    if (!left || !top || !right || !bottom)
        return false;
    painter.setPen(Pen(color, penWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(QPoint(*left, *top), QPoint(*right, *bottom)));
    return true;
}

bool ImagePainter::DrawLine(QPainter& painter, double x1, double y1, double x2, double y2, ColorRef color,
                            int penWidth)
{
    if (penWidth == 0)
        return false;
    // One end that does not fit an int drops the whole line; it is not clipped to the visible
    // part.
    const std::optional<int> ax = Floor(x1), ay = Floor(y1), bx = Floor(x2), by = Floor(y2);
    if (!ax || !ay || !bx || !by)
        return false;
    painter.setPen(Pen(color, penWidth));
    painter.drawLine(*ax, *ay, *bx, *by);
    return true;
}

// Takes a centre and half sizes and rounds the four edges separately, so the drawn size may vary
// by a pixel with the position.
bool ImagePainter::DrawRectangle(QPainter& painter, double cx, double cy, double halfWidth, double halfHeight,
                                 ColorRef color, int penWidth)
{
    if (penWidth == 0)
        return false;
    const std::optional<int> left = Floor(cx - halfWidth), top = Floor(cy - halfHeight);
    const std::optional<int> right = Floor(cx + halfWidth), bottom = Floor(cy + halfHeight);
    if (!left || !top || !right || !bottom)
        return false;
    painter.setPen(Pen(color, penWidth));
    painter.setBrush(Qt::NoBrush);
    // Either corner order: the selection rectangle may be dragged inside out.
    const QRect rect = QRect(QPoint(*left, *top), QPoint(*right, *bottom)).normalized();
    // A QRect made from two corners counts both of them, while drawRect draws one pixel beyond the
    // given size. From 10 to 20 the width is 11, and passing 10 puts the outline exactly on both
    // edges.
    painter.drawRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1);
    return true;
}

} // namespace orbisk

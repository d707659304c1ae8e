#include "quenmark/controls/grid_cell_painter.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include <algorithm>

namespace quenmark {

namespace {

// A rectangle as the drawing steps keep it: right and bottom are the first
// pixels outside.
QRect ToQRect(const GridRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// One-pixel lines along the edges of the pixels `rect` covers.
void FrameRect(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

// The heading's 3-D edges on the cell `r` (right and bottom are its last
// pixels): light along the top and left, dark along the right and bottom; a
// heading in the focus cell's row or column looks pressed in instead.
void DrawFixedEdges(QPainter& painter, const GridRect& r, bool sunken, const QPalette& palette)
{
    const QColor topLeft = sunken ? palette.color(QPalette::Shadow) : palette.color(QPalette::Light);
    const QColor bottomRight = sunken ? palette.color(QPalette::Light) : palette.color(QPalette::Shadow);
    const int width = r.right - r.left + 1;
    const int height = r.bottom - r.top + 1;
    painter.fillRect(QRect(r.left, r.top, width, 1), topLeft);
    painter.fillRect(QRect(r.left, r.top, 1, height), topLeft);
    painter.fillRect(QRect(r.right, r.top, 1, height), bottomRight);
    painter.fillRect(QRect(r.left, r.bottom, width, 1), bottomRight);
}

// The sort mark in the right of `rect` (or centred for vertical text): up for
// an ascending sort, down for a descending one, with a light copy a pixel
// right and down. Not drawn when the cell is too narrow; the text then keeps
// the room.
void DrawSortMark(QPainter& painter, GridRect& rect, bool ascending, bool vertical, const QPalette& palette)
{
    const QFontMetrics metrics(painter.font());
    const int side = std::min(metrics.boundingRect(QStringLiteral("M")).height() - 4, rect.Height() - 4);
    if (side <= 0 || side + rect.left >= rect.right)
        return;
    const int top = rect.bottom - side - 2;
    const int left = vertical ? (rect.left + rect.right - side) / 2 : rect.right - side;
    const auto triangle = [&](int dx, int dy) {
        const int x = left + dx;
        const int y = top + dy;
        if (ascending)
            return QPolygon({QPoint(x + side / 2, y), QPoint(x + side, y + side), QPoint(x, y + side)});
        return QPolygon({QPoint(x, y), QPoint(x + side, y), QPoint(x + side / 2, y + side)});
    };
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Light), 0));
    painter.drawPolygon(triangle(1, 1));
    painter.setPen(QPen(palette.color(QPalette::Dark), 0));
    painter.drawPolygon(triangle(0, 0));
    if (!vertical)
        rect.right -= side;
}

// The text in `rect` (right and bottom outside) with the cell's format;
// vertical text runs upwards. Where the margins leave `rect` lower than the
// font's line, the line may use the height of `cell` instead of being cut at
// `rect`: the foot of a line, an underscore, lies there. Sideways the text
// stays within `rect`.
void DrawCellText(QPainter& painter, const QString& text, const GridRect& rect, uint32_t format,
                  bool vertical, const QRect& cell = {})
{
    const GridTextFormat layout = TranslateDrawTextFormat(format);
    QRect box = ToQRect(rect);
    int flags = static_cast<int>(layout.alignment) | layout.flags;
    painter.save();
    if (!vertical && cell.isValid()) {
        painter.setClipRect(QRect(box.left(), cell.top(), box.width(), cell.height()), Qt::IntersectClip);
        flags |= Qt::TextDontClip;
    }
    if (vertical) {
        painter.translate(box.left(), box.bottom() + 1);
        painter.rotate(-90);
        box = QRect(0, 0, box.height(), box.width());
    }
    const QString shown = layout.endEllipsis && (layout.flags & Qt::TextSingleLine)
                              ? QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, box.width())
                              : text;
    painter.drawText(box, flags, shown);
    painter.restore();
}

// A cell's font for a print: the page is laid out in the grid's screen pixels
// and scaled to the paper, so the font is sized in those pixels too (a size in
// points would be taken at the printer's resolution and scaled once more).
QFont PrintedFont(const GridFont& font, const CGridCtrl& grid)
{
    QFont printed = ToQFont(font);
    printed.setPixelSize(std::max(1, qRound(printed.pointSizeF() * grid.logicalDpiY() / 72.0)));
    return printed;
}

// What a plain cell draws its image and text in (right and bottom outside):
// inside the edges of a fixed cell and the cell's margin.
GridRect ContentRect(const CGridCtrl& grid, const CGridCellBase& cell, const QRect& cellRect)
{
    GridRect rect{cellRect.left(), cellRect.top(), cellRect.right(), cellRect.bottom()};
    if (cell.IsFixed() && grid.Settings().gridLines != GVL_NONE)
        rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    const int margin = cell.GetMargin();
    return {rect.left + margin, rect.top + margin, rect.right - margin + 1, rect.bottom - margin + 1};
}

const QPixmap* UsableImage(const CGridCtrl& grid, const CGridCellBase& cell)
{
    return cell.GetImage() >= 0 ? grid.GetImage(cell.GetImage()) : nullptr;
}

} // namespace

GridTextFormat TranslateDrawTextFormat(uint32_t format)
{
    if (format == kFormatFromTemplate)
        format = 0;
    GridTextFormat result;
    result.alignment = (format & DT_CENTER)  ? Qt::AlignHCenter
                       : (format & DT_RIGHT) ? Qt::AlignRight
                                             : Qt::AlignLeft;
    // Vertical placement applies to single lines only, as in the platform's drawing.
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    result.alignment |= !singleLine             ? Qt::AlignTop
                        : (format & DT_VCENTER) ? Qt::AlignVCenter
                        : (format & DT_BOTTOM)  ? Qt::AlignBottom
                                                : Qt::AlignTop;
    result.flags = singleLine ? Qt::TextSingleLine : (format & DT_WORDBREAK) ? Qt::TextWordWrap : 0;
    result.endEllipsis = (format & DT_END_ELLIPSIS) != 0;
    return result;
}

bool DrawPlainGridCell(QPainter& painter, const CGridCtrl& grid, const CGridCellBase& cell, int row, int col,
                       const QRect& cellRect, const GridCellLook& look, const QString& shownText)
{
    const CGridDefaultCell* defaults = cell.GetDefaultCell();
    if (!cell.GetGrid() || !defaults || cellRect.width() <= 0 || cellRect.height() <= 0)
        return false;
    const QPalette& palette = grid.palette();
    const GridSettings& settings = grid.Settings();
    const bool lines = settings.gridLines != GVL_NONE;
    // The cell as its drawing steps see it: right and bottom are its last pixels.
    GridRect rect{cellRect.left(), cellRect.top(), cellRect.right(), cellRect.bottom()};
    const QRect whole = cellRect;

    painter.save();
    QColor text =
        orbisk::ToQColor(cell.GetTextClr() != CLR_DEFAULT ? cell.GetTextClr() : defaults->GetTextClr());
    QColor back =
        orbisk::ToQColor(cell.GetBackClr() != CLR_DEFAULT ? cell.GetBackClr() : defaults->GetBackClr());
    if (look.focused || cell.IsDropHighlighted()) {
        if (look.selected) {
            back = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        }
        painter.fillRect(whole, back);
        if (settings.frameFocusCell)
            FrameRect(painter, lines ? whole.adjusted(0, 0, -1, -1) : whole, text);
    } else if (look.selected) {
        painter.fillRect(whole, palette.color(QPalette::Highlight));
        text = palette.color(QPalette::HighlightedText);
    } else {
        painter.fillRect(whole, back);
    }

    if (cell.IsFixed() && lines) {
        const CCellID focus = grid.GetFocusCell();
        const bool tracked =
            settings.trackFocusCell && grid.IsValid(focus) && (focus.row == row || focus.col == col);
        DrawFixedEdges(painter, rect, tracked, palette);
    }

    const GridFont* font = cell.GetFont();
    if (font)
        painter.setFont(ToQFont(*font));
    const bool vertical = font && font->escapement == 900;
    // From here on right and bottom lie outside.
    rect = ContentRect(grid, cell, cellRect);

    if (const QPixmap* image = UsableImage(grid, cell);
        image && image->width() <= rect.Width() && image->height() <= rect.Height())
        painter.drawPixmap(rect.left, rect.top, *image);

    if (row == 0 && col == grid.GetSortColumn())
        DrawSortMark(painter, rect, grid.GetSortAscending(), vertical, palette);

    painter.setPen(text);
    DrawCellText(painter, shownText, cell.GetTextRect(rect), cell.GetFormat(), vertical, whole);
    painter.restore();
    return true;
}

QRect PlainGridCellTextRect(const CGridCtrl& grid, const CGridCellBase& cell, const QRect& cellRect)
{
    return ToQRect(cell.GetTextRect(ContentRect(grid, cell, cellRect)));
}

bool PrintGridCell(QPainter& painter, const CGridCtrl& grid, const CGridCellBase& cell, const QRect& cellRect,
                   bool twoColourPrinter)
{
    const CGridDefaultCell* defaults = cell.GetDefaultCell();
    if (!cell.GetGrid() || cellRect.width() <= 0 || cellRect.height() <= 0)
        return false;
    if (grid.Settings().shadedPrintout && !defaults)
        return false;
    painter.save();
    QColor text = Qt::black;
    if (grid.Settings().shadedPrintout) {
        const ColorRef own = cell.GetBackClr();
        ColorRef back = CLR_DEFAULT;
        if (cell.IsFixed())
            back = own != CLR_DEFAULT ? own : defaults->GetBackClr();
        else if (own != CLR_DEFAULT && own != defaults->GetBackClr())
            back = own;
        const ColorRef textColour = own != CLR_DEFAULT ? cell.GetTextClr() : defaults->GetTextClr();
        text = orbisk::ToQColor(textColour == CLR_DEFAULT ? defaults->GetTextClr() : textColour);
        if (back != CLR_DEFAULT)
            painter.fillRect(cellRect, orbisk::ToQColor(back));
        else if (twoColourPrinter)
            text = QColor(static_cast<int>(text.red() * 0.30), static_cast<int>(text.green() * 0.59),
                          static_cast<int>(text.blue() * 0.11));
    }
    if (const GridFont* font = cell.GetFont())
        painter.setFont(PrintedFont(*font, grid));
    GridRect rect{cellRect.left(), cellRect.top(), cellRect.right() + 1, cellRect.bottom() + 1};
    if (cell.IsFixed() && grid.Settings().gridLines != GVL_NONE) {
        DrawFixedEdges(painter, {rect.left, rect.top, rect.right - 1, rect.bottom - 1}, false,
                       grid.palette());
        rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
    const int margin = cell.GetMargin();
    rect.left += margin;
    rect.right -= margin;
    if (const QPixmap* image = UsableImage(grid, cell)) {
        painter.drawPixmap(rect.left, rect.top, *image);
        rect.left += image->width() + margin;
    }
    painter.setPen(text);
    DrawCellText(painter, QString::fromStdString(cell.GetText()), rect, cell.GetFormat(), false);
    painter.restore();
    return true;
}

} // namespace quenmark

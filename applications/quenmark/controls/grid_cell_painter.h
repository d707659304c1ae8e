#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <Qt>

class QPainter;
class QRect;
class QString;

namespace quenmark {

class CGridCtrl;

// A cell's text format, translated once from the platform's text drawing flags.
struct GridTextFormat
{
    Qt::Alignment alignment;
    int flags = 0; // Qt::TextSingleLine or Qt::TextWordWrap
    bool endEllipsis = false;
};
GridTextFormat TranslateDrawTextFormat(uint32_t format);

// How a cell is drawn beyond its own state: the view's selection and focus.
struct GridCellLook
{
    bool selected = false;
    bool focused = false;
};

// Draws a cell of the grid as an ordinary text cell into `cell` (the whole
// cell, its grid-line pixels included): background, focus frame or
// selection, the 3-D edges of a fixed cell, image, the sort mark in the
// heading of the sort column and `text`. False (and nothing drawn) for an
// empty rectangle or a cell without a grid or template.
bool DrawPlainGridCell(QPainter& painter, const CGridCtrl& grid, const CGridCellBase& cell, int row, int col,
                       const QRect& rect, const GridCellLook& look, const QString& text);

// Where DrawPlainGridCell puts a cell's text within the cell's rectangle
// (its sort mark aside): what a check of the drawn text measures against.
QRect PlainGridCellTextRect(const CGridCtrl& grid, const CGridCellBase& cell, const QRect& cellRect);

// Prints a cell: the background only when the grid prints shaded and the cell
// has a colour of its own (fixed cells always), grey text on a printer of two
// colours, black text when not shaded.
bool PrintGridCell(QPainter& painter, const CGridCtrl& grid, const CGridCellBase& cell, const QRect& rect,
                   bool twoColourPrinter);

} // namespace quenmark

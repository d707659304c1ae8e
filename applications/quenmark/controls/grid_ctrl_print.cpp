/*
 * Prints a grid, page by page, through a QPainter on a QPrinter. Print drives the run:
 * OnBeginPrinting measures font and paper and builds the page layout, OnPrint draws one table
 * page, and OnEndPrinting drops the layout. Each table page is drawn in logical units that the
 * painter's window and viewport scale to the paper, with header, headings, cells and footer placed
 * by moving the origin. Row headings, column headings and body cells share PrintColumnRange, and
 * m_PrintRow and m_PrintCol tell them where the current page starts. Extra pages supplied by the
 * caller follow the table and count in the same page total.
 */
#include "quenmark/controls/grid_cell_painter.h"
#include "quenmark/controls/grid_ctrl.h"

#include "orbisk-qt/image_painter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

namespace quenmark {

namespace {

QFont PrinterFont()
{
    QFont font(QStringLiteral("Segoe UI"));
    // A pixel size is in the painter's logical units, so the text scales with the cells when
    // OnPrint maps its window to the paper.
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

QFont Bold(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

// The title of the nearest window above the grid that has one.
QString NearestCaption(const QWidget& grid)
{
    for (const QWidget* widget = grid.parentWidget(); widget; widget = widget->parentWidget())
        if (!widget->windowTitle().isEmpty())
            return widget->windowTitle();
    return {};
}

} // namespace

// Must succeed before OnPrint can draw, since it creates the layout that OnPrint and the heading,
// header and footer methods test for. Returns false when the painter has no device. On success,
// info holds the table's page count and starts at page 1.
bool CGridCtrl::OnBeginPrinting(QPainter& painter, CPrintInfo& info)
{
    QPaintDevice* printer = painter.device();
    if (!printer)
        return false;
    m_PrinterFont = PrinterFont();
    // Without a device argument the metrics are those of the screen, not of the printer; the two
    // resolutions are handed to the layout separately below.
    const QFontMetrics metrics(m_PrinterFont);
    GridPrintDevice device;
    // An average character width, by integer division: a sample 320 units wide gives 320 / 52 = 6,
    // with the remainder dropped. Horizontal margins are counted in this unit and vertical ones in
    // charHeight.
    device.charWidth = metrics.horizontalAdvance(QString::fromLatin1(
                           kPrintWidthSample.data(), static_cast<int>(kPrintWidthSample.size()))) /
                       52;
    device.charHeight = metrics.height();
    device.pageWidth = printer->width();
    device.pageHeight = printer->height();
    device.screenDpiX = logicalDpiX();
    device.screenDpiY = logicalDpiY();
    device.printerDpiX = printer->logicalDpiX();
    device.printerDpiY = printer->logicalDpiY();
    m_PrintDevice = device;
    m_PrintLayout.emplace(*this, device, m_PrintMargins, Settings().printToPhysicalScale);
    info.maxPage = m_PrintLayout->PageCount();
    info.currentPage = 1;
    return true;
}

void CGridCtrl::OnPrint(QPainter& painter, CPrintInfo& info)
{
    if (!m_PrintLayout)
        return;
    const GridPrintLayout& layout = *m_PrintLayout;
    const int charHeight = m_PrintDevice.charHeight;
    painter.save();
    painter.setFont(m_PrinterFont);
    // The window starts left of zero so that x = 0 falls at the left margin. With a leftMargin of
    // 4 and a charWidth of 6 it starts at -24, and whatever is drawn at x = 0 lands 24 units in
    // from the paper's edge.
    painter.setWindow(-m_PrintMargins.leftMargin * m_PrintDevice.charWidth, 0, layout.LogicalWidth(),
                      layout.LogicalHeight());
    painter.setViewport(0, 0, m_PrintDevice.pageWidth, m_PrintDevice.pageHeight);
    PrintHeader(painter, info);

    // This inner save confines the moved origin and the clip to the table; without its restore the
    // footer would be shifted and cut off.
    painter.save();
    // Puts y = 0 at the top of the table: a header of 2 lines, a gap of 1 and a charHeight of 12
    // move it down by 36 units.
    painter.translate(0, (m_PrintMargins.headerHeight + m_PrintMargins.gap) * charHeight);
    // Set before the heading methods run, because they read m_PrintRow and m_PrintCol to show the
    // headings that belong to this page's cells.
    m_PrintRow = layout.FirstRowOfPage(info.currentPage);
    m_PrintCol = layout.FirstColumnOfPage(info.currentPage);
    // A row taller (a column wider) than the page is cut at the page's edge.
    painter.setClipRect(
        QRect(0, 0, layout.LogicalWidth() - layout.MarginWidth(), GetFixedRowHeight() + layout.RowsHeight()));
    PrintRowHeadings(painter, info);
    PrintColumnHeadings(painter, info);
    const int endRow = layout.EndRow(m_PrintRow);
    int y = GetFixedRowHeight();
    for (int row = m_PrintRow; row < endRow; ++row) {
        // Body cells start to the right of the fixed columns, which PrintRowHeadings has already
        // drawn for the same rows.
        int x = GetFixedColumnWidth();
        PrintColumnRange(m_PrintCol, layout.EndColumn(m_PrintCol), row, x, y, painter);
        y += GetRowHeight(row);
    }
    painter.restore();

    painter.save();
    // Measured up from the bottom of the page, so the footer keeps its place however few rows the
    // last page holds.
    painter.translate(0, layout.LogicalHeight() - m_PrintMargins.footerHeight * charHeight);
    PrintFooter(painter, info);
    painter.restore();
    painter.restore();
}

// With the layout gone, OnPrint and the header, footer and heading methods return at once until
// the next OnBeginPrinting.
void CGridCtrl::OnEndPrinting(QPainter& /*painter*/, CPrintInfo& /*info*/)
{
    m_PrintLayout.reset();
}

void CGridCtrl::PrintHeader(QPainter& painter, const CPrintInfo& /*info*/)
{
    // Only a print in progress has a page to lay out on.
    if (!m_PrintLayout)
        return;
    const QRect rect(0, 0, m_PrintLayout->LogicalWidth() - m_PrintLayout->MarginWidth(),
                     m_PrintMargins.headerHeight * m_PrintDevice.charHeight);
    painter.save();
    painter.setFont(Bold(m_PrinterFont));
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, NearestCaption(*this));
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     QCoreApplication::applicationName());
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.restore();
}

void CGridCtrl::PrintFooter(QPainter& painter, const CPrintInfo& info)
{
    // Only a print in progress has a page to lay out on.
    if (!m_PrintLayout)
        return;
    const QRect rect(0, 0, m_PrintLayout->LogicalWidth() - m_PrintLayout->MarginWidth(),
                     m_PrintMargins.footerHeight * m_PrintDevice.charHeight);
    painter.save();
    painter.setPen(Qt::black);
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.setFont(Bold(m_PrinterFont));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(PrintPageText(info.currentPage, info.maxPage)));
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    painter.restore();
}

// Runs on each table page, so the fixed rows repeat at the top of it. x carries on from the first
// call to the second, which places the page's own columns directly after the fixed ones.
void CGridCtrl::PrintColumnHeadings(QPainter& painter, const CPrintInfo& /*info*/)
{
    if (!m_PrintLayout)
        return;
    int y = 0;
    for (int row = 0; row < GetFixedRowCount(); ++row) {
        int x = 0;
        PrintColumnRange(0, GetFixedColumnCount(), row, x, y, painter);
        PrintColumnRange(m_PrintCol, m_PrintLayout->EndColumn(m_PrintCol), row, x, y, painter);
        y += GetRowHeight(row);
    }
}

// Draws the fixed columns for the page's rows. y starts below the fixed rows and grows by the same
// row heights as in OnPrint's loop, which keeps headings and cells level.
void CGridCtrl::PrintRowHeadings(QPainter& painter, const CPrintInfo& /*info*/)
{
    if (!m_PrintLayout)
        return;
    const int endRow = m_PrintLayout->EndRow(m_PrintRow);
    int y = GetFixedRowHeight();
    for (int row = m_PrintRow; row < endRow; ++row) {
        int x = 0;
        PrintColumnRange(0, GetFixedColumnCount(), row, x, y, painter);
        y += GetRowHeight(row);
    }
}

// Draws columns first up to but not including end, and leaves x just past the last one so that a
// caller can continue the row. Columns of zero width are skipped and take no room.
void CGridCtrl::PrintColumnRange(int first, int end, int row, int& x, int y, QPainter& painter)
{
    const int height = GetRowHeight(row);
    const QColor line = orbisk::ToQColor(Settings().gridLineColour);
    const bool horizontal = Settings().gridLines & GVL_HORZ;
    const bool vertical = Settings().gridLines & GVL_VERT;
    for (int col = first; col < end; ++col) {
        const int width = GetColumnWidth(col);
        if (width == 0 || height == 0)
            continue;
        // The cell is one unit smaller than its slot, leaving the last column and row of units for
        // the grid lines. At x = 0 with a width of 50, the cell covers 0 to 48, the line is at 49
        // and the next cell starts at 50.
        if (const CGridCellBase* cell = GetCell(row, col))
            PrintGridCell(painter, *this, *cell, QRect(x, y, width - 1, height - 1), m_PrintGreyScale);
        painter.save();
        // A pen of width 0 is cosmetic: it stays one device pixel wide whatever the scaling.
        painter.setPen(QPen(line, 0));
        const int right = x + width - 1;
        const int bottom = y + height - 1;
        if (horizontal) {
            painter.drawLine(x, bottom, right, bottom);
            // The top edge of the block printed.
            if (y == 0)
                painter.drawLine(x, 0, right, 0);
        }
        if (vertical) {
            painter.drawLine(right, y, right, bottom);
            // Each cell draws only its right and bottom lines, so the block's left edge needs a
            // line of its own.
            if (x == 0)
                painter.drawLine(0, y, 0, bottom);
        }
        painter.restore();
        x += width;
    }
}

GridPrintOutcome CGridCtrl::Print(QPrinter& printer, const std::vector<ExtraPrintPage>& morePages,
                                  bool withTable)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return GridPrintOutcome::Failed;
    // Set before any page is drawn, as PrintColumnRange passes it on to each cell.
    m_PrintGreyScale = printer.colorMode() == QPrinter::GrayScale;
    CPrintInfo info;
    // Called even when the table is left out, in which case its page count is simply not used.
    if (!OnBeginPrinting(painter, info)) {
        painter.end();
        return GridPrintOutcome::Failed;
    }
    // A long grid shows its progress and can be stopped between pages.
    const int tablePages = withTable ? info.maxPage : 0;
    const int pages = tablePages + static_cast<int>(morePages.size());
    // The footers count every page of the print, the ones that follow the table too.
    info.maxPage = pages;
    QProgressDialog progress(tr("Printing"), tr("Cancel"), 0, pages, this);
    progress.setWindowModality(Qt::WindowModal);
    bool cancelled = false;
    for (int page = 1; page <= pages; ++page) {
        // For a window-modal dialog setValue also processes events, which is how a click on Cancel
        // gets noticed. A cancel during page 2 is therefore seen here before page 3 starts, while
        // one during the last page comes too late and the print counts as complete.
        progress.setValue(page - 1);
        if (progress.wasCanceled()) {
            cancelled = true;
            break;
        }
        // Beginning the painter already opened the first page, so a new one is needed only between
        // pages.
        if (page > 1)
            printer.newPage();
        if (page <= tablePages) {
            info.currentPage = page;
            OnPrint(painter, info);
        } else {
            // A page of its own: nothing of the grid's mapping carries over.
            painter.resetTransform();
            // Pages count from 1 and the vector from 0: after 3 table pages, page 4 calls entry 4
            // - 3 - 1 = 0.
            morePages[static_cast<size_t>(page - tablePages - 1)](painter, printer);
        }
    }
    OnEndPrinting(painter, info);
    if (cancelled)
        printer.abort();
    // Ends the painting before the file is removed below, so that the printer is no longer writing
    // to it.
    painter.end();
    // A stopped print leaves no partial file behind.
    if (cancelled && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
    return cancelled ? GridPrintOutcome::Cancelled : GridPrintOutcome::Printed;
}

} // namespace quenmark

#pragma once

#include <string>
#include <string_view>

namespace quenmark {

class GridModel;

// The text whose width, divided by 52, is the printer font's average character width.
constexpr std::string_view kPrintWidthSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// The page furniture of a printed grid, in lines of the printer font
// (heights and gap) and in average character widths (margins).
struct GridPrintMargins
{
    int headerHeight = 2;
    int footerHeight = 2;
    int leftMargin = 4;
    int rightMargin = 4;
    int gap = 1; // between the header and the grid, and between the grid and the footer
};

// What the printer and the screen measure.
struct GridPrintDevice
{
    int charWidth = 0;  // average width of the printer font
    int charHeight = 0; // height of the printer font
    int pageWidth = 0;  // the printable page in printer pixels
    int pageHeight = 0;
    int screenDpiX = 96;
    int screenDpiY = 96;
    int printerDpiX = 96;
    int printerDpiY = 96;
};

// How a grid falls onto pages. The page is laid out in the grid's screen
// pixels (logical units) and scaled to the paper: either all columns fit
// across the page, or (physical scale) the pixels print at three quarters
// of their size and the columns spread over several pages across. Pages
// run across first: page p shows page row ceil(p / across) and page column
// (p - 1) mod across + 1.
class GridPrintLayout
{
public:
    GridPrintLayout(const GridModel& grid, const GridPrintDevice& device, const GridPrintMargins& margins,
                    bool physicalScale);

    int MarginWidth() const { return m_MarginWidth; }
    int LogicalWidth() const { return m_LogicalWidth; }
    int LogicalHeight() const { return m_LogicalHeight; }
    // The room for non-fixed rows and non-fixed columns on a page.
    int RowsHeight() const { return m_RowsHeight; }
    int ColumnsWidth() const { return m_ColumnsWidth; }
    int PagesDown() const { return m_PagesDown; }
    int PagesAcross() const { return m_PagesAcross; }
    int PageCount() const { return m_PagesDown * m_PagesAcross; }

    // Page row and page column of page p (from 1).
    int PageRow(int page) const;
    int PageColumn(int page) const;
    // The first non-fixed row and column printed on page p.
    int FirstRowOfPage(int page) const;
    int FirstColumnOfPage(int page) const;
    // One past the last row (column) that fits on a page from `first` on.
    int EndRow(int first) const;
    int EndColumn(int first) const;

private:
    const GridModel& m_Grid;
    int m_MarginWidth = 0;
    int m_LogicalWidth = 0;
    int m_LogicalHeight = 0;
    int m_RowsHeight = 0;
    int m_ColumnsWidth = 0;
    int m_PagesDown = 1;
    int m_PagesAcross = 1;
};

// The footer's page text: "Page 2 of 5".
std::string PrintPageText(int page, int pageCount);

} // namespace quenmark

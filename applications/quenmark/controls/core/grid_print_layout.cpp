#include "quenmark/controls/core/grid_print_layout.h"

#include "quenmark/controls/core/grid_model.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace quenmark {

namespace {

// a * b / c rounded to the nearest integer (the sizes here are not negative); -1 for c = 0.
int MulDiv(int a, int b, int c)
{
    if (c <= 0)
        return -1;
    return static_cast<int>((static_cast<int64_t>(a) * b + c / 2) / c);
}

// The page (from 1) on which each of the sizes starts when they are laid
// one after the other into pages of `room`: a size that makes the sum pass
// the room starts the next page. A page takes at least one size that is
// not empty, so one larger than the room has a page of its own (printed
// clipped). Calls `visit` (index, page) for each.
void WalkPages(int first, int end, int room, const std::function<int(int)>& size,
               const std::function<void(int, int)>& visit)
{
    int page = 1;
    int sum = 0;
    for (int i = first; i < end; ++i) {
        const int extent = size(i);
        if (sum > 0 && sum + extent > room) {
            ++page;
            sum = 0;
        }
        sum += extent;
        visit(i, page);
    }
}

// One past the last index on the page that starts at `first`, as WalkPages lays them.
int EndOfPage(int first, int end, int room, const std::function<int(int)>& size)
{
    int i = first;
    for (int sum = 0; i < end; ++i) {
        const int extent = size(i);
        if (sum > 0 && sum + extent > room)
            break;
        sum += extent;
    }
    return i;
}

int PagesOf(int first, int end, int room, const std::function<int(int)>& size)
{
    int pages = 1;
    WalkPages(first, end, room, size, [&pages](int, int page) { pages = page; });
    return pages;
}

// The first index on the page; `end` when the page has none.
int FirstOnPage(int first, int end, int room, const std::function<int(int)>& size, int wanted)
{
    int found = end;
    WalkPages(first, end, room, size, [&](int index, int page) {
        if (page == wanted && found == end)
            found = index;
    });
    return found;
}

} // namespace

GridPrintLayout::GridPrintLayout(const GridModel& grid, const GridPrintDevice& device,
                                 const GridPrintMargins& margins, bool physicalScale)
    : m_Grid(grid)
{
    m_MarginWidth = device.charWidth * (margins.leftMargin + margins.rightMargin);
    const bool knownDpi = device.printerDpiX > 0 && device.printerDpiY > 0;
    const int physicalWidth =
        knownDpi ? device.pageWidth * device.screenDpiX / device.printerDpiX * 3 / 4 : 0;
    if (physicalScale && knownDpi) {
        m_LogicalWidth = physicalWidth;
        m_LogicalHeight = device.pageHeight * device.screenDpiY / device.printerDpiY * 3 / 4;
    } else {
        // All columns fit across the paper; a grid narrower than that prints
        // as at physical scale instead of magnified to the paper's width.
        m_LogicalWidth = std::max(grid.GetVirtualWidth() + m_MarginWidth, physicalWidth);
        m_LogicalHeight = MulDiv(m_LogicalWidth, device.pageHeight, device.pageWidth);
    }
    int fixedHeight = 0;
    for (int row = 0; row < grid.GetFixedRowCount(); ++row)
        fixedHeight += grid.GetRowHeight(row);
    int fixedWidth = 0;
    for (int col = 0; col < grid.GetFixedColumnCount(); ++col)
        fixedWidth += grid.GetColumnWidth(col);
    m_RowsHeight = m_LogicalHeight -
                   (margins.headerHeight + margins.footerHeight + 2 * margins.gap) * device.charHeight -
                   fixedHeight;
    m_ColumnsWidth = m_LogicalWidth - (fixedWidth + m_MarginWidth);
    m_PagesDown = PagesOf(grid.GetFixedRowCount(), grid.GetRowCount(), m_RowsHeight,
                          [&grid](int row) { return grid.GetRowHeight(row); });
    if (physicalScale)
        m_PagesAcross = PagesOf(grid.GetFixedColumnCount(), grid.GetColumnCount(), m_ColumnsWidth,
                                [&grid](int col) { return grid.GetColumnWidth(col); });
}

int GridPrintLayout::PageRow(int page) const
{
    return (page + m_PagesAcross - 1) / m_PagesAcross;
}

int GridPrintLayout::PageColumn(int page) const
{
    return (page - 1) % m_PagesAcross + 1;
}

int GridPrintLayout::FirstRowOfPage(int page) const
{
    return FirstOnPage(
        m_Grid.GetFixedRowCount(), m_Grid.GetRowCount(), m_RowsHeight,
        [this](int row) { return m_Grid.GetRowHeight(row); }, PageRow(page));
}

int GridPrintLayout::FirstColumnOfPage(int page) const
{
    return FirstOnPage(
        m_Grid.GetFixedColumnCount(), m_Grid.GetColumnCount(), m_ColumnsWidth,
        [this](int col) { return m_Grid.GetColumnWidth(col); }, PageColumn(page));
}

int GridPrintLayout::EndRow(int first) const
{
    return EndOfPage(first, m_Grid.GetRowCount(), m_RowsHeight,
                     [this](int row) { return m_Grid.GetRowHeight(row); });
}

int GridPrintLayout::EndColumn(int first) const
{
    return EndOfPage(first, m_Grid.GetColumnCount(), m_ColumnsWidth,
                     [this](int col) { return m_Grid.GetColumnWidth(col); });
}

std::string PrintPageText(int page, int pageCount)
{
    return "Page " + std::to_string(page) + " of " + std::to_string(pageCount);
}

} // namespace quenmark

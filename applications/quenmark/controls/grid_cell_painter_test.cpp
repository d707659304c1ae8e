/*
 * Paints grid cells into off-screen images and compares single pixels or whole pictures, so the
 * expected look comes from the grid itself rather than from stored images. Render draws one cell
 * alone, and its tests compare that picture with one taken before a change or from another cell.
 * The ShownGrid fixture shows a real window and grabs it instead, which also covers the view and
 * its headers. One test checks the translation of text flags without painting.
 */
#include "quenmark/controls/grid_cell_kinds_painter.h"
#include "quenmark/controls/grid_cell_painter.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// The cell drawn alone into a picture of its size.
QImage Render(const CGridCtrl& grid, int row, int col, const QSize& size, GridCellLook look = {})
{
    QImage image(size, QImage::Format_RGB32);
    // A fresh QImage holds undefined pixels. The fill makes pictures comparable and leaves any
    // spot the painter misses in a colour the cells here do not use.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    EXPECT_TRUE(
        DrawGridCell(painter, grid, *grid.GetCell(row, col), row, col, QRect(QPoint(0, 0), size), look));
    return image;
}

TEST(GridCellPainterTest, AnUnsetCellPaintsLikeItsTemplate)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 1);
    const CGridDefaultCell& ordinary = grid.GetDefaultCell(false, false);
    grid.SetItemText(1, 1, "Wg 12");
    grid.SetItemText(2, 2, "Wg 12");
    // (2, 2) carries the template's values as its own; (1, 1) has none.
    CGridCellBase& explicitCell = *grid.GetCell(2, 2);
    // These setters store the template's present values in the cell itself, so both cells must
    // look alike now and differ once the template changes.
    explicitCell.SetFormat(ordinary.GetFormat());
    explicitCell.SetMargin(ordinary.GetMargin());
    explicitCell.SetTextClr(ordinary.GetTextClr());
    explicitCell.SetBackClr(ordinary.GetBackClr());
    explicitCell.SetFont(ordinary.GetFont());
    const QSize size(90, 24);
    const QImage unset = Render(grid, 1, 1, size);
    EXPECT_EQ(unset, Render(grid, 2, 2, size));
    // Pixel (2, 2) lies near the corner, clear of the text, and so shows the bare background.
    EXPECT_EQ(unset.pixelColor(2, 2), orbisk::ToQColor(ordinary.GetBackClr()));

    // A new template font and background change the unset cell only.
    GridFont large = *ordinary.GetFont();
    large.pointSize *= 2;
    large.weight = 700;
    grid.GetDefaultCell(false, false).SetFont(large);
    grid.GetDefaultCell(false, false).SetBackClr(Rgb(255, 255, 0));
    const QImage changed = Render(grid, 1, 1, size);
    EXPECT_NE(changed, unset);
    EXPECT_EQ(changed.pixelColor(2, 2), QColor(255, 255, 0));
    // The cell with values of its own still matches the picture taken before the template changed.
    EXPECT_EQ(Render(grid, 2, 2, size), unset);
}

TEST(GridCellPainterTest, SortMarkNeedsRoom)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 1);
    const QSize wide(120, 24);
    const QSize narrow(8, 24);
    // Both plain pictures must be taken before the first sort, because they are the baseline for a
    // heading without a mark.
    const QImage plainWide = Render(grid, 0, 1, wide);
    const QImage plainNarrow = Render(grid, 0, 1, narrow);
    grid.SortTextItems(1, true);
    ASSERT_EQ(grid.GetSortColumn(), 1);
    const QImage ascending = Render(grid, 0, 1, wide);
    EXPECT_NE(ascending, plainWide);
    // The mark stands at the right end of the heading.
    EXPECT_EQ(ascending.copy(0, 0, 60, 24), plainWide.copy(0, 0, 60, 24));
    grid.SortTextItems(1, false);
    EXPECT_NE(Render(grid, 0, 1, wide), ascending);
    // At 8 pixels wide the heading looks the same sorted or not: the mark is left out rather than
    // squeezed in.
    EXPECT_EQ(Render(grid, 0, 1, narrow), plainNarrow);
    // Other headings have no mark.
    EXPECT_EQ(Render(grid, 0, 2, wide), plainWide);
}

TEST(GridCellPainterTest, TextFormatTranslatesOnce)
{
    // No horizontal flag is given here. DT_LEFT is zero, so left alignment is what remains when
    // neither DT_CENTER nor DT_RIGHT is set.
    const GridTextFormat usual =
        TranslateDrawTextFormat(DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    EXPECT_EQ(usual.alignment, Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(usual.flags, Qt::TextSingleLine);
    EXPECT_TRUE(usual.endEllipsis);
    const GridTextFormat wrapped = TranslateDrawTextFormat(DT_RIGHT | DT_VCENTER | DT_WORDBREAK);
    // Vertical centring applies to single lines only.
    EXPECT_EQ(wrapped.alignment, Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(wrapped.flags, Qt::TextWordWrap);
    EXPECT_EQ(TranslateDrawTextFormat(DT_CENTER | DT_BOTTOM | DT_SINGLELINE).alignment,
              Qt::AlignHCenter | Qt::AlignBottom);
}

// An underscore lies at the foot of its line (a curve fit "Fit ,1" is stored
// as "Fit _1"): a cell of the grid's own row height shows it.
TEST(GridCellPainterTest, AnUnderscoreShowsInARowOfTheGridsHeight)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 1);
    for (const int row : {0, 1}) {
        // The size comes from the grid, not from a constant, so the test fails if the default row
        // height clips the foot of the text. Row 0 covers a heading and row 1 an ordinary cell.
        const QSize size(grid.GetColumnWidth(1), grid.GetRowHeight(row));
        grid.SetItemText(row, 1, "");
        const QImage empty = Render(grid, row, 1, size);
        grid.SetItemText(row, 1, "_");
        EXPECT_NE(Render(grid, row, 1, size), empty) << "row " << row;
    }
}

TEST(GridCellPainterTest, HeadingsOfTheFocusRowAndColumnLookPressedIn)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 1);
    const QSize size(60, 20);
    // The top left pixel belongs to the 3-D edge: the palette's Light colour when raised, Shadow
    // when pressed in.
    const QImage raised = Render(grid, 0, 1, size);
    EXPECT_EQ(raised.pixelColor(0, 0).rgb(), grid.palette().color(QPalette::Light).rgb());
    grid.SetFocusCell(2, 1);
    const QImage sunken = Render(grid, 0, 1, size);
    EXPECT_EQ(sunken.pixelColor(0, 0).rgb(), grid.palette().color(QPalette::Shadow).rgb());
    EXPECT_EQ(Render(grid, 0, 2, size), raised); // another column
    // The focus cell stays at (2, 1); with tracking off its heading is drawn raised again.
    grid.Settings().trackFocusCell = false;
    EXPECT_EQ(Render(grid, 0, 1, size), raised);
}

TEST(GridCellPainterTest, PrintingShadesOnlyColoursOfTheirOwn)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 1);
    const QRect rect(0, 0, 60, 20);
    // Prints one cell onto magenta "paper" for a printer of more than two colours. A pixel still
    // magenta afterwards was not painted.
    const auto print = [&](int row, int col) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        EXPECT_TRUE(PrintGridCell(painter, grid, *grid.GetCell(row, col), rect, false));
        return image;
    };
    EXPECT_EQ(print(1, 1).pixelColor(30, 1), QColor(Qt::magenta)); // the template's colour stays off paper
    grid.GetCell(1, 1)->SetBackClr(Rgb(0, 0, 255));
    EXPECT_EQ(print(1, 1).pixelColor(30, 1), QColor(0, 0, 255));
    EXPECT_EQ(print(0, 1).pixelColor(30, 5), orbisk::ToQColor(grid.GetDefaultCell(true, false).GetBackClr()));
    // Without shading, even the blue that cell (1, 1) has as its own stays off the paper.
    grid.Settings().shadedPrintout = false;
    EXPECT_EQ(print(1, 1).pixelColor(30, 1), QColor(Qt::magenta));
}

// The picture of a shown grid and where a cell of it lies.
class ShownGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four columns of 60 pixels take 240 of the 400 pixels of width, which leaves grid
        // background to the right of the last column for the test to sample.
        for (int col = 0; col < 4; ++col)
            m_Grid.SetColumnWidth(col, 60);
        m_Grid.resize(400, 200);
        m_Grid.show();
        // Positions and pictures are dependable once the window is exposed; a failed wait ends the
        // test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    }
    QRect CellInWidget(int row, int col) const
    {
        // The view's model leaves out the fixed row and column, so grid cell (1, 1) is index (0,
        // 0). The result is mapped from the viewport to the grid widget, the coordinates Picture
        // uses.
        QTableView* view = m_Grid.View();
        const QRect rect = view->visualRect(view->model()->index(row - 1, col - 1));
        return QRect(view->viewport()->mapTo(&m_Grid, rect.topLeft()), rect.size());
    }
    QImage Picture() { return m_Grid.grab().toImage(); }

    CGridCtrl m_Grid{nullptr, 4, 4, 1, 1};
};

TEST_F(ShownGrid, SelectionFocusFrameAndHeadingsArePainted)
{
    // The flag is added to the present state so that the cell's other state bits survive.
    m_Grid.SetItemState(1, 1, m_Grid.GetItemState(1, 1) | GVIS_SELECTED);
    m_Grid.SetFocusCell(2, 2);
    m_Grid.Refresh();
    const QImage picture = Picture();
    const QPalette& palette = m_Grid.palette();
    EXPECT_EQ(picture.pixelColor(CellInWidget(1, 1).center()), palette.color(QPalette::Highlight));
    const QRect focus = CellInWidget(2, 2);
    // The focus cell keeps its ordinary background inside; the frame, in the text colour, starts
    // at its top left pixel.
    EXPECT_EQ(picture.pixelColor(focus.center()),
              orbisk::ToQColor(m_Grid.GetDefaultCell(false, false).GetBackClr()));
    EXPECT_EQ(picture.pixelColor(focus.topLeft()),
              orbisk::ToQColor(m_Grid.GetDefaultCell(false, false).GetTextClr()));
    // Grid lines on the last pixel column of an ordinary cell.
    const QRect plain = CellInWidget(3, 3);
    EXPECT_EQ(picture.pixelColor(plain.right(), plain.center().y()), QColor(0xC0, 0xC0, 0xC0));
    // The heading of column 1 has the fixed background inside its edges.
    QHeaderView* header = m_Grid.View()->horizontalHeader();
    // Section 0 of the header is grid column 1, because column 0 is the row header.
    const QPoint headingCentre = header->viewport()->mapTo(
        &m_Grid,
        QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
    EXPECT_EQ(picture.pixelColor(headingCentre),
              orbisk::ToQColor(m_Grid.GetDefaultCell(true, false).GetBackClr()));
    // Right of the last column: the grid background.
    m_Grid.Settings().gridBackground = Rgb(10, 200, 30);
    m_Grid.Refresh();
    const QRect last = CellInWidget(3, 3);
    EXPECT_EQ(Picture().pixelColor(last.right() + 20, last.center().y()), QColor(10, 200, 30));
}

} // namespace
} // namespace quenmark

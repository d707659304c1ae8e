/*
 * Tests the grid through the Qt view it wraps, comparing the grid's own row and column numbers
 * with those of the view's model. Fixed rows and columns become the view's headers, so model
 * indexes are smaller than grid indexes by the number of fixed ones. Tests that depend on real
 * sizes, painting or mouse clicks first show the window and wait until it is exposed. The cases
 * cover cell text and alignment, deferred updates, column widths, notifications, sorting and
 * virtual mode.
 */
#include "quenmark/controls/grid_ctrl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(GridCtrlTest, FirstFixedRowAndColumnAreTheViewsHeaders)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetItemText(r, c, std::to_string(r) + "," + std::to_string(c));
    // With one fixed row and one fixed column, the 3 by 3 grid leaves a 2 by 2 model. Model index
    // (1, 1) is grid cell (2, 2), and horizontal section 0 is grid cell (0, 1).
    const QAbstractItemModel* model = grid.View()->model();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "0,1");
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "2,0");
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), "2,2");
    grid.SetItemText(2, 2, "new");
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), "new");
    grid.SetItemFormat(2, 2, DT_RIGHT | DT_VCENTER);
    EXPECT_EQ(model->data(model->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    // With no vertical flag given, the text is expected at the top. Word wrap is a text flag
    // rather than an alignment flag, so the expected value needs fromInt to combine them.
    grid.SetItemFormat(2, 2, DT_CENTER | DT_WORDBREAK);
    EXPECT_EQ(model->data(model->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignHCenter | Qt::AlignTop | Qt::Alignment::fromInt(Qt::TextWordWrap));
}

TEST(GridCtrlTest, ChangesWhileDrawingIsOffShowOnRefresh)
{
    CGridCtrl grid(nullptr, 1, 2, 1, 0);
    grid.Settings().allowDraw = false;
    // InsertRow returns the new row's index, which is used at once to fill column 1.
    for (int i = 0; i < 50; ++i)
        grid.SetItemText(grid.InsertRow(""), 1, std::to_string(i));
    // The grid already holds the 50 rows, but the model must not show them until Refresh runs with
    // drawing allowed again.
    EXPECT_EQ(grid.View()->model()->rowCount(), 0);
    grid.Settings().allowDraw = true;
    grid.Refresh();
    EXPECT_EQ(grid.View()->model()->rowCount(), 50);
    EXPECT_EQ(grid.View()->model()->data(grid.View()->model()->index(49, 1)).toString(), "49");
}

TEST(GridCtrlTest, ColumnsFillTheWindow)
{
    CGridCtrl grid(nullptr, 2, 3, 1, 0);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.ExpandColumnsToFit(true);
    const int total = grid.GetColumnWidth(0) + grid.GetColumnWidth(1) + grid.GetColumnWidth(2);
    // The viewport has its real width only once the window is exposed, and the column widths must
    // add up to it exactly, with no pixel lost to rounding.
    EXPECT_EQ(total, grid.View()->viewport()->width());
    EXPECT_EQ(grid.View()->columnWidth(2), grid.GetColumnWidth(2));
}

// A grid that keeps its columns shown is given their width by its layout,
// however narrow the window, and never scrolls sideways; a last column that
// takes the rest of the width follows the window down to its text's room.
TEST(GridCtrlTest, KeptColumnsAreGivenTheirWidth)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* names = new CGridCtrl(&window, 3, 3, 1, 0);
    auto* values = new CGridCtrl(&window, 3, 2, 0, 1);
    layout->addWidget(names);
    layout->addWidget(values);
    for (int col = 0; col < 3; ++col)
        names->SetColumnWidth(col, 120);
    values->SetColumnWidth(0, 150);
    names->KeepColumnsShown();
    values->KeepColumnsShown("-000000.00");
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The least width of the last column is measured with the grid's own default cell, so the test
    // does not depend on the font in use.
    const int least = values->GetDefaultCell(false, false).GetTextExtent("-000000.00").width;
    // Layout changes arrive as events, so these are processed before anything is measured. The
    // checks hold at any window size: the names grid has room for its columns, and the values
    // grid's columns fill its client area exactly.
    const auto settled = [&] {
        QApplication::processEvents();
        EXPECT_GE(names->ClientRectInWidget().width(), names->GetVirtualWidth());
        EXPECT_GE(values->GetColumnWidth(1), least);
        EXPECT_EQ(values->GetVirtualWidth(), values->ClientRectInWidget().width());
    };
    settled();
    // The window was asked to be 300 wide, but the columns need 3 * 120 = 360 for the names, 150
    // for the first value column and the least width of the last, so the layout must have widened
    // it.
    EXPECT_GE(window.width(), 360 + 150 + least);
    window.resize(window.width() + 200, 200);
    settled();
    // Shrinking after growing shows that the last column gives back the width it took.
    window.resize(300, 200);
    settled();
}

TEST(GridCtrlTest, ClicksBecomeNotificationsAndTheCommand)
{
    CGridCtrl grid(nullptr, 3, 3, 1, 0);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<std::tuple<int, int, int>> seen;
    grid.SetNotifyHandler([&](int code, int row, int col) {
        seen.emplace_back(code, row, col);
        return 0L;
    });
    QSignalSpy command(&grid, &CGridCtrl::Command);
    // Model row 1 is grid row 2 because of the one fixed row; with no fixed columns, column 2 is
    // the same in both.
    const QRect cell = grid.View()->visualRect(grid.View()->model()->index(1, 2));
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {}, cell.center());
    // The order matters as well as the content: the selection has already changed by the time the
    // click is reported.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{
                        {GVN_SELCHANGING, 2, 2}, {GVN_SELCHANGED, 2, 2}, {NM_CLICK, 2, 2}}));
    EXPECT_EQ(command.count(), 1);
}

TEST(GridCtrlTest, HeaderClickSortsWhenAsked)
{
    CGridCtrl grid(nullptr, 4, 1, 1, 0);
    grid.SetItemText(1, 0, "b");
    grid.SetItemText(2, 0, "c");
    grid.SetItemText(3, 0, "a");
    grid.Settings().headerSort = true;
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The first click sorts ascending and the second reverses it. Rows are read from index 1
    // because row 0 is the heading.
    QHeaderView* header = grid.View()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(grid.GetItemText(1, 0), "a");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(grid.GetItemText(1, 0), "c");
}

// A grid in virtual mode on screen: it draws the owner's cells, tells the
// owner which it is about to draw, and a heading click sorts through the
// owner's order of its rows.
TEST(GridCtrlTest, AVirtualGridShowsAndSortsTheOwnersRows)
{
    const std::vector<std::string> names{"Name", "b", "c", "a"};
    std::vector<CCellRange> hints;
    CGridCtrl grid;
    grid.SetVirtualMode(true);
    grid.SetCallbackFunc([&](GridDispInfo* info, intptr_t) {
        // info->row is the owner's row number, not the position on screen, so the callback needs
        // no knowledge of the sort order.
        info->text = names[static_cast<size_t>(info->row)];
        return true;
    });
    grid.SetCacheHintHandler([&](const CCellRange& range) { hints.push_back(range); });
    grid.SetVirtualCompare(
        [&](int a, int b) { return names[static_cast<size_t>(a)] < names[static_cast<size_t>(b)]; });
    grid.SetRowCount(4);
    grid.SetColumnCount(1);
    grid.SetFixedRowCount(1);
    grid.Settings().headerSort = true;
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const QAbstractItemModel* model = grid.View()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "b");
    // Showing the window may already have painted and sent hints, so they are dropped to count
    // those of one repaint only.
    hints.clear();
    grid.View()->viewport()->repaint();
    ASSERT_EQ(hints.size(), 2u);
    // One repaint gives two hints: the visible cells, rows 1 to 3 of column 0 without the fixed
    // row, and then a default range.
    EXPECT_EQ(hints[0], CCellRange(1, 0, 3, 0));
    EXPECT_EQ(hints[1], CCellRange());

    QHeaderView* header = grid.View()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    // The entries are the owner's rows in display order: heading 0 stays first, then "a" from row
    // 3, "b" from row 1 and "c" from row 2. The owner's own list is not rearranged.
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "a");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "c");
}

} // namespace
} // namespace quenmark

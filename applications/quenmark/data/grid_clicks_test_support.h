#pragma once

#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/in_place_list.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark::test {

// The rectangle of a cell in the view's viewport, for a grid whose first row
// is its only fixed one (the view's column header) and without fixed columns.
inline QRect CellRect(const CGridCtrl& grid, int row, int col)
{
    QTableView* view = grid.View();
    return view->visualRect(view->model()->index(row - 1, col));
}

// A left click in the middle of a cell, once the grid has drawn it on screen:
// check boxes and buttons compare a click with where they were drawn.
inline void ClickCell(CGridCtrl& grid, int row, int col, Qt::KeyboardModifiers modifiers = {})
{
    QTableView* view = grid.View();
    if (!QTest::qWaitForWindowExposed(view->window()))
        ADD_FAILURE() << "the grid is not on screen";
    view->viewport()->repaint();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, CellRect(grid, row, col).center());
}

// The list a press on a combo cell opens; null when none opened.
inline CInPlaceList* OpenList(CGridCtrl& grid, int row, int col)
{
    ClickCell(grid, row, col);
    auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(row, col));
    return combo ? dynamic_cast<CInPlaceList*>(combo->GetEditWnd()) : nullptr;
}

// Opens a combo cell's list and chooses an option as the user does; false
// when no list opened.
inline bool ChooseInCell(CGridCtrl& grid, int row, int col, int option)
{
    CInPlaceList* list = OpenList(grid, row, col);
    if (!list)
        return false;
    list->setCurrentIndex(option);
    emit list->activated(option);
    return true;
}

} // namespace quenmark::test

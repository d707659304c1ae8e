/*
 * Gives the result panels their common look and sizes their tables. A panel is coloured, gets a
 * title and a close button that are placed by hand for a given client width, and has its grid
 * filled from result rows. The grid can then be measured for the room it needs or stretched to a
 * room it is given; both start from the sizes of the texts, so the grid has to be filled first.
 */
#include "quenmark/data/results_look.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/export_file.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace quenmark {

void StyleResultsPanel(QWidget* panel)
{
    // A child widget does not paint its Window colour by default; without this the palette set
    // below would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    panel->setPalette(palette);
}

QLabel* MakePanelTitle(const QString& text, int pointSize, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(pointSize);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QToolButton* MakePanelCloseButton(QWidget* parent)
{
    auto* close = new QToolButton(parent);
    close->setIcon(parent->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setIconSize(QSize(12, 12));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    return close;
}

void PlaceTitleAndClose(QLabel* title, QToolButton* close, int clientWidth)
{
    // A text 100 pixels wide gets a label of 130, which in a client width of 400 starts at 200 -
    // 65 = 135.
    const int width = static_cast<int>(QFontMetrics(title->font()).horizontalAdvance(title->text()) * 1.3);
    title->setGeometry(clientWidth / 2 - width / 2, 2, width, kPanelTitleHeight - 2);
    close->setGeometry(clientWidth - 20, 0, 20, 20);
    // In a narrow panel the title can reach into the corner; the button goes on top so that it
    // stays visible and clickable.
    close->raise();
}

void FillResultGrid(CGridCtrl& grid, const std::vector<ResultRow>& rows)
{
    grid.Settings().editable = false;
    grid.Settings().gridBackground = Rgb(250, 250, 250);
    grid.DeleteAllItems();
    grid.SetColumnCount(2);
    grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        grid.SetItemText(static_cast<int>(i), 0, rows[i].name);
        grid.SetItemText(static_cast<int>(i), 1, rows[i].value);
    }
    grid.SetAllCellsAlignment(1);
}

// Measures by really resizing: the grid is left at its text sizes, so a table meant to fill a room
// needs FitResultGrid afterwards.
QSize ResultGridNeed(CGridCtrl& grid)
{
    grid.AutoSizeColumns();
    const int frame = 2 * grid.View()->frameWidth();
    QSize need(frame, frame);
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        need.rwidth() += grid.GetColumnWidth(column);
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        grid.AutoSizeRow(row, false);
        need.rheight() += grid.GetRowHeight(row);
    }
    return need;
}

void FitResultGrid(CGridCtrl& grid, QSize room)
{
    const int rows = grid.GetRowCount();
    const int columns = grid.GetColumnCount();
    // Both counts are divisors below, so an empty table is left as it is.
    if (rows <= 0 || columns <= 0)
        return;
    // The table's own frame takes its share of the room.
    room -= QSize(2 * grid.View()->frameWidth(), 2 * grid.View()->frameWidth());
    grid.AutoSizeColumns();
    int used = 0;
    for (int column = 0; column < columns; ++column)
        used += grid.GetColumnWidth(column);
    // Never negative, so columns whose texts need more than the room keep their text widths. With
    // 300 of room and columns of 120 and 80, the spare 100 makes them 170 and 130.
    const int spare = std::max(0, room.width() - used);
    for (int column = 0; column < columns; ++column)
        grid.SetColumnWidth(column, grid.GetColumnWidth(column) + spare / columns);
    int text = 0;
    for (int row = 0; row < rows; ++row) {
        grid.AutoSizeRow(row, false);
        text = std::max(text, grid.GetRowHeight(row));
    }
    // One height for all rows. Five rows in a room of 200 with texts 22 high get 40 each; in a
    // room of 100 the share of 20 is too small and they stay at 22, taller in total than the room.
    grid.SetAllRowHeights(std::max(text, room.height() / rows));
}

void TellExportWritten(QWidget* from, const std::filesystem::path& path)
{
    // Where the top-level window is not a main window there is no status bar to use, and the
    // message is dropped silently.
    if (auto* main = qobject_cast<QMainWindow*>(from->window()))
        main->statusBar()->showMessage(QString::fromStdString(ExportWrittenText(path)));
}

} // namespace quenmark

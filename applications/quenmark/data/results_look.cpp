#include "quenmark/data/results_look.h"

#include "quenmark/controls/grid_ctrl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace quenmark {

void StyleResultsPanel(QWidget* panel)
{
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
    const int width = static_cast<int>(QFontMetrics(title->font()).horizontalAdvance(title->text()) * 1.3);
    title->setGeometry(clientWidth / 2 - width / 2, 2, width, 38);
    close->setGeometry(clientWidth - 20, 0, 20, 20);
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

} // namespace quenmark

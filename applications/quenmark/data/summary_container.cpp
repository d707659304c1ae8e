#include "quenmark/data/summary_container.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/core/grid_wrapped_fit.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/data/results_look.h"
#include "quenmark/data/test_data_graph.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>

namespace quenmark {

SummaryContainer::SummaryContainer(SummaryPanelData data, DataServices& services, QWidget* parent)
    : QFrame(parent), m_Data(std::move(data)), m_Table(new CGridCtrl(this)),
      m_Graph(new TestDataGraph(nullptr, services, this)), m_Legend(new QListWidget(this)),
      m_Title(MakePanelTitle(QString::fromStdString(m_Data.title + " Axis"), 14, this)),
      m_Close(MakePanelCloseButton(this))
{
    setFrameShape(QFrame::Box);
    StyleResultsPanel(this);
    m_Table->Settings().editable = false;
    m_Table->SetColumnCount(6);
    m_Table->SetRowCount(static_cast<int>(m_Data.table.size()));
    m_Table->SetFixedRowCount(1);
    for (size_t row = 0; row < m_Data.table.size(); ++row) {
        for (size_t col = 0; col < m_Data.table[row].size(); ++col) {
            const int r = static_cast<int>(row);
            const int c = static_cast<int>(col);
            m_Table->SetItemText(r, c, m_Data.table[row][col]);
            // Headings and row names wrap in the cells' height rather than lose their ends.
            m_Table->SetItemFormat(r, c, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
        }
    }

    QFont legendFont(QStringLiteral("Segoe UI"));
    legendFont.setPointSize(11);
    m_Legend->setFont(legendFont);
    m_Legend->setSelectionMode(QAbstractItemView::NoSelection);
    m_Graph->ShowAxisSelectors(false);
    ShowTestsAndFits();
    connect(m_Close, &QToolButton::clicked, this, &SummaryContainer::OnClose);
}

void SummaryContainer::ShowTestsAndFits()
{
    for (const std::string& entry : m_Data.legend) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry), m_Legend);
        item->setForeground(orbisk::ToQColor(m_Colours.TakeColor()));
    }
    // An axis without chosen fits has nothing to draw: no empty axes.
    m_Legend->setVisible(!m_Data.fits.empty());
    m_Graph->setVisible(!m_Data.fits.empty());
    if (!m_Data.fits.empty())
        m_Graph->PlotCurveFits(m_Data.fits, m_Colours.GetUsedColors());
}

void SummaryContainer::OnClose()
{
    m_Closed = true;
    if (m_Layout)
        m_Layout();
}

void SummaryContainer::Layout(int shownHeight)
{
    const int w = contentsRect().width();
    const int h = contentsRect().height();
    PlaceTitleAndClose(m_Title, m_Close, w);
    // The font follows the height the view shows, so that a panel made higher
    // to hold its table does not grow its letters with it.
    const int half = (shownHeight - (height() - h) - 40) / 2;
    const int rowHeight = static_cast<int>(half / 6.1);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF((rowHeight * 0.5 * 0.7 + 80) / 10.0);
    m_Table->SetGridFont(font);
    // The rows share the upper half; headings and names wrap at words: every
    // word whole, every row as high as its lines, and the table as high as its
    // rows, so that it never scrolls.
    const int frame = 2 * m_Table->View()->frameWidth();
    m_Table->SetAllRowHeights((half - frame) / std::max(m_Table->GetRowCount(), 1));
    FitWrappedTextsToWidth(*m_Table, w - frame);
    const int table = std::max(half, m_Table->GetVirtualHeight() + frame);
    m_Table->setGeometry(0, 40, w, table);
    // The graph keeps the height its axes need.
    const int graph = std::max(h - 40 - table, m_Graph->minimumSizeHint().height());
    m_NeededHeight = 40 + table + graph + (height() - h);
    // The legend is as wide as its entries, a fifth of the width at least and a third at most.
    const int legend =
        std::clamp(m_Legend->sizeHintForColumn(0) + 2 * m_Legend->frameWidth() + 4, w / 5, w / 3);
    m_Legend->setGeometry(0, table + 40, legend, graph);
    m_Graph->setGeometry(legend, table + 40, w - legend, graph);
}

} // namespace quenmark

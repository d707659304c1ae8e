/*
 * Shows one curve fit as a framed panel with a title, a result grid and a graph. The grid's need
 * and the graph's least size decide between two arrangements, side by side or one above the other.
 * SideBySide makes that choice for both HeightFor and Layout, so the height a parent is told
 * matches what Layout then does.
 */
#include "quenmark/data/curve_fit_results.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/data/results_look.h"
#include "quenmark/data/test_data_graph.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace quenmark {

// The members are set in the order the header declares them: m_Fit takes the pointer over first,
// then m_Name is read from it and the title from m_Name. The parameter is empty by then, so m_Fit
// must be used.
CurveFitResults::CurveFitResults(std::shared_ptr<const CurveFit> fit, const DataTable* table,
                                 DataServices& services, QWidget* parent)
    : QFrame(parent), m_Fit(std::move(fit)), m_Name(m_Fit->GetName()), m_Table(new CGridCtrl(this)),
      m_Graph(new TestDataGraph(table, services, this)),
      m_Title(MakePanelTitle(QString::fromStdString(m_Name), 12, this)), m_Close(MakePanelCloseButton(this))
{
    setFrameShape(QFrame::Box);
    StyleResultsPanel(this);
    setWindowTitle(m_Title->text());
    FillTable();
    m_Graph->ShowAxisSelectors(false);
    m_Graph->PlotCurveFit(*m_Fit);
    m_Graph->setWindowTitle(QString::fromStdString(m_Name));
    connect(m_Close, &QToolButton::clicked, this, [this] {
        if (m_OnClose)
            m_OnClose();
    });
    resize(250, 250);
}

void CurveFitResults::FillTable()
{
    FillResultGrid(*m_Table, CurveFitResultRows(*m_Fit));
}

// The width is the one inside the frame; HeightFor takes the frame off before asking.
bool CurveFitResults::SideBySide(int width) const
{
    return width >= ResultGridNeed(*m_Table).width() + m_Graph->minimumSizeHint().width();
}

int CurveFitResults::MinimumWidth() const
{
    return std::max(ResultGridNeed(*m_Table).width(), m_Graph->minimumSizeHint().width()) + 2 * frameWidth();
}

// With a table need of 120 and a least graph height of 150, the content is 150 high side by side
// and 270 stacked; the title and both frame edges come on top.
int CurveFitResults::HeightFor(int width, int row) const
{
    const int table = std::max(row, ResultGridNeed(*m_Table).height());
    const int graph = m_Graph->minimumSizeHint().height();
    const int content = SideBySide(width - 2 * frameWidth()) ? std::max(table, graph) : table + graph;
    return kPanelTitleHeight + content + 2 * frameWidth();
}

void CurveFitResults::Layout()
{
    const int c = contentsRect().width();
    const int h = contentsRect().height();
    PlaceTitleAndClose(m_Title, m_Close, c);
    const int top = kPanelTitleHeight;
    const int height = h - top;
    // With 400 to share, a least graph width of 250 and a table need of 100, the table gets
    // min(200, 150) = 150 and the graph its 250.
    if (SideBySide(c)) {
        // Half each, as far as the graph keeps its least width and the table its texts'.
        const int table = std::max(ResultGridNeed(*m_Table).width(),
                                   std::min(c / 2, c - m_Graph->minimumSizeHint().width()));
        m_Table->setGeometry(0, top, table, height);
        m_Graph->setGeometry(table, top, c - table, height);
    } else {
        // The graph's least height goes first; in a panel too low for both, the table shrinks to 0
        // and the graph takes what is left.
        const int table = std::max(0, height - m_Graph->minimumSizeHint().height());
        m_Table->setGeometry(0, top, c, table);
        m_Graph->setGeometry(0, top + table, c, height - table);
    }
    FitResultGrid(*m_Table, m_Table->size());
}

void CurveFitResults::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Layout();
}

} // namespace quenmark

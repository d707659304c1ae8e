#include "quenmark/data/curve_fit_results.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/data/results_look.h"
#include "quenmark/data/test_data_graph.h"

#include <QLabel>
#include <QToolButton>

namespace quenmark {

CurveFitResults::CurveFitResults(std::shared_ptr<const CurveFit> fit, const DataTable* table,
                                 DataServices& services, QWidget* parent)
    : QFrame(parent), m_Fit(std::move(fit)), m_Name(m_Fit->GetName()), m_Table(new CGridCtrl(this)),
      m_Graph(new TestDataGraph(table, services, this)),
      m_Title(MakePanelTitle(QString::fromStdString(m_Name), 12, this)), m_Close(MakePanelCloseButton(this))
{
    setFrameShape(QFrame::Box);
    StyleResultsPanel(this);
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

void CurveFitResults::Layout()
{
    const int c = contentsRect().width();
    const int h = contentsRect().height();
    PlaceTitleAndClose(m_Title, m_Close, c);
    const int top = m_Title->geometry().bottom() + 1;
    const int height = h - (top - m_Title->geometry().top());
    m_Table->setGeometry(0, top, c / 2, height);
    FitResultGrid(*m_Table, m_Table->size());
    m_Graph->setGeometry(c / 2, top, c / 2, height);
}

void CurveFitResults::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Layout();
}

} // namespace quenmark

#include "quenmark/data/axis_overview.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/data/curve_fit_results.h"
#include "quenmark/data/results_look.h"

#include <QLabel>
#include <QToolButton>

namespace quenmark {

AxisOverview::AxisOverview(const AxisPanelData& data, const DataTable* table, DataServices& services,
                           QWidget* parent)
    : QFrame(parent), m_AxisIndex(data.axis), m_Table(new CGridCtrl(this)),
      m_Title(MakePanelTitle(QString::fromStdString(data.axisName + " Axis"), 14, this)),
      m_Close(MakePanelCloseButton(this))
{
    setFrameShape(QFrame::Box);
    StyleResultsPanel(this);
    FillResultGrid(*m_Table, MaterialResultRows(data.results));
    for (const auto& [name, fit] : data.fits) {
        auto* panel = new CurveFitResults(fit, table, services, this);
        panel->SetCloseCallback([this, name = name] {
            if (m_OnCurveFitClose)
                m_OnCurveFitClose(name);
        });
        m_CurveFits.push_back(panel);
    }
    connect(m_Close, &QToolButton::clicked, this, [this] {
        if (m_OnClose)
            m_OnClose();
    });
}

void AxisOverview::Layout(int left, QSize viewSize)
{
    const int row = static_cast<int>(viewSize.height() / 3.5);
    setGeometry(left, 0, viewSize.width() / 3, (static_cast<int>(m_CurveFits.size()) + 1) * row + 40);
    const int c = contentsRect().width();
    PlaceTitleAndClose(m_Title, m_Close, c);
    m_Table->setGeometry(0, 40, c, row);
    FitResultGrid(*m_Table, m_Table->size());
    for (size_t k = 0; k < m_CurveFits.size(); ++k)
        m_CurveFits[k]->setGeometry(0, 40 + static_cast<int>(k + 1) * row, c, row);
}

} // namespace quenmark

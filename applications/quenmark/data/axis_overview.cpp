/*
 * Builds a framed panel from one axis's data and stacks its parts: title and close button, result
 * table, then the fit panels. The constructor creates the children, but their places are set by
 * Layout, which the owner calls with a position and width; MinimumWidth tells it how narrow that
 * may be.
 */
#include "quenmark/data/axis_overview.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/data/curve_fit_results.h"
#include "quenmark/data/results_look.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace quenmark {

AxisOverview::AxisOverview(const AxisPanelData& data, const DataTable* table, DataServices& services,
                           QWidget* parent)
    : QFrame(parent), m_AxisIndex(data.axis), m_Table(new CGridCtrl(this)),
      m_Title(MakePanelTitle(QString::fromStdString(data.axisName + " Axis"), 14, this)),
      m_Close(MakePanelCloseButton(this))
{
    setFrameShape(QFrame::Box);
    StyleResultsPanel(this);
    // A printed table is headed by its window's title.
    setWindowTitle(m_Title->text());
    FillResultGrid(*m_Table, MaterialResultRows(data.results));
    for (const auto& [name, fit] : data.fits) {
        auto* panel = new CurveFitResults(fit, table, services, this);
        // The init capture gives the callback its own copy of the name, so it does not depend on
        // `data` after construction. m_OnCurveFitClose is looked up at the click, so it may be set
        // later; until then a click does nothing.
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

// The widest part decides: a table needing 180 and fits needing 240 and 200 give 240, plus the
// frame on both sides.
int AxisOverview::MinimumWidth() const
{
    int width = ResultGridNeed(*m_Table).width();
    for (const CurveFitResults* fit : m_CurveFits)
        width = std::max(width, fit->MinimumWidth());
    return width + 2 * frameWidth();
}

void AxisOverview::Layout(QPoint at, int width, int row)
{
    const int c = width - 2 * frameWidth();
    PlaceTitleAndClose(m_Title, m_Close, c);
    // A table needing 130 with `row` at 100 gets 130; one needing 80 gets 100.
    const int table = std::max(row, ResultGridNeed(*m_Table).height());
    m_Table->setGeometry(0, kPanelTitleHeight, c, table);
    FitResultGrid(*m_Table, m_Table->size());
    int y = kPanelTitleHeight + table;
    for (CurveFitResults* fit : m_CurveFits) {
        const int height = fit->HeightFor(c, row);
        fit->setGeometry(0, y, c, height);
        y += height;
    }
    // Comes last because the height is known only once every fit has been stacked.
    setGeometry(QRect(at, QSize(width, y + 2 * frameWidth())));
}

} // namespace quenmark

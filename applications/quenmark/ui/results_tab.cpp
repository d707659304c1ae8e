/*
 * Shows the modelling results as a list that is rebuilt from the results model after each
 * addition.
 */
#include "quenmark/ui/results_tab.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace quenmark {

ResultsTab::ResultsTab(QWidget* parent) : QWidget(parent), m_List(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
}

void ResultsTab::AddAxisResults(int model, const MaterialResults& results, int axis, const CurveFitList& fits)
{
    m_Model.AddAxisResults(model, results, axis, "", fits);
    // Refilled from the whole model; without the clear, earlier results would appear again.
    m_List->clear();
    for (const TestResult& result : m_Model.GetTestResults()) {
        QStringList fits;
        for (const std::string& fit : result.curveFits)
            fits << QString::fromStdString(fit);
        // Axes count from zero in the model and from one here, so axis 0 reads as axis 1.
        m_List->addItem(QStringLiteral("%1, axis %2: %3")
                            .arg(QString::fromStdString(result.model))
                            .arg(result.axis + 1)
                            .arg(fits.join(QStringLiteral(", "))));
    }
}

} // namespace quenmark

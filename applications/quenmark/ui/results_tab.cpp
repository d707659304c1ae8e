#include "quenmark/ui/results_tab.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace quenmark {

ResultsTab::ResultsTab(QWidget* parent) : QWidget(parent), m_List(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
}

void ResultsTab::SetResults(const TestResults& results)
{
    m_Results = results;
    m_List->clear();
    for (const TestResult& result : results) {
        QStringList fits;
        for (const std::string& fit : result.curveFits)
            fits << QString::fromStdString(fit);
        m_List->addItem(QStringLiteral("%1, axis %2: %3")
                            .arg(QString::fromStdString(result.model))
                            .arg(result.axis + 1)
                            .arg(fits.join(QStringLiteral(", "))));
    }
}

} // namespace quenmark

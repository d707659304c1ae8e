/*
 * A widget that keeps results in a model and answers queries from that model, not from the list on
 * screen, which is just a view of it.
 */
#pragma once

#include "quenmark/core/results_model.h"

#include <QWidget>

class QListWidget;

namespace quenmark {

// The Results tab: the results of the material modelling, one line each.
class ResultsTab final : public QWidget, public IResultsTab
{
    Q_OBJECT
public:
    explicit ResultsTab(QWidget* parent = nullptr);

    void AddAxisResults(int model, const MaterialResults& results, int axis,
                        const CurveFitList& fits) override;
    std::string GetResultsLines() const override { return m_Model.GetResultsLines(); }
    TestResults GetResults() const override { return m_Model.GetTestResults(); }
    void RequestFullRedraw() override { update(); }
    QListWidget* List() const { return m_List; }

private:
    ResultsModel m_Model;
    // Made with this widget as its parent, which deletes it.
    QListWidget* m_List;
};

} // namespace quenmark

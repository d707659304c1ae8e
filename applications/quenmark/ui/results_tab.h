#pragma once

#include "quenmark/core/tab_interfaces.h"

#include <QWidget>

class QListWidget;

namespace quenmark {

// The Results tab: the results of the material modelling, one line each.
class ResultsTab final : public QWidget, public IResultsTab
{
    Q_OBJECT
public:
    explicit ResultsTab(QWidget* parent = nullptr);

    TestResults GetResults() const override { return m_Results; }
    void SetResults(const TestResults& results) override;
    void RequestFullRedraw() override { update(); }
    QListWidget* List() const { return m_List; }

private:
    TestResults m_Results;
    QListWidget* m_List;
};

} // namespace quenmark

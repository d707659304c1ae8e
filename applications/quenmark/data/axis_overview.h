#pragma once

#include "quenmark/core/results_model.h"

#include <QFrame>
#include <QPoint>

#include <functional>
#include <vector>

class QLabel;
class QToolButton;

namespace quenmark {

class CGridCtrl;
class CurveFitResults;
class DataTable;
struct DataServices;

// One axis on the Results tab: "<axis> Axis", the table of its six material
// results and, below it, a panel per chosen curve fit in name order. The close
// buttons ask the results view to drop the axis or one of its fits.
class AxisOverview final : public QFrame
{
    Q_OBJECT
public:
    // `table` is the test's data, which the fits' graphs plot.
    AxisOverview(const AxisPanelData& data, const DataTable* table, DataServices& services, QWidget* parent);

    int GetAxisIndex() const { return m_AxisIndex; }
    CGridCtrl* GetGrid() const { return m_Table; }
    const std::vector<CurveFitResults*>& GetCurveFitPanels() const { return m_CurveFits; }
    QToolButton* CloseButton() const { return m_Close; }
    QLabel* Title() const { return m_Title; }
    void SetCloseCallback(std::function<void()> callback) { m_OnClose = std::move(callback); }
    void SetCurveFitCloseCallback(std::function<void(const std::string& name)> callback)
    {
        m_OnCurveFitClose = std::move(callback);
    }
    // At `at`, `width` wide; the results table and each fit at least `row`
    // high, and as high as they need to show their rows and graph whole.
    void Layout(QPoint at, int width, int row);
    // The narrowest the panel shows its table and its fits whole in.
    int MinimumWidth() const;

private:
    int m_AxisIndex;
    CGridCtrl* m_Table;
    QLabel* m_Title;
    QToolButton* m_Close;
    std::vector<CurveFitResults*> m_CurveFits;
    std::function<void()> m_OnClose;
    std::function<void(const std::string&)> m_OnCurveFitClose;
};

} // namespace quenmark

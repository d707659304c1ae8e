#pragma once

#include <QFrame>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QToolButton;

namespace quenmark {

class CGridCtrl;
class CurveFit;
class DataTable;
class TestDataGraph;
struct DataServices;

// A curve fit on the Results tab: its name, a table of its modulus, R² and
// data subsets, and a graph of the fit beside the table. The close button
// asks its axis panel to drop it.
class CurveFitResults final : public QFrame
{
    Q_OBJECT
public:
    // The graph plots the fit over `table`, the test's data.
    CurveFitResults(std::shared_ptr<const CurveFit> fit, const DataTable* table, DataServices& services,
                    QWidget* parent);

    const CurveFit& GetCurveFit() const { return *m_Fit; }
    std::string GetName() const { return m_Name; }
    CGridCtrl* GetGrid() const { return m_Table; }
    TestDataGraph* Graph() const { return m_Graph; }
    QToolButton* CloseButton() const { return m_Close; }
    void SetCloseCallback(std::function<void()> callback) { m_OnClose = std::move(callback); }
    // Title on top, the table in the left half and the graph in the right; in
    // a panel too narrow for both side by side, the graph below the table.
    void Layout();
    // The narrowest the panel shows its table and graph in, one above the other.
    int MinimumWidth() const;
    // The height it takes at that width, the table at least `row` high.
    int HeightFor(int width, int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillTable();
    // The table and graph fit side by side in a panel of that width.
    bool SideBySide(int width) const;

    std::shared_ptr<const CurveFit> m_Fit;
    std::string m_Name;
    CGridCtrl* m_Table;
    TestDataGraph* m_Graph;
    QLabel* m_Title;
    QToolButton* m_Close;
    std::function<void()> m_OnClose;
};

} // namespace quenmark

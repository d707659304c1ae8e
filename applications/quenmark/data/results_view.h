#pragma once

#include "quenmark/core/results_model.h"
#include "quenmark/core/tab_interfaces.h"

#include <QWidget>

#include <filesystem>
#include <vector>

class QPushButton;
class QScrollArea;

namespace quenmark {

class AxisOverview;
class CQuenmarkDoc;
struct DataServices;

// The "Results" tab of a test window: the buttons on the left and the axis
// panels side by side from x = 85, scrolling down when they are taller than
// the view. Every change of the results rebuilds the panels; a closed axis or
// fit leaves the test's analysis template at once.
class ResultsView final : public QWidget, public IResultsTab
{
    Q_OBJECT
public:
    static constexpr int kPanelsLeft = 85;

    ResultsView(CQuenmarkDoc& document, DataServices& services, QWidget* parent = nullptr);

    // IResultsTab
    void AddAxisResults(int model, const MaterialResults& results, int axis,
                        const CurveFitList& fits) override;
    std::string GetResultsLines() const override { return m_Model.GetResultsLines(); }
    TestResults GetResults() const override { return m_Model.Panels(); }
    void RequestFullRedraw() override;

    const ResultsModel& Model() const { return m_Model; }
    const std::vector<AxisOverview*>& GetAxisPanels() const { return m_Panels; }
    QWidget* PanelArea() const;
    QPushButton* Button(const QString& caption) const;

    // "Export": the results CSV where the export dialog says.
    void OnExport();
    // Writes the results CSV; a file that cannot be written is told the user.
    bool ExportResultsCsv(const std::filesystem::path& path);

signals:
    // "Material Modelling": the Data tab to the front and the wizard.
    void materialModellingRequested();
    // "Compare Tests": the program's comparison of the open tests.
    void compareTestsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RebuildPanels();
    void LayoutPanels();
    void RemoveAxisPanel(size_t index);
    void RemoveCurveFit(size_t panel, const std::string& name);
    void SaveTemplate();

    CQuenmarkDoc& m_Document;
    DataServices& m_Services;
    ResultsModel m_Model;
    QScrollArea* m_Scroll;
    std::vector<AxisOverview*> m_Panels;
};

} // namespace quenmark

#pragma once

#include "quenmark/core/series_color_pool.h"
#include "quenmark/core/summary_doc.h"

#include <QFrame>

#include <functional>

class QLabel;
class QListWidget;
class QToolButton;

namespace quenmark {

class CGridCtrl;
class TestDataGraph;
struct DataServices;

// One axis of the comparison: "<title> Axis", the statistics table, and below
// it the legend of the compared tests and fits beside a graph of the fits.
// The close button marks the panel closed and asks the view to lay out again;
// the view removes it once its click is handled.
class SummaryContainer final : public QFrame
{
    Q_OBJECT
public:
    SummaryContainer(SummaryPanelData data, DataServices& services, QWidget* parent);

    int GetAxisIndex() const { return m_Data.axis; }
    const SummaryPanelData& Data() const { return m_Data; }
    CGridCtrl* GetGrid() const { return m_Table; }
    QListWidget* Legend() const { return m_Legend; }
    TestDataGraph* Graph() const { return m_Graph; }
    QLabel* Title() const { return m_Title; }
    QToolButton* CloseButton() const { return m_Close; }

    void SetLayoutCallback(std::function<void()> callback) { m_Layout = std::move(callback); }
    bool IsClosed() const { return m_Closed; }
    void OnClose();
    // Places its parts in its own rectangle: the table in the upper half (or as
    // high as its wrapped headings and names need), the legend and the graph in
    // the rest. Its letters are sized by `shownHeight`, the height the view shows.
    void Layout(int shownHeight);
    // The height at which, once laid out, its table and graph show whole.
    int NeededHeight() const { return m_NeededHeight; }
    std::string GetExportText() const { return m_Data.GetExportText(); }

private:
    void ShowTestsAndFits();

    SummaryPanelData m_Data;
    CGridCtrl* m_Table;
    TestDataGraph* m_Graph;
    QListWidget* m_Legend;
    QLabel* m_Title;
    QToolButton* m_Close;
    SeriesColorPool m_Colours;
    bool m_Closed = false;
    int m_NeededHeight = 0;
    std::function<void()> m_Layout;
};

} // namespace quenmark

#pragma once

#include "brascot/core/document_views.h"
#include "controls/core/live_chart.h"

#include <QObject>

#include <thread>
#include <map>
#include <memory>
#include <vector>

namespace controls {
class CChartView;
}

namespace brascot {

class CBrascotApp;
class CChildFrame;
class CControlPanel;
class CMainFrame;

// The documents' views as child frames of the main frame's MDI area.
class QtDocumentViews final : public DocumentViews
{
public:
    QtDocumentViews(CBrascotApp& app, CMainFrame& frame) : m_App(app), m_Frame(frame) {}

    bool OpenView(CBrascotDoc& document, int index, const orbisk::ChartSettings* chart,
                  int chartNumber) override;
    void CloseViews(CBrascotDoc& document) override;
    bool HasView(CBrascotDoc& document, int index) override;
    void ApplyLayout(CBrascotDoc& document, const ViewRects& rects) override;
    void UpdateChartAxes(CBrascotDoc& document, int chartNumber, const orbisk::ChartSettings& chart) override;
    void ClearChartSeries(CBrascotDoc& document, int chartNumber) override;
    void PostToGuiThread(std::function<void()> work) override;
    void AppendLog(CBrascotDoc& document, const std::string& text) override;
    void ShowReadout(CBrascotDoc& document, int code, const std::string& text) override;
    void CommandsChanged(CBrascotDoc& document) override;
    StageSequence* FindStageView(CBrascotDoc& document) override;
    bool ValidatePropertyPages(CBrascotDoc& document) override;

    std::vector<CChildFrame*> Frames(const CBrascotDoc& document) const;
    // The document's control panels in the order they receive readouts and log lines.
    std::vector<CControlPanel*> Panels(const CBrascotDoc& document) const;

private:
    controls::CChartView* FindChartView(CBrascotDoc& document, int chartNumber) const;

    CBrascotApp& m_App;
    CMainFrame& m_Frame;
    // Frames of each document not yet destroyed: a closed frame leaves the
    // MDI area's list before it is deleted, and its views still reach the
    // document until then. Shared with the frames, which may outlive this.
    std::shared_ptr<std::map<const CBrascotDoc*, int>> m_LiveFrames =
        std::make_shared<std::map<const CBrascotDoc*, int>>();
};

// What a document's chart titles are made of: its controller's axis names and
// whether the machine is planar biaxial.
controls::ChartTitleSource ChartTitleSourceOf(const CBrascotDoc& document);

} // namespace brascot

/*
 * Opens a recorded test in the program and hands back its window, and builds the layout audit that
 * also looks into charts, grids and range sliders.
 */
#include "quenmark/tour/quenmark_session.h"

#include "quenmark/tour/chart_inspector.h"
#include "quenmark/tour/grid_inspector.h"
#include "quenmark/ui/child_frame.h"
#include "window_checks/window_tour.h"

#include <QApplication>

namespace quenmark {

CChildFrame* QuenmarkSession::Open(const std::filesystem::path& test)
{
    CMainFrame& frame = m_Program.Frame();
    const size_t before = frame.Children().size();
    m_Program.Start({"quenmark", "--test", test.string()});
    // The window comes once the test is read; a message instead ends the wait.
    window_checks::WaitUntil([&] { return frame.Children().size() != before || !m_Ui.Questions().empty(); });
    QApplication::processEvents();
    // A message that ended the wait leaves the count as it was, which gives null; a new window is
    // the last in the list.
    return frame.Children().size() > before ? frame.Children().back() : nullptr;
}

window_checks::LayoutAudit QuenmarkLayoutAudit()
{
    window_checks::LayoutAudit audit;
    audit.AddContentClass("quenmark::CChartCtrlV2");
    audit.AddContentClass("controls::CRangeSlider");
    audit.AddInspector(InspectChart);
    audit.AddInspector(InspectGrid);
    return audit;
}

} // namespace quenmark

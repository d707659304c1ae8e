#include "quenmark/tour/quenmark_session.h"

#include "quenmark/tour/chart_inspector.h"
#include "quenmark/tour/grid_inspector.h"

#include "quenmark/ui/child_frame.h"

#include <QApplication>
#include <QDeadlineTimer>

namespace quenmark {

QuenmarkSession::QuenmarkSession()
{
    m_Frame.SetApp(&m_App);
    m_Frame.show();
}

QuenmarkSession::~QuenmarkSession()
{
    m_Runner.JoinAll();
    m_Frame.CloseAllWindows();
    m_Frame.SetApp(nullptr);
}

CChildFrame* QuenmarkSession::Open(const std::filesystem::path& test)
{
    const size_t before = m_Frame.Children().size();
    m_App.InitInstance({"quenmark", "--test", test.string()});
    // The window comes once the test is read; a message instead ends the wait.
    const QDeadlineTimer deadline(30000);
    while (m_Frame.Children().size() == before && m_Ui.Questions().empty() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    return m_Frame.Children().size() > before ? m_Frame.Children().back() : nullptr;
}

window_checks::LayoutAudit QuenmarkLayoutAudit()
{
    window_checks::LayoutAudit audit;
    audit.AddContentClass("quenmark::CChartCtrlV2");
    audit.AddInspector(InspectChart);
    audit.AddInspector(InspectGrid);
    return audit;
}

} // namespace quenmark

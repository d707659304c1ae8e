/*
 * Passes a run's progress from its worker to the window through queued calls, so the worker does
 * not wait for the GUI thread.
 */
#include "review/ui/tracking_progress_window.h"

#include "controls/progress_wnd.h"

namespace review {

void TrackingProgressWindow::Start(int total)
{
    // The queued calls capture the window and not this object, which may be gone when they run.
    controls::CProgressWnd* window = &m_Window;
    QMetaObject::invokeMethod(
        window,
        [window, total, text = QString::fromStdString(m_Text)] {
            window->SetRange(0, total, 1);
            window->SetText(text);
        },
        Qt::QueuedConnection);
}

bool TrackingProgressWindow::Step()
{
    controls::CProgressWnd* window = &m_Window;
    QMetaObject::invokeMethod(
        window, [window] { window->StepProgress(); }, Qt::QueuedConnection);
    return !m_Window.Cancelled();
}

} // namespace review

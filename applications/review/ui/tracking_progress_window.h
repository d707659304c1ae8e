#pragma once

#include "review/tracking_runner.h"

namespace controls {
class CProgressWnd;
}

namespace review {

// Shows a tracking run that works on a worker thread in a progress window:
// its steps are queued to the window on the GUI thread, and the window's
// Cancel ends the run at its next step. The window must outlive the run.
class TrackingProgressWindow final : public TrackingProgress
{
public:
    explicit TrackingProgressWindow(controls::CProgressWnd& window) : m_Window(window) {}

    void Start(int total) override;
    bool Step() override;

private:
    controls::CProgressWnd& m_Window;
};

} // namespace review

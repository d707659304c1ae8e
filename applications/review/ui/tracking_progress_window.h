#pragma once

#include "review/tracking_runner.h"

#include <string>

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
    explicit TrackingProgressWindow(controls::CProgressWnd& window, std::string text = "Tracking...")
        : m_Window(window), m_Text(std::move(text))
    {
    }

    void Start(int total) override;
    bool Step() override;

private:
    controls::CProgressWnd& m_Window;
    std::string m_Text;
};

} // namespace review

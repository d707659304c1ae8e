#include "review/ui/tracking_results_loader.h"

#include "controls/progress_wnd.h"
#include "orbisk-qt/gui_thread.h"
#include "review/ui/tracking_progress_window.h"

#include <atomic>
#include <optional>

namespace review {

// What the worker and the GUI thread share of one read.
struct TrackingResultsLoader::State
{
    std::atomic<bool> finished = false;
    // Set on the GUI thread when a newer read or the loader's end overtakes this one.
    bool abandoned = false;
};

TrackingResultsLoader::~TrackingResultsLoader()
{
    Stop();
}

controls::CProgressWnd* TrackingResultsLoader::ProgressWindow() const
{
    return m_Progress;
}

bool TrackingResultsLoader::IsBusy() const
{
    return m_Worker.joinable() && !m_State->finished;
}

void TrackingResultsLoader::Stop()
{
    if (m_State)
        m_State->abandoned = true;
    if (m_Progress) {
        m_Progress->OnCancel();
        m_Progress->DestroyWindow();
        m_Progress->deleteLater();
    }
    // The worker checks Cancel between files and never waits on the GUI thread.
    if (m_Worker.joinable())
        m_Worker.join();
}

void TrackingResultsLoader::Load(TrackedStructures& tracked, const std::string& setName,
                                 std::function<void(int)> done)
{
    Stop();
    tracked.Adopt({});
    auto state = std::make_shared<State>();
    m_State = state;
    m_Progress = new controls::CProgressWnd(m_Parent, QStringLiteral("Tracking Results"));
    m_Progress->SetText(QStringLiteral("Loading tracking results..."));
    // The window is deleted only on the GUI thread once the worker has done
    // with it (Stop joins first; the end of a read comes after its last step).
    controls::CProgressWnd* window = m_Progress;
    QPointer<controls::CProgressWnd> progress = m_Progress;
    m_Worker = std::thread([&tracked, setName, state, window, progress, done = std::move(done)] {
        TrackingProgressWindow steps(*window, "Loading tracking results...");
        std::optional<TrackedStructures::Results> results = tracked.ReadResults(setName, &steps);
        orbisk::RunOnGuiThread([&tracked, state, progress, done, results = std::move(results)]() mutable {
            if (state->abandoned)
                return;
            if (progress) {
                progress->DestroyWindow();
                progress->deleteLater();
            }
            if (results)
                tracked.Adopt(std::move(*results));
            if (done)
                done(tracked.GetReferenceImage() >= 0 ? 1 : -1);
        });
        state->finished = true;
    });
}

} // namespace review

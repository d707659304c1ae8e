#pragma once

#include "review/tracked_structures.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace controls {
class CProgressWnd;
}

namespace review {

// Reads a tracking set's results on a worker behind a progress window with
// Cancel, so that a long test never blocks the GUI thread; the results are
// handed to the tracked structures on the GUI thread. Meanwhile the tracked
// structures hold none (and count as loaded): an overlay drawn then shows the
// structure as it is rather than reading the results itself.
class TrackingResultsLoader
{
public:
    // `parent` places the progress window.
    explicit TrackingResultsLoader(QWidget* parent) : m_Parent(parent) {}
    // Cancels a read under way and waits for its worker.
    ~TrackingResultsLoader();
    TrackingResultsLoader(const TrackingResultsLoader&) = delete;
    TrackingResultsLoader& operator=(const TrackingResultsLoader&) = delete;

    // Starts reading `setName`'s results into `tracked`, which must outlive
    // this loader; a read still under way is cancelled first. `done` runs on
    // the GUI thread with 1 when a reference image results, else -1
    // (cancelled: no results, and `done` is not called when a newer read has
    // taken its place).
    void Load(TrackedStructures& tracked, const std::string& setName, std::function<void(int)> done);
    bool IsBusy() const;
    controls::CProgressWnd* ProgressWindow() const;

private:
    struct State;
    void Stop();

    QPointer<QWidget> m_Parent;
    std::shared_ptr<State> m_State;
    std::thread m_Worker;
    QPointer<controls::CProgressWnd> m_Progress;
};

} // namespace review

#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace brascot {

// The calls a test's worker hands to the GUI thread and waits for. Once the
// test closes, a call that has not begun is dropped: the worker gets -1 at
// once and the call never runs, so it never reaches a document that may be
// gone by then, nor keeps the worker waiting on an event loop that has
// ended. A call already running is waited for.
class GuiCallGate : public std::enable_shared_from_this<GuiCallGate>
{
public:
    // Runs the work on the GUI thread later; any thread may call it.
    using Poster = std::function<void(std::function<void()>)>;

    static std::shared_ptr<GuiCallGate> Create(Poster poster);

    // Any thread but the GUI thread: the work's answer, or -1 when the test
    // closed before the work began.
    int Call(std::function<int()> work);
    // GUI thread.
    void Close();

private:
    explicit GuiCallGate(Poster poster) : m_Poster(std::move(poster)) {}

    Poster m_Poster;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Closed = false;
};

} // namespace brascot

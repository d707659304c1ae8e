#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brascot {

// Readouts, log lines and other updates on their way from the collection's
// threads to the GUI thread. A readout replaces a readout of the same code
// that has not been delivered yet (the newest value wins); log lines and
// updates are never dropped and keep their order. Closing (the document goes)
// shuts the gate: whatever is still queued is dropped, never delivered late.
class UiEventQueue : public std::enable_shared_from_this<UiEventQueue>
{
public:
    struct Event
    {
        enum class Kind
        {
            Readout,
            Log,
            Update,
        };
        Kind kind;
        int code = 0;
        std::string text;
        std::function<void()> update;
    };
    // Runs the work on the GUI thread (later, or at once when called there);
    // any thread may call it.
    using Poster = std::function<void(std::function<void()>)>;
    // Takes one event on the GUI thread.
    using Receiver = std::function<void(const Event&)>;

    static std::shared_ptr<UiEventQueue> Create(Poster poster, Receiver receiver);

    // Any thread.
    void PostReadout(int code, std::string text);
    void PostLog(std::string text);
    void PostUpdate(std::function<void()> update);
    // GUI thread: nothing is delivered after it.
    void Close();

private:
    UiEventQueue(Poster poster, Receiver receiver);
    void Add(Event event);
    void Deliver();

    Poster m_Poster;
    Receiver m_Receiver;
    std::mutex m_Mutex;
    std::vector<Event> m_Pending;
    bool m_DeliveryPosted = false;
    bool m_Closed = false;
};

} // namespace brascot

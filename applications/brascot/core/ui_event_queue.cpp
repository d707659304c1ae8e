/*
 * Hands events from posting threads to a receiver through one locked list. Each post goes through
 * Add, which merges or appends the event and asks the poster for a delivery only if none is
 * outstanding; Deliver then takes the list in batches until it finds it empty. The mutex guards
 * the list and both flags, and is released before the poster or receiver is called, so either may
 * post again or close the queue.
 */
#include "brascot/core/ui_event_queue.h"

#include <algorithm>

namespace brascot {

std::shared_ptr<UiEventQueue> UiEventQueue::Create(Poster poster, Receiver receiver)
{
    // make_shared could not reach the private constructor; Add needs a shared owner for
    // shared_from_this.
    return std::shared_ptr<UiEventQueue>(new UiEventQueue(std::move(poster), std::move(receiver)));
}

UiEventQueue::UiEventQueue(Poster poster, Receiver receiver)
    : m_Poster(std::move(poster)), m_Receiver(std::move(receiver))
{
}

void UiEventQueue::PostReadout(int code, std::string text)
{
    Add({Event::Kind::Readout, code, std::move(text), {}});
}

void UiEventQueue::PostLog(std::string text)
{
    Add({Event::Kind::Log, 0, std::move(text), {}});
}

void UiEventQueue::PostUpdate(std::function<void()> update)
{
    Add({Event::Kind::Update, 0, {}, std::move(update)});
}

void UiEventQueue::Add(Event event)
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Closed)
            return;
        const auto same = std::find_if(m_Pending.begin(), m_Pending.end(), [&event](const Event& pending) {
            return event.kind == Event::Kind::Readout && pending.kind == Event::Kind::Readout &&
                   pending.code == event.code;
        });
        if (same != m_Pending.end())
            same->text = std::move(event.text);
        else
            m_Pending.push_back(std::move(event));
        if (m_DeliveryPosted)
            return;
        m_DeliveryPosted = true;
    }
    // The queue lives until its delivery has run.
    m_Poster([self = shared_from_this()] { self->Deliver(); });
}

void UiEventQueue::Deliver()
{
    // Events added while delivering (a receiver may log) wait for the next
    // round, behind those already taken.
    for (;;) {
        std::vector<Event> events;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Closed || m_Pending.empty()) {
                // Cleared under the lock that saw the list empty, so the next Add posts a new
                // delivery and no event is stranded.
                m_DeliveryPosted = false;
                return;
            }
            events.swap(m_Pending);
        }
        for (const Event& event : events) {
            // A receiver may close the queue (its document went).
            {
                std::lock_guard lock(m_Mutex);
                if (m_Closed)
                    return;
            }
            m_Receiver(event);
        }
    }
}

void UiEventQueue::Close()
{
    std::lock_guard lock(m_Mutex);
    m_Closed = true;
    m_Pending.clear();
}

} // namespace brascot

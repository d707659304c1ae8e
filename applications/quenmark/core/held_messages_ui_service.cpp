/*
 * Passes message boxes on to the wrapped interface or keeps them in a list; one mutex guards the
 * list and the state that decides.
 */
#include "quenmark/core/held_messages_ui_service.h"

namespace quenmark {

int HeldMessagesUiService::MessageBox(const orbisk::MessageBoxRequest& request)
{
    const std::vector<int> buttons = orbisk::MessageBoxButtonIds(request);
    const bool onlyTells = buttons.size() == 1 && buttons[0] == orbisk::IDOK && !request.reportCallback;
    {
        std::lock_guard lock(m_Mutex);
        if (onlyTells && m_Telling != Telling::Shown) {
            if (m_Telling == Telling::Held)
                m_Held.push_back(request);
            // OK is the only answer such a box has, so the caller gets it at once.
            return orbisk::IDOK;
        }
    }
    return m_Ui.MessageBox(request);
}

void HeldMessagesUiService::Release()
{
    // Swapped out under the lock and shown after it is released, so an open box doesn't block
    // MessageBox callers.
    std::vector<orbisk::MessageBoxRequest> held;
    {
        std::lock_guard lock(m_Mutex);
        m_Telling = Telling::Shown;
        held.swap(m_Held);
    }
    for (const orbisk::MessageBoxRequest& request : held)
        m_Ui.MessageBox(request);
}

void HeldMessagesUiService::Drop()
{
    std::lock_guard lock(m_Mutex);
    m_Telling = Telling::Dropped;
    m_Held.clear();
}

} // namespace quenmark

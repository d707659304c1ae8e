/*
 * Turns presses and releases into posts to a caller's function, repeating a refused stop from a
 * timer until it is taken, a new press begins or the object goes.
 */
#include "brascot/core/held_jog.h"

#include "brascot/core/deferred_calls.h"

namespace brascot {

HeldJog::HeldJog(Post post, DeferredCalls& timers) : m_Post(std::move(post)), m_Timers(timers) {}

HeldJog::~HeldJog()
{
    *m_Alive = false;
    if (m_Holding)
        m_Post(0, m_Direction);
}

void HeldJog::Press(int speed, uint8_t direction)
{
    if (m_Holding)
        Release();
    m_Holding = true;
    m_Direction = direction;
    m_Post(speed, direction);
}

void HeldJog::Release()
{
    if (!m_Holding)
        return;
    m_Holding = false;
    PostStop();
}

void HeldJog::PostStop()
{
    if (m_Post(0, m_Direction))
        return;
    m_Timers.CallAfter(kRetryMs, [this, alive = m_Alive] {
        // `alive` is tested first: the timer may outlive this object.
        if (*alive && !m_Holding)
            PostStop();
    });
}

} // namespace brascot

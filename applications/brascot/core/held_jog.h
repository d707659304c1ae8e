#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace brascot {

class DeferredCalls;

// The press-and-hold jog of one channel by a dialog's jog button: a press
// starts it, the release, or the end of the hold without one (focus or mouse
// grab lost, the dialog hidden or closed), stops it. A stop refused for now
// (another stop still pending) is posted again every kRetryMs while this
// object lives: a stop is never lost. GUI thread.
class HeldJog
{
public:
    // Posts the jog (speed 0 stops); false when refused for now.
    using Post = std::function<bool(int speed, uint8_t direction)>;

    HeldJog(Post post, DeferredCalls& timers);
    ~HeldJog();
    HeldJog(const HeldJog&) = delete;
    HeldJog& operator=(const HeldJog&) = delete;

    void Press(int speed, uint8_t direction);
    // The release, and every other end of the hold; nothing while none is held.
    void Release();
    bool IsHolding() const { return m_Holding; }

    static constexpr int kRetryMs = 50;

private:
    void PostStop();

    Post m_Post;
    DeferredCalls& m_Timers;
    bool m_Holding = false;
    uint8_t m_Direction = 0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot

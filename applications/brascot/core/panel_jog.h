#pragma once

#include "brascot/core/control_panel_layout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace brascot {

// Press-and-hold jogging of a control panel. A press on a jog button posts its
// jog; the release, wherever it happens, posts the stop (speed 0) of the held
// channel. A stop the controller refuses for now (another stop is still
// pending) is posted again on every tick until it is taken: a stop is never
// lost. A starting jog that is refused is not posted again.
class PanelJog
{
public:
    // Posts a jog (channel 4 to 7, speed, direction, independent flag); false
    // when the controller refused it for now. CBrascotDoc::Jog in the program.
    using Post = std::function<bool(int channel, int speed, uint8_t direction, uint8_t independent)>;

    PanelJog(const PanelLayout& layout, Post post);

    // The speeds and the mode as the panel's controls show them now.
    void SetSpeeds(const std::array<int, 3>& speeds) { m_Speeds = speeds; }
    void SetMode(int mode) { m_Mode = mode; }
    int Mode() const { return m_Mode; }

    // A left press on the button `id` (0: on no jog button). Returns the buttons
    // to show pressed: the button and, in Mirror Matching mode, its partner;
    // none when no enabled jog button was pressed.
    std::vector<int> Press(int id);
    // A left release: the stop of the held channel, repeated by every later
    // release until a press outside the buttons. True when a stop was posted
    // (or is waiting to be), so the buttons show their pictures again.
    bool Release();
    // The hold ended without a release being seen (focus or mouse grab lost,
    // the panel hidden, deactivated or destroyed): the stop, only while a
    // button is held. True when a stop was posted.
    bool Cancel();
    // A GUI tick: a refused stop is posted again.
    void Tick();

    int HeldChannel() const { return m_HeldChannel; }
    bool IsHolding() const { return m_Holding; }
    bool HasPendingStop() const { return !m_PendingStops.empty(); }
    // The speed a button moves at, 1 to 10.
    int SpeedOf(const JogButton& button) const;
    const PanelLayout& Layout() const { return m_Layout; }

private:
    struct Stop
    {
        int channel;
        uint8_t independent;
    };
    uint8_t ModeIndependent() const;
    void PostStop(const Stop& stop);

    PanelLayout m_Layout;
    Post m_Post;
    std::array<int, 3> m_Speeds;
    int m_Mode;
    int m_HeldChannel = -1;
    bool m_Holding = false;
    std::vector<Stop> m_PendingStops; // refused for now, one per channel, oldest first
};

} // namespace brascot

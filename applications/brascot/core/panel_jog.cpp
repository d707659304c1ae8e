/*
 * Turns button presses and releases into posts and keeps stops until they are taken. Press first
 * ends a hold still running, then posts the jog. Release and Cancel queue a stop through PostStop,
 * which calls Tick at once, and later Tick calls repeat whatever was refused.
 */
#include "brascot/core/panel_jog.h"

#include <algorithm>

namespace brascot {

PanelJog::PanelJog(const PanelLayout& layout, Post post)
    : m_Layout(layout), m_Post(std::move(post)), m_Speeds(layout.speeds), m_Mode(layout.mode)
{
}

int PanelJog::SpeedOf(const JogButton& button) const
{
    int speed = m_Speeds[0];
    switch (button.speed) {
    case JogSpeedSource::First:
        break;
    case JogSpeedSource::Second:
        speed = m_Speeds[1];
        break;
    case JogSpeedSource::Third:
        speed = m_Speeds[2];
        break;
    case JogSpeedSource::Rotation:
        // Speeds 1 to 4 give 1, and 7 gives 4.
        speed = std::max(m_Speeds[0], 4) - 3;
        break;
    }
    return std::clamp(speed, 1, 10);
}

uint8_t PanelJog::ModeIndependent() const
{
    return !m_Layout.hasMode || m_Mode != 0 ? 1 : 0;
}

std::vector<int> PanelJog::Press(int id)
{
    // A press while a hold is still on means its release went astray.
    Cancel();
    const JogButton* button = m_Layout.FindButton(id);
    if (button == nullptr || !button->visible || !button->enabled) {
        // Forgetting the channel makes later releases post nothing.
        m_HeldChannel = -1;
        return {};
    }
    m_HeldChannel = button->channel;
    m_Holding = true;
    std::vector<int> pressed{button->id};
    const bool mirror = m_Layout.hasMode && m_Mode == 0;
    if (mirror && button->partner != 0)
        pressed.push_back(button->partner);
    const uint8_t independent = button->partner != 0 ? ModeIndependent() : 1;
    m_Post(button->channel, SpeedOf(*button), button->direction, independent);
    return pressed;
}

bool PanelJog::Release()
{
    if (m_HeldChannel < 0)
        return false;
    // The channel is kept, so another release can repeat the stop.
    m_Holding = false;
    PostStop({m_HeldChannel, ModeIndependent()});
    return true;
}

bool PanelJog::Cancel()
{
    if (!m_Holding)
        return false;
    return Release();
}

void PanelJog::PostStop(const Stop& stop)
{
    // The newer stop replaces an older one of its channel and joins the end, so the list stays
    // bounded.
    std::erase_if(m_PendingStops, [&stop](const Stop& pending) { return pending.channel == stop.channel; });
    m_PendingStops.push_back(stop);
    Tick();
}

void PanelJog::Tick()
{
    for (auto stop = m_PendingStops.begin(); stop != m_PendingStops.end();) {
        // Stops are tried independently: a refused one does not block those behind it.
        if (m_Post(stop->channel, 0, 1, stop->independent))
            stop = m_PendingStops.erase(stop);
        else
            ++stop;
    }
}

} // namespace brascot

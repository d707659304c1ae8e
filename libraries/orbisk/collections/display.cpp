/*
 * Holds what displays share whatever window they have: the kind names, the overlay record under
 * its lock, and the choice of the class that is built. CreateDisplayObject asks the installed
 * factory first and falls back to a HeadlessDisplay when there is none or it returns null. A
 * headless display keeps its settings words on reading and writes them out again, taking only its
 * key from them.
 */
#include "collections/display.h"

#include "collections/keyword_section.h"
#include "platform/settings_numbers.h"

#include <mutex>

namespace orbisk {

namespace {

// A local static is built on first use, so the lock and the factory are ready even for a call made
// during static initialization.
std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

DisplayFactory& Factory()
{
    static DisplayFactory factory;
    return factory;
}

} // namespace

std::string Display::KindName(int32_t kind)
{
    switch (kind) {
    case DisplayConsole:
        return "Console";
    case DisplayImage:
        return "Image";
    case DisplayVideo:
        return "Video";
    default:
        return "Invalid";
    }
}

DisplayOverlay Display::Overlay() const
{
    std::lock_guard lock(m_OverlayLock);
    return m_Overlay;
}

// The change runs with the lock held, and the lock is not recursive: a change that calls Overlay
// or ChangeOverlay on the same display would deadlock.
void Display::ChangeOverlay(const std::function<void(DisplayOverlay&)>& change)
{
    std::lock_guard lock(m_OverlayLock);
    change(m_Overlay);
}

void Display::ToggleMarkers()
{
    // Each marker is flipped by itself, both under one lock. If only one is showing, the two swap
    // rather than becoming equal.
    ChangeOverlay([](DisplayOverlay& overlay) {
        overlay.m_ShowMarker1 = !overlay.m_ShowMarker1;
        overlay.m_ShowMarker2 = !overlay.m_ShowMarker2;
    });
}

void HeadlessDisplay::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    // Uses the findings set by SetSettingsFindings, which therefore has to be called before the
    // read.
    SettingsNumbers numbers(in, m_SettingsFindings);
    m_Settings.Read(in, token);
    // A console's line begins with its placement, the windows' with their source.
    if (!m_Settings.words.empty())
        numbers.Int(m_Kind == DisplayConsole ? "Console" : "Source", m_Settings.words.front(), m_Key);
}

void HeadlessDisplay::WriteSettings(std::ostream& out) const
{
    m_Settings.Write(out, m_Id, KindName(m_Kind));
}

void SetDisplayFactory(DisplayFactory factory)
{
    std::lock_guard<std::mutex> lock(FactoryLock());
    Factory() = std::move(factory);
}

std::unique_ptr<Display> CreateDisplayObject(int32_t kind)
{
    // The factory is called with the lock held, so it must not itself call CreateDisplayObject or
    // SetDisplayFactory.
    std::lock_guard<std::mutex> lock(FactoryLock());
    if (Factory()) {
        if (auto display = Factory()(kind))
            return display;
    }
    return std::make_unique<HeadlessDisplay>(kind);
}

} // namespace orbisk

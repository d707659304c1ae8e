#pragma once

#include "collections/keyword_section.h"
#include "display/display_overlay.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {

class ReadReport;

class Camera;
class Image;

// Display kinds of a BEGIN_DISPLAYS entry.
enum DisplayKind : int32_t
{
    DisplayConsole = 0,
    DisplayImage = 1,
    DisplayVideo = 2,
};

// An output window of a test. The windows themselves are built by the Qt
// layer, which registers a factory at start-up; without one (headless runs,
// tests) every display is a HeadlessDisplay.
class Display
{
public:
    virtual ~Display() = default;

    // Reads the settings block after the id and kind name; leaves the next word in `token`.
    // A number it refuses goes to the findings set for the read.
    virtual void ReadSettings(std::istream& in, int32_t id, std::string& token) = 0;
    // Where ReadSettings tells a number it refuses (the file's reader); null: the log.
    void SetSettingsFindings(ReadReport* findings) { m_SettingsFindings = findings; }
    // Writes the whole entry: id, TAB, kind name, TAB, settings, line end.
    virtual void WriteSettings(std::ostream& out) const = 0;
    virtual void Start() {}
    virtual void StopLive() {}
    virtual void ShowImage(const Image&) {}
    // A video window shows this camera from then on; null detaches it (the
    // camera is going).
    virtual void AttachCamera(Camera*) {}
    // What the window draws over its picture: a copy, and a change made under
    // the window's lock (any thread). A display without a window keeps the
    // record too, so a run without windows can be given a selection rectangle.
    virtual DisplayOverlay Overlay() const;
    virtual void ChangeOverlay(const std::function<void(DisplayOverlay&)>& change);
    // Whether the window's overlays follow the mouse. Switched, it returns
    // what it was; a display without mouse overlays has none to switch.
    virtual std::optional<bool> SetMouseOverlays(bool /*on*/) { return std::nullopt; }
    // Moves the display's window to this place (left, top, right, bottom), or
    // before it starts, opens it there; displays without a window ignore it.
    virtual void SetWindowRect(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
    // A live window shows the images it is given (ShowImage) instead of its
    // camera until it resumes live video; displays without a window ignore it.
    virtual void ShowLastCaptured() {}
    virtual void ResumeLive() {}
    // Shows or hides the two markers of the overlay.
    void ToggleMarkers();

    static std::string KindName(int32_t kind);

    int32_t m_Id = 0;
    int32_t m_Kind = DisplayConsole;
    void* m_OwnerWindow = nullptr;
    // An image window's first settings number; a video window's camera id.
    int32_t m_Key = 0;

protected:
    ReadReport* m_SettingsFindings = nullptr;

private:
    mutable std::mutex m_OverlayLock;
    DisplayOverlay m_Overlay;
};

// A display without a window: keeps its settings words and writes them back
// unchanged, accepts frames and draws nothing.
class HeadlessDisplay final : public Display
{
public:
    explicit HeadlessDisplay(int32_t kind) { m_Kind = kind; }
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) const override;
    void ShowLastCaptured() override { m_LastCaptured = true; }
    void ResumeLive() override { m_LastCaptured = false; }
    // Whether a live window would show the images it is given now.
    bool ShowsLastCaptured() const { return m_LastCaptured; }

private:
    KeptEntry m_Settings;
    std::atomic<bool> m_LastCaptured{false};
};

using DisplayFactory = std::function<std::unique_ptr<Display>(int32_t kind)>;

// Installed by the program that has windows; an empty factory restores headless displays.
void SetDisplayFactory(DisplayFactory factory);
std::unique_ptr<Display> CreateDisplayObject(int32_t kind);

} // namespace orbisk

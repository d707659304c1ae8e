#pragma once

#include "orbisk-qt/display_settings_lines.h"
#include "orbisk-qt/picture_display.h"
#include "platform/ui_callback.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace orbisk {

class Camera;

// Where a live window takes its frames from: the newest frame of a camera's
// ring, the picture size, the period to repaint at, and starting and stopping
// the grabs.
struct LiveSource
{
    std::function<std::shared_ptr<const Image>()> newestFrame;
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 0; // width / height of the picture; 0: from width and height
    int periodMs = 100;
    std::function<void()> startGrabbing;
    std::function<void()> stopGrabbing;
};

// The live video window of a camera: shows the camera's newest frame with the
// overlay, or the last captured image, and carries the mouse overlays.
class VideoWindow : public PictureDisplay
{
public:
    // The edge pairs of a frame in the profile's sample columns, down to `bottom`.
    using LineEdgeFinder =
        std::function<std::vector<EdgePair>(const Image&, const std::vector<CnPixelLoc>&, int32_t bottom)>;

    VideoWindow();
    ~VideoWindow() override;

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) const override;
    // Makes and shows the window and starts the source's grabs.
    void Start() override;
    void StopLive() override;
    // Only in last-captured mode: shows a copy of the image from now on.
    void ShowImage(const Image& image) override;

    // The source's size goes into the information text.
    void AttachSource(LiveSource source);
    // A camera's ring as the source, repainted at the camera's frame rate. The
    // camera must outlive the window or be replaced by another source first.
    void AttachCamera(Camera* camera) override;
    void ShowLastCaptured() override;
    void ResumeLive() override;
    // Keeps the camera's aspect when it is fixed. Before Start, the place the
    // window opens at instead of the one read from the settings.
    void SetWindowRect(int left, int top, int right, int bottom) override;
    // Switches the mouse overlays for a while; the settings written keep
    // what was read.
    std::optional<bool> SetMouseOverlays(bool on) override;
    // Measurements go to this callback (marker distance, profile mean width).
    void SetUiCallback(UiCallback callback, void* userData);
    // How the profile measurement finds its edge pairs: the line edges of
    // colour frames unless replaced.
    void SetLineEdgeFinder(LineEdgeFinder finder);

    VideoWindowSettings Settings() const;
    // A child of `parent` without frame, instead of a top-level window.
    void SetChildWindow(QWidget* parent) { m_Parent = parent; }

private:
    QRect RecordedRect();

    VideoWindowSettings m_Settings;
    LiveSource m_Source;
    QWidget* m_Parent = nullptr;
};

} // namespace orbisk

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class Camera;
class Display;
} // namespace orbisk

namespace brascot {

// "Camera": shutter, gain, focus, resolution and the orientation of the
// test's first camera.
class CameraPageModel
{
public:
    static constexpr double kMaximumShutterMs = 50.0;
    // What the page recommends at most; the shipped templates keep to it.
    static constexpr double kRecommendedShutterMs = 10.0;
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;

    CameraPageModel(orbisk::Camera& camera, int32_t orientation);

    float shutter = 0.0f; // ms
    uint32_t gain = 0;    // 0 to 100
    bool autoShutter = false;
    bool autoGain = false;
    uint32_t focus = 0; // 0 to 100, 100 the smallest focal distance
    int resolution = 0; // index into Formats()
    int orientation = kHorizontal;

    const std::vector<std::string>& Formats() const { return m_Formats; }
    // "Reducing Resolution enables higher image output frequencies." only with a choice.
    bool ShowsResolutionNote() const { return m_Formats.size() >= 2; }
    // A web camera has focus but neither shutter nor gain; the others the reverse.
    bool ShowsShutterAndGain() const { return !m_WebCamera; }
    bool ShowsFocus() const { return m_WebCamera; }
    bool ShowsOrientation() const;

    struct Result
    {
        bool changed = false;             // something differs from the camera's values
        std::optional<std::string> error; // the Apply failed (the sheet stays open)
    };
    // Changes the resolution first (the live display shows the new size), then
    // refuses a shutter above 50 ms; otherwise sets gain, shutter, focus and
    // orientation, whose direction arrows the live display then shows.
    // `liveDisplay` may be null.
    Result Apply(orbisk::Camera& camera, orbisk::Display* liveDisplay, int32_t& storedOrientation);

private:
    std::vector<std::string> m_Formats;
    int m_AppliedResolution = 0;
    bool m_WebCamera = false;
};

} // namespace brascot

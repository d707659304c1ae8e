#pragma once

#include "display/display_overlay.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace orbisk {

class ReadReport;

// Where a display window sits and what it is called.
struct WindowPlacement
{
    std::string name;
    int32_t width = 640;
    int32_t height = 480;
    int32_t x = 0;
    int32_t y = 0;
};

constexpr uint32_t kNoCamera = 999888777;

// The settings line of a live video window, after its id and kind word:
// camera id, name, width, height, x, y and the keyword flags.
struct VideoWindowSettings
{
    int32_t id = 0;
    uint32_t cameraId = kNoCamera;
    WindowPlacement placement{"Live_Video", 640, 480, 200, 200};
    bool closeAfterSetup = false;
    bool changeAfterSetup = false;
    bool fixedAspectRatio = false;
    bool mouseOverlays = false;

    // "WithMouseOverlays" shows both markers, "WithSelectionRect" the corner box.
    // A number that is no number of its kind goes to `report`.
    void Read(std::istream& in, int32_t displayId, std::string& token, DisplayOverlay& overlay,
              ReadReport* report = nullptr);
    void Write(std::ostream& out, const DisplayOverlay& overlay) const;
};

// The last-image window's line: source key, image kind word, name, placement.
struct ImageWindowSettings
{
    static constexpr int32_t kLastSave = 0;
    static constexpr int32_t kLastCapture = 1;

    int32_t id = 0;
    uint32_t sourceKey = 0;
    int32_t imageKind = kLastCapture; // -1 for a word other than "LastCapture" / "LastSave"
    WindowPlacement placement{"Last_Captured", 640, 480, 100, 100};
    bool fixedAspectRatio = true;

    void Read(std::istream& in, int32_t displayId, std::string& token, ReadReport* report = nullptr);
    void Write(std::ostream& out) const;
};

// The console's line: its placement only.
struct ConsoleSettings
{
    int32_t id = 0;
    WindowPlacement placement{"Console", 0, 0, 0, 0};

    void Read(std::istream& in, int32_t displayId, std::string& token, ReadReport* report = nullptr);
    void Write(std::ostream& out) const;
};

} // namespace orbisk

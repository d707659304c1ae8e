#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace orbisk {

// What the manual-control executor needs of a camera. The collection adapts its
// camera to it (devices do not know the camera classes).
class ManualControlCamera
{
public:
    virtual ~ManualControlCamera() = default;
    // Reads gain and shutter so that the camera panel shows them.
    virtual void RefreshPanel() = 0;
    // Grabs the present frame, sets light parameter 2 of its acquisition record to
    // 0 (no light control here) and saves it as JPEG of quality 75. False when the
    // frame could not be saved.
    virtual bool SaveSnapshot(const std::filesystem::path& path) = 0;
};

// Snapshot settings as the user edits them.
struct SnapshotSettings
{
    std::string folder;
    std::string name = "Setup";
    int number = 1;
    int count = 1;       // images per request
    int periodMs = 1000; // at least this long between the images of one request
};

// Asks the user for the snapshot folder, name and number (the Snap Images
// dialog). Returns false when cancelled; the settings are then unchanged.
class SnapshotSettingsEditor
{
public:
    virtual ~SnapshotSettingsEditor() = default;
    virtual bool Edit(SnapshotSettings& settings) = 0;
};

// Why the dialog may not accept, empty when it may: a folder of at least 3
// characters and a name that is not empty and names no other folder (no
// separators, no "..").
std::string SnapshotSettingsProblem(const std::string& folder, const std::string& name);
bool SnapshotSettingsAcceptable(const std::string& folder, const std::string& name);

// What the operator reads when a snapshot could not be written there.
std::string SnapshotNotWritten(const std::filesystem::path& path);

// The folder, then name "." number (at least three digits) ".jpg": Setup.007.jpg.
std::filesystem::path SnapshotPath(const std::string& folder, const std::string& name, int number);

class Clock;

// A Snap Images request: the settings as `editor` accepts them (nothing when
// it is cancelled or missing, or refuses the folder or name), then their
// count of snapshots, each at least their period after the one before. `save`
// writes one, which the message log confirms; a path it could not write goes
// to `failed` and its number is used again.
void SnapImageSeries(SnapshotSettings& settings, SnapshotSettingsEditor* editor, const Clock& clock,
                     const std::function<void(int64_t ms)>& sleep,
                     const std::function<bool(const std::filesystem::path&)>& save,
                     const std::function<void(const std::filesystem::path&)>& failed);

} // namespace orbisk

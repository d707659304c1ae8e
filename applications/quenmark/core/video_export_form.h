#pragma once

#include "quenmark/core/video_export_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class UiService;
}

namespace quenmark {

constexpr const char* kVideoBaseName = "Movie";
constexpr const char* kVideoExtension = "mp4";

// The video export dialog's values as typed and chosen.
struct VideoExportForm
{
    std::string outputPath;
    std::vector<std::string> imageNames; // in list order
    std::string frameRate;
    std::string imageSize; // the chosen entry, "100%" to "25%"
    int colour = 1;        // 1 colour, 0 grey
    int imageSource = 2;
    bool showGraph = false;
};

// OK: the settings to export with, or none once the user has been told the
// first thing that is wrong (no image listed, frame rate or size not above 0,
// a path that is empty or whose file should not be replaced). Numbers are
// read as far as they go ("12 fps" is 12, letters 0); ".mp4" is added to a
// path that does not end in it in any case.
std::optional<VideoExportSettings> CheckVideoExport(const VideoExportForm& form, orbisk::UiService& ui);

// Whether the dialog offers a choice of image windows, and which one it starts on.
struct VideoImageSourceChoice
{
    bool shown;
    VideoImageSource selected;
};
// Both windows are offered when the test has auxiliary images and the layout
// shows both; otherwise the one window the layout shows.
VideoImageSourceChoice ChooseVideoImageSource(bool hasAuxiliaryImages, int layoutCode);

} // namespace quenmark

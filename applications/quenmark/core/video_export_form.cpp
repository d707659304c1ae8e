/*
 * Turns the dialog's typed values into export settings, and picks which image window the dialog
 * starts on. The checks run in a fixed order and stop at the first fault, so the user sees one
 * message at a time. The path comes last because confirming it may ask a question.
 */
#include "quenmark/core/video_export_form.h"

#include "platform/number_text.h"
#include "platform/ui_service.h"
#include "quenmark/core/export_naming.h"

namespace quenmark {

std::optional<VideoExportSettings> CheckVideoExport(const VideoExportForm& form, orbisk::UiService& ui)
{
    const auto refuse = [&ui](const char* text) {
        ui.MessageBox(text, "", orbisk::MB_OK);
        return std::nullopt;
    };
    if (form.imageNames.empty())
        return refuse("Error: At least one image must be added to export data.");
    const int frameRate = orbisk::LeadingInt(form.frameRate);
    if (frameRate <= 0)
        return refuse("Error: Framerate must be a number greater than 0.");
    const int size = orbisk::LeadingInt(form.imageSize);
    if (size <= 0)
        return refuse("Error: Image size must be a number greater than 0.");
    // Only a valid export asks whether to replace a file.
    const std::optional<std::filesystem::path> path = ConfirmExportPath(form.outputPath, kVideoExtension, ui);
    if (!path)
        return std::nullopt;
    VideoExportSettings settings;
    settings.m_ShowGraph = form.showGraph;
    settings.m_FrameRate = frameRate;
    settings.m_ImageNames = form.imageNames;
    settings.m_OutputPath = path->string();
    settings.m_Colour = form.colour;
    // The percentage becomes a factor: "33%" is read as 33 and stored as 0.33.
    settings.m_Scale = size / 100.0;
    settings.m_ImageSource = form.imageSource;
    return settings;
}

// The layout is tested before the auxiliary images, so layout 4 selects Auxiliary even when there
// are none. Other codes, such as 0 or 1, depend on hasAuxiliaryImages.
VideoImageSourceChoice ChooseVideoImageSource(bool hasAuxiliaryImages, int layoutCode)
{
    // Picture in picture records the primary window only.
    if (layoutCode == 2 || layoutCode == 3)
        return {false, VideoImageSource::Primary};
    if (layoutCode == 4)
        return {false, VideoImageSource::Auxiliary};
    if (!hasAuxiliaryImages)
        return {false, VideoImageSource::Primary};
    return {true, VideoImageSource::Both};
}

} // namespace quenmark

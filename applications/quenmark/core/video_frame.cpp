/*
 * Works out how large a video frame is and builds frames of a given size. VideoFrameSize plans the
 * size from the view's measurements before the file is opened; ComposeVideoFrame later joins the
 * actual captures and fits them to the size it is given.
 */
#include "quenmark/core/video_frame.h"

#include "images/video_file_writer.h"
#include "platform/checked_integer.h"
#include "quenmark/core/image_helpers.h"

#include <algorithm>
#include <optional>

namespace quenmark {

cv::Size VideoFrameSize(const VideoExportSettings& settings, const VideoFrameSources& sizes)
{
    cv::Size base;
    switch (static_cast<VideoImageSource>(settings.m_ImageSource)) {
    case VideoImageSource::Primary:
        base = sizes.primary;
        break;
    case VideoImageSource::Auxiliary:
        base = sizes.auxiliary;
        break;
    case VideoImageSource::Both:
        base = {sizes.primary.width + sizes.auxiliary.width,
                std::max(sizes.primary.height, sizes.auxiliary.height)};
        break;
    default:
        return {};
    }
    double width = base.width * settings.m_Scale;
    double height = base.height * settings.m_Scale;
    // The graph is added after scaling and keeps its own size: windows of 600 by 300 at 0.25 give
    // 150 by 75, and a graph of 204 by 400 makes that 354 by 400.
    if (settings.m_ShowGraph) {
        height = std::max(height, static_cast<double>(sizes.graph.height));
        width += sizes.graph.width;
    }
    // A size no int measures is no frame: the writer refuses 0 by 0.
    const std::optional<int> wholeWidth = orbisk::CheckedInteger<int>(width);
    const std::optional<int> wholeHeight = orbisk::CheckedInteger<int>(height);
    if (!wholeWidth || !wholeHeight)
        return {};
    return {*wholeWidth, *wholeHeight};
}

cv::Mat ComposeVideoFrame(const VideoFrameParts& parts, bool colour, cv::Size size)
{
    // The windows are joined first, so the graph ends up to the right of both.
    const cv::Mat images = CombineSideBySide(parts.primary, parts.auxiliary, colour);
    return orbisk::FitVideoFrame(CombineSideBySide(images, parts.graph, colour), size, colour);
}

} // namespace quenmark

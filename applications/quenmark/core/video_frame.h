#pragma once

#include "quenmark/core/video_export_settings.h"

#include <opencv2/core/mat.hpp>

namespace quenmark {

// The sizes a video frame is made from, in the view's pixels: the part of
// each image window covered by its image (0 by 0 without one) and the graph.
struct VideoFrameSources
{
    cv::Size primary;
    cv::Size auxiliary;
    cv::Size graph;
};

// The frame size of a video: the recorded windows (side by side for Both,
// the taller one giving the height) scaled, then with the graph the graph's
// width added on the right and the height of the taller of the two. Sizes
// are truncated to whole pixels; an unknown source, or a size beyond an int,
// gives 0 by 0.
cv::Size VideoFrameSize(const VideoExportSettings& settings, const VideoFrameSources& sizes);

// What one frame shows; an empty part is not in the frame.
struct VideoFrameParts
{
    cv::Mat primary;
    cv::Mat auxiliary;
    cv::Mat graph;
};

// The frame as the file takes it: the captures side by side (primary left),
// the graph to their right, all at the top, on black of exactly `size`
// (cut where they are larger); 8-bit BGR, or one grey channel when not `colour`.
cv::Mat ComposeVideoFrame(const VideoFrameParts& parts, bool colour, cv::Size size);

} // namespace quenmark

#pragma once

#include "quenmark/core/video_export_job.h"

namespace quenmark {

class CImageView;
class CQuenmarkDoc;

// The image view as a video export sees it: an image chosen by display name
// is selected in the image-set tree, and the image windows and the graph are
// rendered, never taken from the screen.
class ImageViewVideoFrames final : public VideoFrameView
{
public:
    ImageViewVideoFrames(CImageView& view, const CQuenmarkDoc& document) : m_View(view), m_Document(document)
    {
    }

    VideoFrameSources Sizes() const override;
    void ShowScrollBars(bool show) override;
    bool ShowImage(const std::string& name) override;
    cv::Mat CaptureImage(VideoImageSource window, bool colour, double scale) override;
    cv::Mat CaptureGraph() override;

private:
    CImageView& m_View;
    const CQuenmarkDoc& m_Document;
};

} // namespace quenmark

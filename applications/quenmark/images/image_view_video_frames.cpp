/*
 * Serves a video export from a live image view, passing each request on to its primary window,
 * auxiliary window or graph. Images are found by name in the document but selected through the
 * view, so showing one changes what the user sees.
 */
#include "quenmark/images/image_view_video_frames.h"

#include "quenmark/core/quenmark_doc.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/images/capture_window.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_view.h"

namespace quenmark {
namespace {

cv::Size DisplayedSize(const ImageContainer& window)
{
    const orbisk::ImageRect rect = window.GetDisplayedRect();
    return {rect.Width(), rect.Height()};
}

} // namespace

VideoFrameSources ImageViewVideoFrames::Sizes() const
{
    const QWidget& graph = *m_View.Graph();
    return {DisplayedSize(*m_View.Primary()),
            DisplayedSize(*m_View.Auxiliary()),
            {graph.width(), graph.height()}};
}

void ImageViewVideoFrames::ShowScrollBars(bool show)
{
    m_View.Primary()->ShowScrollBars(show);
    m_View.Auxiliary()->ShowScrollBars(show);
}

bool ImageViewVideoFrames::ShowImage(const std::string& name)
{
    const int index = m_Document.FindImageIndex(name);
    // A negative index means the document has no image of that name; the view's selection is then
    // left as it was.
    if (index < 0)
        return false;
    m_View.SelectImageInTree(index);
    return true;
}

cv::Mat ImageViewVideoFrames::CaptureImage(VideoImageSource window, bool colour, double scale)
{
    // Any value other than Auxiliary captures the primary window, so a caller that wants both
    // windows has to call once for each.
    ImageContainer& container =
        window == VideoImageSource::Auxiliary ? *m_View.Auxiliary() : *m_View.Primary();
    return container.CaptureDisplayedImage(colour, scale);
}

cv::Mat ImageViewVideoFrames::CaptureGraph()
{
    QWidget& graph = *m_View.Graph();
    return CaptureWindowToMat(graph, 0, 0, graph.width(), graph.height(), 1.0);
}

} // namespace quenmark

/*
 * Runs an export as a chain of short turns on the GUI thread. Start opens the file and hands the
 * writer to an encoder; each Step then does one thing: offer the pending frame, show and capture
 * the next image, or close the encoder. Once the encoder has ended, End joins it and builds the
 * messages. A job holds at most one captured frame of its own, so a full encoder queue pauses the
 * capturing.
 */
#include "quenmark/core/video_export_job.h"

#include "images/video_file_writer.h"
#include "platform/number_text.h"
#include "quenmark/core/video_encoder.h"

namespace quenmark {

VideoExportJob::VideoExportJob(VideoExportSettings settings, VideoFrameView& view,
                               std::function<void()> changed)
    : m_Settings(std::move(settings)), m_View(view), m_Changed(std::move(changed))
{
}

VideoExportJob::~VideoExportJob()
{
    // The encoder's thread ends with its frame in hand; an unfinished file goes with it.
    m_Encoder.reset();
    RestoreScrollBars();
}

// The flag makes this harmless to repeat: End, a failed Start and the destructor all call it, but
// the view is told once.
void VideoExportJob::RestoreScrollBars()
{
    if (m_ScrollBarsHidden)
        m_View.ShowScrollBars(true);
    m_ScrollBarsHidden = false;
}

bool VideoExportJob::Start()
{
    // The bars go before Sizes is read, so that the file is opened for the same view that the
    // captures will show.
    m_View.ShowScrollBars(false);
    m_ScrollBarsHidden = true;
    const bool colour = m_Settings.m_Colour != 0;
    auto writer = std::make_unique<orbisk::VideoFileWriter>();
    if (!writer->Open(m_Settings.m_OutputPath, orbisk::Mp4H264Format(), m_Settings.m_FrameRate,
                      VideoFrameSize(m_Settings, m_View.Sizes()), colour)) {
        m_Messages.push_back("Cannot create the video file " + m_Settings.m_OutputPath + ": " +
                             writer->Error() + ".");
        m_Ended = true;
        RestoreScrollBars();
        return false;
    }
    // The size is taken from the writer before it is moved away; CaptureFrame fits its frames to
    // it.
    m_FrameSize = writer->FrameSize();
    m_Encoder = std::make_unique<VideoEncoder>(std::move(writer), m_Changed);
    return true;
}

cv::Mat VideoExportJob::CaptureFrame()
{
    const bool colour = m_Settings.m_Colour != 0;
    const auto source = static_cast<VideoImageSource>(m_Settings.m_ImageSource);
    VideoFrameParts parts;
    if (source == VideoImageSource::Primary || source == VideoImageSource::Both)
        parts.primary = m_View.CaptureImage(VideoImageSource::Primary, colour, m_Settings.m_Scale);
    if (source == VideoImageSource::Auxiliary || source == VideoImageSource::Both)
        parts.auxiliary = m_View.CaptureImage(VideoImageSource::Auxiliary, colour, m_Settings.m_Scale);
    if (m_Settings.m_ShowGraph)
        parts.graph = m_View.CaptureGraph();
    return ComposeVideoFrame(parts, colour, m_FrameSize);
}

VideoExportJob::Turn VideoExportJob::Step()
{
    if (m_Ended)
        return Turn::Done;
    // This comes before the test for cancelled or closed, which returns Wait; in the other order
    // those exports would not reach Done.
    if (m_Encoder->Ended()) {
        End();
        return Turn::Done;
    }
    if (m_Cancelled || m_Closed)
        return Turn::Wait;
    if (!m_Pending.empty()) {
        // A refused frame stays in m_Pending and is offered again on a later turn.
        if (!m_Encoder->Offer(m_Pending))
            return Turn::Wait;
        // Drops this job's reference to the pixels; an empty m_Pending lets the next turn move on
        // to another image.
        m_Pending.release();
        ++m_Offered;
        return Turn::Again;
    }
    if (m_Next < m_Settings.m_ImageNames.size()) {
        const std::string& name = m_Settings.m_ImageNames[m_Next++];
        if (m_View.ShowImage(name))
            m_Pending = CaptureFrame();
        else
            m_Missing.push_back(name);
        return Turn::Again;
    }
    m_Closed = true;
    m_Encoder->Close();
    return Turn::Wait;
}

void VideoExportJob::Cancel()
{
    m_Cancelled = true;
    // There is no encoder before Start or after a failed one.
    if (m_Encoder)
        m_Encoder->Cancel();
}

void VideoExportJob::End()
{
    m_Ended = true;
    const VideoEncodeOutcome outcome = m_Encoder->Join();
    RestoreScrollBars();
    if (outcome.cancelled)
        return;
    const std::string& path = m_Settings.m_OutputPath;
    if (!m_Missing.empty()) {
        std::string text = "No image of these names was found; they are left out of the video:";
        for (const std::string& name : m_Missing)
            text += "\n" + name;
        m_Messages.push_back(text);
    }
    if (!outcome.error.empty())
        m_Messages.push_back("The video file " + path + " could not be written: " + outcome.error + ".");
    else if (outcome.frames != m_Offered || m_Offered != Total())
        m_Messages.push_back(orbisk::FormatInt(outcome.frames) + " of " + orbisk::FormatInt(Total()) +
                             " frames were written to " + path + ".");
}

} // namespace quenmark

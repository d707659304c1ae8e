#pragma once

#include "quenmark/core/video_export_settings.h"
#include "quenmark/core/video_frame.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenmark {

class VideoEncoder;

// What a video export needs of the image view. Called on the GUI thread only.
class VideoFrameView
{
public:
    virtual ~VideoFrameView() = default;
    // The sizes of what the image windows and the graph show now.
    virtual VideoFrameSources Sizes() const = 0;
    // Scroll bars are hidden during an export, so that captures do not include them.
    virtual void ShowScrollBars(bool show) = 0;
    // Selects the image of that display name and renders the windows and the
    // graph for it; false when the test has no image of that name.
    virtual bool ShowImage(const std::string& name) = 0;
    // What an image window shows of its image, at `scale`: 8-bit BGRA, or grey.
    virtual cv::Mat CaptureImage(VideoImageSource window, bool colour, double scale) = 0;
    // What the graph shows, at its own size: 8-bit BGRA.
    virtual cv::Mat CaptureGraph() = 0;
};

// One video export, driven by turns of the GUI thread's event loop: each turn
// shows and captures one listed image, and the frames are encoded on a
// worker. The GUI thread never waits for the encoder: while its queue is
// full the export waits for the next `changed`, which the encoder calls on
// its own thread when a frame is written and when it has ended.
class VideoExportJob
{
public:
    VideoExportJob(VideoExportSettings settings, VideoFrameView& view, std::function<void()> changed);
    // Gives the windows their scroll bars back; an unfinished export is cancelled.
    ~VideoExportJob();
    VideoExportJob(const VideoExportJob&) = delete;
    VideoExportJob& operator=(const VideoExportJob&) = delete;

    enum class Turn
    {
        Again, // run the next turn
        Wait,  // run the next turn after `changed`
        Done,  // the export is over: see Messages
    };
    // Opens the file; false when the export is over already (see Messages).
    bool Start();
    Turn Step();
    void Cancel();
    bool Cancelled() const { return m_Cancelled; }

    // Progress: the images taken so far, of those listed.
    int Taken() const { return static_cast<int>(m_Next); }
    int Total() const { return static_cast<int>(m_Settings.m_ImageNames.size()); }
    // Once Done: what the user is told, in order; none for a complete or cancelled export.
    const std::vector<std::string>& Messages() const { return m_Messages; }

private:
    cv::Mat CaptureFrame();
    void End();
    void RestoreScrollBars();

    VideoExportSettings m_Settings;
    VideoFrameView& m_View;
    std::function<void()> m_Changed;
    std::unique_ptr<VideoEncoder> m_Encoder;
    cv::Size m_FrameSize;
    size_t m_Next = 0;
    cv::Mat m_Pending; // captured, not yet taken by the encoder
    int m_Offered = 0;
    bool m_Closed = false;
    bool m_Cancelled = false;
    bool m_Ended = false;
    bool m_ScrollBarsHidden = false;
    std::vector<std::string> m_Missing;
    std::vector<std::string> m_Messages;
};

} // namespace quenmark

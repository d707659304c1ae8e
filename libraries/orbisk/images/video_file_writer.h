#pragma once

#include "images/media_codecs.h"

#include <opencv2/core/mat.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace orbisk {

// How a video file is encoded.
struct VideoFormat
{
    int backend;           // the OpenCV back end, named rather than probed for
    int fourcc;            // the codec
    std::string extension; // with the dot: the back end picks the container by the file's name
    bool evenSize;         // 4:2:0 codecs take only even sizes and would shrink odd ones silently
};

// H.264 in MP4 through FFmpeg (libx264).
VideoFormat Mp4H264Format();
// Motion JPEG in AVI through OpenCV's own writer.
VideoFormat AviMotionJpegFormat();

// `frame` on a black picture of `size`: its top left corner at the top left,
// cut where it is larger. 8-bit BGR when `colour` is set, else one grey
// channel; grey, BGR and BGRA pictures of 8 or 16 bits are converted.
cv::Mat FitVideoFrame(const cv::Mat& frame, cv::Size size, bool colour);

// A video file written frame by frame under a temporary name, which it
// takes only when Finish succeeds: a movie that is cancelled or fails never
// leaves a file behind. Every frame is fitted to the size the file was
// opened with, in the colour it was opened with (see FitVideoFrame).
class VideoFileWriter
{
public:
    VideoFileWriter() = default;
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    // The name a movie of that format is written under until it is complete.
    static std::filesystem::path PartialPath(const std::filesystem::path& path, const VideoFormat& format);

    // `size` is cut to even numbers when the format asks. False, with the
    // reason in Error(), when the file cannot be made.
    bool Open(const std::filesystem::path& path, const VideoFormat& format, double framesPerSecond,
              cv::Size size, bool colour);
    bool IsOpen() const { return m_Writer != nullptr; }
    // The size every frame is written at.
    cv::Size FrameSize() const { return m_Size; }
    // Encoder quality in percent, where the format has one.
    void SetQuality(double percent);

    // False, with the reason in Error(), when the frame did not go into the file.
    bool Write(const cv::Mat& frame);
    int Frames() const { return m_Frames; }

    // Closes the file and gives it its name; false, with the reason in
    // Error(), when that fails (no file is left then).
    bool Finish();
    // Closes and deletes what was written.
    void Discard();

    const std::string& Error() const { return m_Error; }

private:
    std::unique_ptr<MediaVideoWriter> m_Writer;
    std::filesystem::path m_Path;
    std::filesystem::path m_Partial;
    mode_t m_Mode = 0; // the permissions of the movie it replaces
    cv::Size m_Size;
    bool m_Colour = true;
    int m_Frames = 0;
    std::string m_Error;
};

} // namespace orbisk

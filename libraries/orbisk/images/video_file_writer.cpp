/*
 * Records a movie under a partial name and gives it its final name only once it is complete. Open
 * checks the size, the folder, the file to be replaced and the codecs before it creates the
 * encoder; Write then fits and encodes one frame at a time. Finish closes the encoder before
 * renaming, while Discard, which Open and the destructor also call, deletes the partial file. A
 * set m_Writer means a recording is open, and a non-empty m_Partial names what Discard has to
 * remove.
 */
#include "images/video_file_writer.h"

#include "images/eight_bit_picture.h"
#include "platform/output_file.h"

#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace orbisk {

namespace fs = std::filesystem;

VideoFormat Mp4H264Format()
{
    return {cv::CAP_FFMPEG, VideoFourcc('a', 'v', 'c', '1'), ".mp4", true};
}

VideoFormat AviMotionJpegFormat()
{
    return {cv::CAP_OPENCV_MJPEG, VideoFourcc('M', 'J', 'P', 'G'), ".avi", false};
}

cv::Mat FitVideoFrame(const cv::Mat& frame, cv::Size size, bool colour)
{
    const cv::Mat converted = EightBitPicture(frame, colour ? 3 : 1);
    cv::Mat fitted = cv::Mat::zeros(size, colour ? CV_8UC3 : CV_8UC1);
    // The shared area is the smaller of both sizes: a 3 by 2 frame on a 4 by 3 picture fills 3 by
    // 2 and leaves the last column and row black. An empty frame shares nothing and gives an
    // all-black picture.
    const cv::Rect common(0, 0, std::min(size.width, converted.cols), std::min(size.height, converted.rows));
    if (!common.empty())
        converted(common).copyTo(fitted(common));
    return fitted;
}

VideoFileWriter::~VideoFileWriter()
{
    Discard();
}

fs::path VideoFileWriter::PartialPath(const fs::path& path, const VideoFormat& format)
{
    fs::path partial = PartialFilePath(path);
    // += joins the extension straight to the file name, where /= would start a new folder level.
    partial += format.extension;
    return partial;
}

bool VideoFileWriter::Open(const fs::path& path, const VideoFormat& format, double framesPerSecond,
                           cv::Size size, bool colour)
{
    Discard();
    m_Error.clear();
    m_Frames = 0;
    m_Path = path;
    m_Partial = PartialPath(path, format);
    m_Colour = colour;
    // Clearing the lowest bit rounds down to even, so 65 by 49 becomes 64 by 48, and 1 by 1
    // becomes 0 by 0, which is refused next.
    m_Size = format.evenSize ? cv::Size(size.width & ~1, size.height & ~1) : size;
    if (m_Size.width <= 0 || m_Size.height <= 0) {
        m_Error = "there is no picture to record";
        return false;
    }
    std::error_code error;
    // A bare file name has an empty parent path, which is_directory would reject, so the current
    // folder stands in for it.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, error)) {
        m_Error = "the folder " + folder.string() + " does not exist";
        return false;
    }
    int refused = 0;
    if (!MayReplaceFile(path, m_Mode, refused)) {
        m_Error = "the file " + path.string() + " may not be replaced: " + std::strerror(refused);
        return false;
    }
    const MediaCodecsLoad& codecs = ProgramMediaCodecs();
    if (codecs.codecs == nullptr) {
        m_Error = codecs.error;
        return false;
    }
    try {
        m_Writer = codecs.codecs->OpenVideoWriter(m_Partial.string(), format.backend, format.fourcc,
                                                  framesPerSecond, m_Size, colour);
    } catch (const cv::Exception& exception) {
        m_Error = exception.what();
    }
    // A thrown exception and a null result both end here, and the exception's own text wins over
    // the general one. The back end may have created the file before it failed, hence the removal.
    if (!m_Writer) {
        if (m_Error.empty())
            m_Error = "the video encoder could not create it";
        fs::remove(m_Partial, error);
        return false;
    }
    return true;
}

void VideoFileWriter::SetQuality(double percent)
{
    if (m_Writer)
        m_Writer->Set(cv::VIDEOWRITER_PROP_QUALITY, percent);
}

bool VideoFileWriter::Write(const cv::Mat& frame)
{
    if (!m_Writer) {
        m_Error = "the file is not open";
        return false;
    }
    try {
        m_Writer->Write(FitVideoFrame(frame, m_Size, m_Colour));
    } catch (const cv::Exception& exception) {
        m_Error = exception.what();
        return false;
    }
    ++m_Frames;
    return true;
}

bool VideoFileWriter::Finish()
{
    if (!m_Writer) {
        m_Error = "the file is not open";
        return false;
    }
    // The encoder must be closed before the rename, so that what it writes on closing is in the
    // file when the final name appears.
    m_Writer.reset();
    std::error_code error;
    // A disk that keeps no permissions (a FAT stick) still takes the movie.
    if (m_Mode != 0)
        fs::permissions(m_Partial, static_cast<fs::perms>(m_Mode), error);
    // rename sets error afresh, so permissions that could not be applied above do not count as a
    // failure.
    fs::rename(m_Partial, m_Path, error);
    if (error) {
        m_Error = error.message();
        fs::remove(m_Partial, error);
        return false;
    }
    m_Partial.clear();
    return true;
}

void VideoFileWriter::Discard()
{
    // The encoder goes first so that nothing is written after the removal. An empty m_Partial
    // makes a repeated call do nothing.
    m_Writer.reset();
    if (m_Partial.empty())
        return;
    std::error_code ignored;
    fs::remove(m_Partial, ignored);
    m_Partial.clear();
}

} // namespace orbisk

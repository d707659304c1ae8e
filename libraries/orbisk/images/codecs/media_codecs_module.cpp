// The one library that links OpenCV's image codecs and video, loaded by
// images/media_codecs.cpp when an image or a movie first needs it.
#include "images/media_codecs.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

namespace {

// Owns one capture, opened in the constructor. Opening can fail without an exception, so
// OpenVideoReader checks IsOpen before it hands the object out.
class VideoReader final : public orbisk::MediaVideoReader
{
public:
    VideoReader(const std::string& source, int backend, const std::vector<int>& settings)
        : m_Capture(source, backend, settings)
    {
    }
    bool IsOpen() const { return m_Capture.isOpened(); }
    // Returns false when no frame could be fetched, which includes the end of a movie.
    bool Read(cv::Mat& frame) override { return m_Capture.read(frame); }
    double Get(int property) const override { return m_Capture.get(property); }

private:
    cv::VideoCapture m_Capture;
};

// The writing counterpart: frame size, rate and colour mode are fixed when it is constructed, so
// frames passed to Write have to match them.
class VideoWriter final : public orbisk::MediaVideoWriter
{
public:
    VideoWriter(const std::string& path, int backend, int fourcc, double framesPerSecond, cv::Size size,
                bool colour)
        : m_Writer(path, backend, fourcc, framesPerSecond, size, colour)
    {
    }
    bool IsOpen() const { return m_Writer.isOpened(); }
    void Write(const cv::Mat& frame) override { m_Writer.write(frame); }
    bool Set(int property, double value) override { return m_Writer.set(property, value); }

private:
    cv::VideoWriter m_Writer;
};

class Codecs final : public orbisk::MediaCodecs
{
public:
    // A file that cannot be read gives an empty matrix instead of an exception, so callers must
    // test for that.
    cv::Mat ReadImage(const std::string& path, int flags) const override { return cv::imread(path, flags); }

    bool WriteImage(const std::string& path, const cv::Mat& image,
                    const std::vector<int>& parameters) const override
    {
        return cv::imwrite(path, image, parameters);
    }

    bool EncodeImage(const std::string& extension, const cv::Mat& image,
                     std::vector<unsigned char>& bytes) const override
    {
        // The extension, with its leading dot as in ".png", chooses the format. No parameters are
        // passed, so the encoder uses its default quality.
        return cv::imencode(extension, image, bytes);
    }

    std::unique_ptr<orbisk::MediaVideoWriter> OpenVideoWriter(const std::string& path, int backend,
                                                              int fourcc, double framesPerSecond,
                                                              cv::Size size, bool colour) const override
    {
        auto writer = std::make_unique<VideoWriter>(path, backend, fourcc, framesPerSecond, size, colour);
        // A writer that did not open is destroyed here and the caller gets null, so a non-null
        // result was open when returned. OpenVideoReader follows the same rule.
        if (!writer->IsOpen())
            return nullptr;
        return writer;
    }

    std::unique_ptr<orbisk::MediaVideoReader> OpenVideoReader(const std::string& source, int backend,
                                                              const std::vector<int>& settings) const override
    {
        auto reader = std::make_unique<VideoReader>(source, backend, settings);
        if (!reader->IsOpen())
            return nullptr;
        return reader;
    }
};

} // namespace

// C linkage keeps the symbol name plain, so that it can be looked up by name in the loaded
// library. Renaming it would break that lookup.
extern "C" const orbisk::MediaCodecs* orbisk_media_codecs()
{
    // Created on the first call and shared by all later ones. The library keeps ownership, so
    // callers must not delete the pointer or use it after the library is unloaded.
    static const Codecs codecs;
    return &codecs;
}

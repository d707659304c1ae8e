#pragma once

#include <opencv2/core/mat.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// OpenCV's image files and videos come from a module of their own beside the
// program (codecs/), loaded when the first image or movie needs them: linked
// into every program, the two hundred libraries behind OpenCV's codecs cost
// each start half a second. The module holds only the OpenCV calls below, on
// matrices, paths and OpenCV's own constants.

namespace orbisk {

// An open video file or capture device (cv::VideoCapture).
class MediaVideoReader
{
public:
    virtual ~MediaVideoReader() = default;
    // The next frame; false at the end or when none came.
    virtual bool Read(cv::Mat& frame) = 0;
    // A cv::CAP_PROP_* property.
    virtual double Get(int property) const = 0;
};

// A video file being written (cv::VideoWriter), closed when destroyed.
class MediaVideoWriter
{
public:
    virtual ~MediaVideoWriter() = default;
    virtual void Write(const cv::Mat& frame) = 0;
    // A cv::VIDEOWRITER_PROP_* property; false when the back end has none.
    virtual bool Set(int property, double value) = 0;
};

// OpenCV's calls that need its codecs. They throw what OpenCV throws.
class MediaCodecs
{
public:
    virtual ~MediaCodecs() = default;
    // cv::imread: empty when the file cannot be read.
    virtual cv::Mat ReadImage(const std::string& path, int flags) const = 0;
    // cv::imwrite with its cv::IMWRITE_* parameters.
    virtual bool WriteImage(const std::string& path, const cv::Mat& image,
                            const std::vector<int>& parameters) const = 0;
    // cv::imencode in the format of `extension` (".png").
    virtual bool EncodeImage(const std::string& extension, const cv::Mat& image,
                             std::vector<unsigned char>& bytes) const = 0;
    // cv::VideoWriter on a file: nullptr when it cannot be made.
    virtual std::unique_ptr<MediaVideoWriter> OpenVideoWriter(const std::string& path, int backend,
                                                              int fourcc, double framesPerSecond,
                                                              cv::Size size, bool colour) const = 0;
    // cv::VideoCapture on a file or a device with its cv::CAP_PROP_* settings:
    // nullptr when it does not open.
    virtual std::unique_ptr<MediaVideoReader> OpenVideoReader(const std::string& source, int backend,
                                                              const std::vector<int>& settings) const = 0;
};

// The module's file and the one function it exports.
inline constexpr char kMediaCodecsFile[] = "liborbisk_media_codecs.so";
inline constexpr char kMediaCodecsEntry[] = "orbisk_media_codecs";

// What loading the module gave: its codecs, or why there are none (naming
// the file).
struct MediaCodecsLoad
{
    const MediaCodecs* codecs = nullptr;
    std::string error;
};

// Loads the module from `folder`; a module once loaded is never unloaded.
MediaCodecsLoad LoadMediaCodecs(const std::filesystem::path& folder);

// The module beside the program's executable, loaded on the first call from
// any thread; a failure is written to the message log once.
const MediaCodecsLoad& ProgramMediaCodecs();

// cv::VideoWriter::fourcc without the library that defines it.
constexpr int VideoFourcc(char c1, char c2, char c3, char c4)
{
    return static_cast<int>(static_cast<unsigned char>(c1) | (static_cast<unsigned char>(c2) << 8) |
                            (static_cast<unsigned char>(c3) << 16) |
                            (static_cast<unsigned>(static_cast<unsigned char>(c4)) << 24));
}

} // namespace orbisk

// Defined by the module alone.
extern "C" const orbisk::MediaCodecs* orbisk_media_codecs();

// USB video cameras through V4L2. Frames come through OpenCV's V4L2 capture
// as the camera's own Motion-JPEG bytes; modes and controls through the
// driver's calls on a second handle of the same node.
//
// No camera is attached to the build machines: this file is what the tests
// cannot reach, so it stays a thin translation.
#include "cameras/uvc/video_source.h"

#include "images/media_codecs.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"

#include <opencv2/videoio.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orbisk {

namespace {

// The cameras' controls and what their values mean on V4L2.
struct ControlEntry
{
    VideoControl control;
    uint32_t id;
    const char* units;
};

// ControlId searches this table, so a new VideoControl needs a row here before it can reach the
// driver.
constexpr ControlEntry kControls[] = {
    {VideoControl::ExposureMode, V4L2_CID_EXPOSURE_AUTO,
     "auto_exposure: 1 manual, 3 automatic exposure time"},
    {VideoControl::Exposure, V4L2_CID_EXPOSURE_ABSOLUTE, "exposure_time_absolute: 100 µs"},
    {VideoControl::AutoFocus, V4L2_CID_FOCUS_AUTO, "focus_automatic_continuous: 0 off, 1 on"},
    {VideoControl::Focus, V4L2_CID_FOCUS_ABSOLUTE,
     "focus_absolute: the device's steps (0-250 on UVC cameras)"},
    {VideoControl::AutoGain, V4L2_CID_AUTOGAIN, "gain_automatic: 0 off, 1 on"},
    {VideoControl::Gain, V4L2_CID_GAIN, "gain: the device's units"},
    {VideoControl::Brightness, V4L2_CID_BRIGHTNESS, "brightness: the device's units"},
    {VideoControl::Contrast, V4L2_CID_CONTRAST, "contrast: the device's units"},
    {VideoControl::Saturation, V4L2_CID_SATURATION, "saturation: the device's units"},
    {VideoControl::Sharpness, V4L2_CID_SHARPNESS, "sharpness: the device's units"},
    {VideoControl::Gamma, V4L2_CID_GAMMA, "gamma: the device's units"},
    {VideoControl::AutoWhiteBalance, V4L2_CID_AUTO_WHITE_BALANCE, "white_balance_automatic: 0 off, 1 on"},
    {VideoControl::WhiteBalance, V4L2_CID_WHITE_BALANCE_TEMPERATURE, "white_balance_temperature: kelvin"},
};

// Gives 0 for a control without a row. No V4L2 control has that id, so the driver call made with
// it fails.
uint32_t ControlId(VideoControl control)
{
    for (const ControlEntry& entry : kControls) {
        if (entry.control == control)
            return entry.id;
    }
    return 0;
}

// ioctl that restarts on a signal.
int Call(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do {
        // Only an interrupted call is repeated. Any other failure goes back to the caller with
        // errno still set.
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Unpacks the code from its lowest byte up: 0x47504A4D gives 4D, 4A, 50, 47, which reads "MJPG".
std::string FourccText(uint32_t code)
{
    std::string text(4, ' ');
    for (size_t i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (8 * i)) & 0xff);
    return text;
}

// Open sets the handle and the path, ApplyMode needs the path to create the reader, and ReadFrame
// needs the reader. Modes and controls need only the handle, so they work before a stream runs. A
// call made too early returns false or an empty list.
class V4l2VideoSource final : public VideoSource
{
public:
    ~V4l2VideoSource() override { Close(); }

    std::vector<VideoDeviceNode> ListDevices() override { return ListVideoCaptureDevices(); }

    bool Open(const VideoDeviceNode& device) override
    {
        // Closing first means that a failed open leaves nothing of the previous device behind: the
        // path is empty, so ApplyMode refuses as well.
        Close();
        m_Fd = ::open(device.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_Fd < 0) {
            MessageLog::GetInstance()->Printf("Camera: %s cannot be opened: %s\n", device.path.c_str(),
                                              std::strerror(errno));
            return false;
        }
        m_Path = device.path;
        return true;
    }

    std::vector<VideoMode> ListModes() override
    {
        // Walks formats, then the sizes of each format, then the intervals of each size, raising
        // an index until the driver refuses it. The list may grow to 1025 entries, one past the
        // limit, so that a caller can tell an overlong list from one of exactly 1024.
        std::vector<VideoMode> modes;
        // Every loop ends with the list's bound, whatever the driver answers.
        const auto more = [&] { return modes.size() <= kMaxVideoModes; };
        v4l2_fmtdesc format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The index needs its own bound: formats that yield no modes never lengthen the list, so
        // more() alone would not end the loop.
        for (format.index = 0; more() && m_Fd >= 0 && Call(m_Fd, VIDIOC_ENUM_FMT, &format) == 0 &&
                               format.index <= kMaxVideoModes;
             ++format.index) {
            v4l2_frmsizeenum size{};
            size.pixel_format = format.pixelformat;
            for (size.index = 0;
                 more() && Call(m_Fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0 && size.index <= kMaxVideoModes;
                 ++size.index) {
                // Leaves the sizes of this format only; the next format is still tried.
                if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                    break; // UVC cameras list discrete sizes
                v4l2_frmivalenum interval{};
                interval.pixel_format = format.pixelformat;
                interval.width = size.discrete.width;
                interval.height = size.discrete.height;
                for (interval.index = 0; more() && Call(m_Fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0;
                     ++interval.index) {
                    if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE)
                        break;
                    // An interval of n/d seconds is a rate of d/n frames per second.
                    modes.push_back({size.discrete.width, size.discrete.height, interval.discrete.denominator,
                                     interval.discrete.numerator, FourccText(format.pixelformat)});
                }
            }
        }
        return modes;
    }

    bool ApplyMode(const VideoMode& mode) override
    {
        // The four characters are indexed below and the rate is divided by its denominator, so
        // both must be checked here.
        if (m_Path.empty() || mode.fourcc.size() != 4 || mode.rateDenominator == 0)
            return false;
        // The old reader has to let go of the node before a new one can stream from it.
        m_Capture.reset();
        const MediaCodecs* codecs = ProgramMediaCodecs().codecs;
        if (codecs == nullptr)
            return false;
        const int fourcc = VideoFourcc(mode.fourcc[0], mode.fourcc[1], mode.fourcc[2], mode.fourcc[3]);
        // A flat list of property and value pairs. The rate is an integer division, so 5/1 is
        // passed as 5.
        const std::vector<int> settings{cv::CAP_PROP_FOURCC, fourcc, cv::CAP_PROP_FRAME_WIDTH,
                                        static_cast<int>(mode.width), cv::CAP_PROP_FRAME_HEIGHT,
                                        static_cast<int>(mode.height), cv::CAP_PROP_FPS,
                                        static_cast<int>(mode.rateNumerator / mode.rateDenominator),
                                        // The camera's compressed bytes, decoded by the camera class.
                                        cv::CAP_PROP_CONVERT_RGB, 0};
        m_Capture = codecs->OpenVideoReader(m_Path, cv::CAP_V4L2, settings);
        if (!m_Capture)
            return false;
        // The driver may settle on another size than the one asked for, so the size is read back.
        // A reading that is no valid unsigned number gives an empty optional, which equals no
        // width or height.
        return CheckedInteger<uint32_t>(m_Capture->Get(cv::CAP_PROP_FRAME_WIDTH)) == mode.width &&
               CheckedInteger<uint32_t>(m_Capture->Get(cv::CAP_PROP_FRAME_HEIGHT)) == mode.height;
    }

    bool ReadFrame(std::vector<unsigned char>& frame) override
    {
        // The copy below takes the matrix as one run of bytes, so one with gaps between its rows
        // is refused. On false the caller's buffer keeps its old content.
        if (!m_Capture || !m_Capture->Read(m_Frame) || m_Frame.empty() || !m_Frame.isContinuous())
            return false;
        // Elements times bytes per element: a matrix of 50000 single-byte elements gives 50000
        // bytes.
        frame.assign(m_Frame.data, m_Frame.data + m_Frame.total() * m_Frame.elemSize());
        return true;
    }

    bool GetControlRange(VideoControl control, ControlRange& range) override
    {
        v4l2_queryctrl query{};
        query.id = ControlId(control);
        // A driver may know a control and still mark it disabled; that counts as not having it.
        // The caller's range is written only on success.
        if (m_Fd < 0 || Call(m_Fd, VIDIOC_QUERYCTRL, &query) != 0 ||
            (query.flags & V4L2_CTRL_FLAG_DISABLED) != 0)
            return false;
        range = {query.minimum, query.maximum, query.step, query.default_value};
        return true;
    }

    bool SetControl(VideoControl control, int32_t value) override
    {
        v4l2_control set{ControlId(control), value};
        // True means that the driver accepted the call; the value is not read back.
        return m_Fd >= 0 && Call(m_Fd, VIDIOC_S_CTRL, &set) == 0;
    }

    bool GetControl(VideoControl control, int32_t& value) override
    {
        v4l2_control get{ControlId(control), 0};
        // On failure the caller's value stays untouched.
        if (m_Fd < 0 || Call(m_Fd, VIDIOC_G_CTRL, &get) != 0)
            return false;
        value = get.value;
        return true;
    }

private:
    // Can be called repeatedly. Resetting the handle to -1 matters, because a second close of the
    // same number could hit a descriptor opened elsewhere since.
    void Close()
    {
        m_Capture.reset();
        if (m_Fd >= 0)
            ::close(m_Fd);
        m_Fd = -1;
        m_Path.clear();
    }

    // No lock guards these members. ReadFrame uses only the reader and m_Frame, the control calls
    // only the handle, so the two can run on different threads. Open and ApplyMode replace what
    // they use and must not overlap with them.
    int m_Fd = -1;
    std::string m_Path;
    std::unique_ptr<MediaVideoReader> m_Capture;
    cv::Mat m_Frame;
};

} // namespace

std::unique_ptr<VideoSource> MakeV4l2VideoSource()
{
    return std::make_unique<V4l2VideoSource>();
}

} // namespace orbisk

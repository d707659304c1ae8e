#pragma once

#include "cameras/uvc/v4l2_device_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {

// One native mode of a video device.
struct VideoMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Frames per second as numerator / denominator (5/1, 30000/1001).
    uint32_t rateNumerator = 0;
    uint32_t rateDenominator = 1;
    std::string fourcc; // "MJPG", "YUYV"

    // "%d x %d%s  %s   %.1f fps": one blank more for each side below 1000.
    std::string Description() const;
};

// The longest mode list taken from a device: UVC cameras list a few dozen; a
// device that lists more (or never ends its list) is refused.
constexpr size_t kMaxVideoModes = 1024;

// Device controls the cameras set. Each maps to one V4L2 control
// (uvc/v4l2_video_source.cpp lists them with their units).
enum class VideoControl
{
    ExposureMode, // 1 manual, 3 automatic exposure time
    Exposure,     // 100 µs units
    AutoFocus,    // 0 off, 1 on
    Focus,        // the device's focus steps
    AutoGain,     // 0 off, 1 on
    Gain,
    Brightness,
    Contrast,
    Saturation,
    Sharpness,
    Gamma,
    AutoWhiteBalance, // 0 off, 1 on
    WhiteBalance,     // kelvin
};

struct ControlRange
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t defaultValue = 0;
};

// A USB video camera: the devices to choose from, their modes, Motion-JPEG
// frames and controls. Frames are read on the grab thread; controls may be
// set meanwhile from another.
class VideoSource
{
public:
    virtual ~VideoSource() = default;
    virtual std::vector<VideoDeviceNode> ListDevices() = 0;
    // Closes a device opened before. False when the device cannot be opened.
    virtual bool Open(const VideoDeviceNode& device) = 0;
    // The device's modes in the driver's order; a list longer than
    // kMaxVideoModes may stop after kMaxVideoModes + 1.
    virtual std::vector<VideoMode> ListModes() = 0;
    // Makes the mode current and starts the stream.
    virtual bool ApplyMode(const VideoMode& mode) = 0;
    // Waits for the next frame and hands its compressed bytes; false when none came.
    virtual bool ReadFrame(std::vector<unsigned char>& frame) = 0;
    // False when the device has no such control.
    virtual bool GetControlRange(VideoControl control, ControlRange& range) = 0;
    virtual bool SetControl(VideoControl control, int32_t value) = 0;
    virtual bool GetControl(VideoControl control, int32_t& value) = 0;
};

// The machine's V4L2 devices: frames through OpenCV's V4L2 capture, controls
// and modes through the driver's own calls on the same node.
std::unique_ptr<VideoSource> MakeV4l2VideoSource();

} // namespace orbisk

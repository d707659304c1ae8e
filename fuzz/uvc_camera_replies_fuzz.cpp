// A USB video camera driven through its open, mode choice, captures and
// controls while the device answers from the input: its mode list (sizes,
// rates and formats, as many as it likes), control ranges, and frames that are
// any bytes or a true Motion-JPEG frame of the mode's size. The input starts
// with a length byte and the camera's settings line (after the id and type
// word); the first byte after it chooses the model.

#include "cameras/uvc/uvc_models.h"
#include "fuzz/camera_steps.h"
#include "fuzz/fuzz_input.h"
#include "images/image_rgb8.h"
#include "images/jpeg_file.h"

#include <map>
#include <sstream>

namespace {

using namespace orbisk;

// The frame sizes the models ask for, and one the device makes up.
constexpr std::pair<uint32_t, uint32_t> kSizes[] = {{1920, 1080}, {1280, 800},  {1152, 768},
                                                    {2048, 1536}, {3840, 2160}, {2592, 1944}};

// A flat grey Motion-JPEG frame of a size, encoded once.
const std::string& GreyFrame(uint32_t width, uint32_t height)
{
    static std::map<std::pair<uint32_t, uint32_t>, std::string> made;
    std::string& bytes = made[{width, height}];
    if (bytes.empty()) {
        ImageRGB8 image;
        image.Allocate(width, height);
        std::fill_n(image.GetBuffer(), image.ByteSize(), uint8_t{128});
        JpegEncode(image, 50, bytes);
    }
    return bytes;
}

class FuzzedSource final : public VideoSource
{
public:
    explicit FuzzedSource(fuzz::InputReader& input) : m_Input(input) {}

    std::vector<VideoDeviceNode> ListDevices() override
    {
        return {{"/dev/video0", "HD Pro Webcam C920"},
                {"/dev/video2", "See3CAM_CU30"},
                {"/dev/video4", "Arducam OV9281 USB Camera"}};
    }
    bool Open(const VideoDeviceNode&) override { return Yes(); }
    std::vector<VideoMode> ListModes() override
    {
        std::vector<VideoMode> modes;
        // Up to 2047 modes: longer than any camera's list.
        for (size_t n = m_Input.Value<uint16_t>() % 2048; n > 0 && !m_Input.Empty(); --n) {
            VideoMode mode;
            const uint8_t choice = m_Input.Byte();
            const auto& [width, height] = kSizes[choice % std::size(kSizes)];
            const bool made = (choice & 0x80) != 0;
            mode.width = made ? m_Input.Value<uint32_t>() : width;
            mode.height = made ? m_Input.Value<uint32_t>() : height;
            mode.rateNumerator = (choice & 0x40) != 0 ? m_Input.Value<uint32_t>() : (choice & 0x10) ? 100 : 5;
            mode.rateDenominator = (choice & 0x20) != 0 ? m_Input.Value<uint32_t>() : 1;
            mode.fourcc = (choice & 0x08) != 0 ? "YUYV" : "MJPG";
            modes.push_back(mode);
        }
        return modes;
    }
    bool ApplyMode(const VideoMode& mode) override
    {
        m_Mode = mode;
        return Yes();
    }
    bool ReadFrame(std::vector<unsigned char>& frame) override
    {
        const uint8_t choice = m_Input.Byte();
        if ((choice & 3) == 0)
            return false;
        if ((choice & 3) == 1 && m_Mode.width <= 4096 && m_Mode.height <= 4096) {
            const std::string& grey = GreyFrame(m_Mode.width, m_Mode.height);
            frame.assign(grey.begin(), grey.end());
            return true;
        }
        const std::span<const uint8_t> bytes = m_Input.Bytes(m_Input.Value<uint16_t>());
        frame.assign(bytes.begin(), bytes.end());
        return true;
    }
    bool GetControlRange(VideoControl, ControlRange& range) override
    {
        range.minimum = m_Input.Value<int32_t>();
        range.maximum = m_Input.Value<int32_t>();
        range.step = m_Input.Value<int32_t>();
        range.defaultValue = m_Input.Value<int32_t>();
        return Yes();
    }
    bool SetControl(VideoControl, int32_t) override { return Yes(); }
    bool GetControl(VideoControl, int32_t& value) override
    {
        value = m_Input.Value<int32_t>();
        return Yes();
    }

private:
    bool Yes() { return fuzz::Yes(m_Input); }

    fuzz::InputReader& m_Input;
    VideoMode m_Mode;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const std::span<const uint8_t> line = input.Bytes(input.Byte());
    auto source = std::make_unique<FuzzedSource>(input);
    std::unique_ptr<UvcCamera> camera;
    switch (input.Byte() % 3) {
    case 0:
        camera = std::make_unique<LogitechWebCam>(std::move(source));
        break;
    case 1:
        camera = std::make_unique<CSee3Cam>(std::move(source));
        break;
    default:
        camera = std::make_unique<ArducamOV9281>(std::move(source));
        break;
    }
    fuzz::ReadSettingsLine(*camera, line);
    camera->SetMode(input.Byte() % 2);
    if (camera->Open() != 1)
        return 0;
    camera->Initialize();
    camera->AllocateRing(2);
    fuzz::CameraDriver driver(*camera, input);
    using fuzz::CameraStep;
    for (int steps = 0; steps < 32 && !input.Empty(); ++steps) {
        switch (input.Byte() % 8) {
        case 0:
            driver.Take(CameraStep::Capture);
            break;
        case 1:
            driver.Take(CameraStep::GrabToRing);
            break;
        case 2:
            driver.Take(CameraStep::BufferedImage);
            break;
        case 3:
            driver.Take(CameraStep::SetShutter);
            break;
        case 4:
            driver.Take(CameraStep::SetGain);
            break;
        case 5:
            camera->SetFocus(input.Value<int32_t>());
            break;
        case 6:
            driver.Take(CameraStep::ReadBack);
            break;
        default:
            driver.Take(CameraStep::Initialize);
            break;
        }
    }
    std::ostringstream out;
    camera->WriteSettings(out);
    return 0;
}

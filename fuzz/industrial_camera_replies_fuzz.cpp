// An industrial camera driven through its stream set-up, captures and
// settings while the device answers from the input: formats and sizes, frame
// rates, exposure and gain ranges and values, held frames with their start
// times. The input starts with a length byte and the camera's settings line
// (after the id and type word); the first byte after it chooses the model.

#include "cameras/industrial/dmk_models.h"
#include "fuzz/camera_steps.h"
#include "fuzz/fuzz_input.h"

#include <deque>
#include <sstream>

namespace {

using namespace orbisk;

// Every answer is taken from the input; frames keep their bytes here.
class FuzzedDevice final : public IndustrialDevice
{
public:
    explicit FuzzedDevice(fuzz::InputReader& input) : m_Input(input) {}

    // One choice byte decides the whole answer: the byte modulo 5 picks the name, and bits 0x80,
    // 0x40 and 0x20 turn on a made-up size, a made-up depth and a refusal. For example 0x20 is 32,
    // and 32 % 5 = 2 gives BGR8 at the asked size, 24 bits, refused. The format is stored even
    // when refused, so GetFormat then reports it all the same.
    bool SetFormat(const IndustrialFormat& format, std::string& error) override
    {
        static const char* const kFormats[] = {"Mono8", "RGB8", "BGR8", "Mono16", ""};
        const uint8_t choice = m_Input.Byte();
        m_Format.pixelFormat = kFormats[choice % std::size(kFormats)];
        // Mostly the size asked, else any size the device makes up.
        const bool asked = (choice & 0x80) == 0;
        m_Format.width = asked ? format.width : m_Input.Value<int32_t>();
        m_Format.height = asked ? format.height : m_Input.Value<int32_t>();
        m_Format.bitsPerPixel =
            (choice & 0x40) == 0 ? (m_Format.pixelFormat == "Mono8" ? 8 : 24) : m_Input.Value<int32_t>();
        if ((choice & 0x20) != 0)
            error = "refused";
        return (choice & 0x20) == 0;
    }
    IndustrialFormatInfo GetFormat() override { return m_Format; }
    double GetMaxFrameRate() override { return Real(); }
    bool SetFrameRate(double) override { return Yes(); }
    bool GetExposureRange(double& minimum, double& maximum) override { return Range(minimum, maximum); }
    bool SetExposure(double) override { return Yes(); }
    double GetExposure() override { return Real(); }
    bool SetAutoExposure(bool) override { return Yes(); }
    bool GetGainRange(double& minimum, double& maximum) override { return Range(minimum, maximum); }
    bool SetGain(double) override { return Yes(); }
    double GetGain() override { return Real(); }
    bool SetAutoGain(bool) override { return Yes(); }
    // Stores the answer and returns it, so a refused start also leaves IsLive false if the stream
    // was live before.
    bool StartStream(int32_t) override { return m_Live = Yes(); }
    void StopStream() override { m_Live = false; }
    bool IsLive() const override { return m_Live; }
    // The library's clocks: host time in nanoseconds, as milliseconds.
    int64_t NowMs() const override { return Milliseconds(m_Input.Value<uint64_t>()); }
    // The frame list lives only for the visit, while the pixel bytes stay in m_Pixels until the
    // next visit.
    void VisitFrames(const std::function<void(const std::deque<HeldFrame>&)>& visit) override
    {
        std::deque<HeldFrame> frames;
        // Frees the bytes of the previous visit; a pixel pointer kept from it dangles from here
        // on.
        m_Pixels.clear();
        // Zero to three frames: a byte of 7 gives three, and a byte of 4 gives none, in which case
        // the visitor still runs on an empty list.
        for (int n = m_Input.Byte() % 4; n > 0; --n) {
            // A frame of any length up to 64 KiB, the length the library reports.
            const size_t length = m_Input.Value<uint16_t>();
            // One byte fills the whole frame. Appending to a deque leaves its earlier elements in
            // place, so the pointers already put in the list stay valid.
            m_Pixels.emplace_back(length, m_Input.Byte());
            HeldFrame frame;
            frame.pixels = m_Pixels.back().data();
            frame.size = length;
            // Time and number are read anew for each frame, so frames can repeat, run backwards or
            // lie after the current time.
            frame.startMs = Milliseconds(m_Input.Value<uint64_t>());
            frame.frameNumber = m_Input.Value<uint64_t>();
            frames.push_back(frame);
        }
        visit(frames);
    }

private:
    // Dividing before the cast keeps the result non-negative, as even the largest 64-bit count
    // fits once divided. Parts of a millisecond are dropped: 1999999 becomes 1.
    static int64_t Milliseconds(uint64_t nanoseconds) { return static_cast<int64_t>(nanoseconds / 1000000); }
    bool Yes() { return fuzz::Yes(m_Input); }
    double Real() { return m_Input.Value<double>(); }
    // The bounds are neither ordered nor checked, so the minimum may exceed the maximum, and both
    // are written even when the answer is no.
    bool Range(double& minimum, double& maximum)
    {
        minimum = Real();
        maximum = Real();
        return Yes();
    }

    // Shared with the library and the step loop, so each answer moves the position the next step
    // reads from. Being a reference, it can also be read in the const NowMs.
    fuzz::InputReader& m_Input;
    IndustrialFormatInfo m_Format;
    bool m_Live = false;
    std::deque<std::vector<uint8_t>> m_Pixels;
};

class FuzzedLibrary final : public IndustrialDeviceLibrary
{
public:
    explicit FuzzedLibrary(fuzz::InputReader& input) : m_Input(input) {}
    std::vector<IndustrialDeviceInfo> ListDevices() override
    {
        return {{"tis-1", "DMK 33UX174", "11"}, {"tis-2", "DFK 27AUJ003", "22"}};
    }
    // Whichever entry is asked for, a new device comes back, not live and with a default format.
    std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo&) override
    {
        return std::make_unique<FuzzedDevice>(m_Input);
    }

private:
    fuzz::InputReader& m_Input;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const std::span<const uint8_t> line = input.Bytes(input.Byte());
    // Declared after the input and before the camera, so the camera is destroyed first and the
    // reader its devices refer to last.
    auto library = std::make_shared<FuzzedLibrary>(input);
    std::unique_ptr<DMKCamera> camera;
    if ((input.Byte() & 1) == 0)
        camera = std::make_unique<DMK33UXCamera>(library);
    else
        camera = std::make_unique<DMK27AUCamera>(library);
    fuzz::ReadSettingsLine(*camera, line);
    // The results of opening and initializing are not looked at, so the steps below also run on a
    // camera whose device refused.
    camera->Open();
    camera->Initialize();
    // A small ring: its frames are of the camera's size.
    camera->AllocateRing(2);
    fuzz::CameraDriver driver(*camera, input);
    using fuzz::CameraStep;
    // At most 32 steps, fewer when the input runs out; a step may use up many bytes through the
    // device's answers.
    for (int steps = 0; steps < 32 && !input.Empty(); ++steps) {
        // Values 0 to 12 have their own case and 13 falls to the default: a byte of 27 gives 13.
        switch (input.Byte() % 14) {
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
            camera->GetMsToNextFrame();
            break;
        case 4:
            driver.Take(CameraStep::SetShutter);
            break;
        case 5:
            driver.Take(CameraStep::SetGain);
            break;
        case 6:
            camera->AdjustGain(input.Value<double>());
            break;
        case 7:
            driver.Take(CameraStep::ReadBack);
            break;
        case 8:
            camera->SetAutoShutter((input.Byte() & 1) != 0);
            break;
        case 9:
            camera->SetAutoGain((input.Byte() & 1) != 0);
            break;
        case 10:
            camera->SetMode(input.Byte() % 3);
            break;
        // Separate statements fix the order in which the numbers are read. Nothing bounds them, so
        // the region may be negative or larger than the image.
        case 11: {
            CameraRoi roi;
            roi.enabled = (input.Byte() & 1) != 0;
            roi.x = input.Value<int32_t>();
            roi.y = input.Value<int32_t>();
            roi.width = input.Value<int32_t>();
            roi.height = input.Value<int32_t>();
            camera->SetRoi(roi);
            break;
        }
        case 12:
            driver.Take(CameraStep::Initialize);
            break;
        default:
            camera->GetFormatText();
            camera->GetAspectRatio();
            camera->GetFrameRate();
            break;
        }
    }
    std::ostringstream out;
    camera->WriteSettings(out);
    camera->Close();
    return 0;
}

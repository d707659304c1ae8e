/*
 * Runs a video camera: finds its device, selects a motion JPEG mode, decodes frames into RGB
 * images and passes picture controls on. Open must succeed before Initialize, which takes size and
 * rate from the chosen mode and sizes the decode buffer. Capture then calls DecodeFrame, which
 * moves a frame from m_Source through m_Compressed and m_Decoded into the target image. The
 * controls go through the same m_Source; SetExposure and SetGainValue update the remembered values
 * only when the device accepts them. ReadSettings and WriteSettings keep focus, scale and rate on
 * one settings line.
 */
#include "cameras/uvc/uvc_camera.h"

#include "cameras/uvc/uvc_controls.h"
#include "images/image_rgb8.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

namespace orbisk {

// Size and rate are starting values here; Initialize replaces them with those of the mode it
// selects.
UvcCamera::UvcCamera(int32_t cameraType, const UvcModel& model, std::unique_ptr<VideoSource> source,
                     double shutter, double gain, double focus, double frameRate, int32_t imageWidth,
                     int32_t height)
    : Camera(cameraType, shutter, gain, focus, 0.468), m_Model(model), m_Source(std::move(source)),
      m_FrameRate(frameRate), m_ImageWidth(imageWidth), m_Height(height),
      m_FrameWidth(imageWidth == 1440 ? 1920 : imageWidth) // 1440 columns come from the middle of 1920
{
}

UvcCamera::~UvcCamera()
{
    // Grabbing has to end while the source, decoder and buffers exist: members of this class are
    // destroyed before the base destructor runs.
    StopGrabbing();
}

// ---------------------------------------------------------------- settings line

void UvcCamera::ReadSettings(std::istream& in, int32_t id, std::string& key)
{
    m_Id = id;
    SettingsNumbers numbers(in, m_SettingsFindings);
    // `key` holds the next word not yet handled. Each entry that matches takes its value and reads
    // the following key, so entries may be absent but must come in the order Focus,
    // PixPerUmPerZoom, Maxfps. A key that matches none of them is left for the caller.
    ReadKey(in, key);
    const auto word = [&] {
        std::string text;
        in >> text;
        return text;
    };
    if (m_Model.focusKey && key == "Focus") {
        numbers.Double(key, word(), m_Focus, 0, 100);
        ReadKey(in, key);
    }
    if (key == "PixPerUmPerZoom") {
        // The `||` keeps m_ScaleRead true once it is set, even when a later value is refused.
        m_ScaleRead = numbers.Double(key, word(), m_PixPerUmPerZoom) || m_ScaleRead;
        ReadKey(in, key);
    }
    if (key == "Maxfps") {
        const std::string text = word();
        // Parsed into a local, so that a number that is no acceptable frame rate leaves
        // m_FrameRate as it was.
        double rate = m_FrameRate;
        if (numbers.Double(key, text, rate)) {
            if (IsFrameRate(rate))
                m_FrameRate = rate;
            else
                numbers.Refuse("\"Maxfps " + text + "\": not a frame rate this program takes");
        }
        ReadKey(in, key);
    }
}

void UvcCamera::WriteSettings(std::ostream& out)
{
    // The keys go out in the order in which ReadSettings accepts them; scale and rate are written
    // as a pair, once m_ScaleRead is set.
    out << FormatInt(m_Id) << '\t' << m_Model.settingsWord;
    if (m_Model.focusKey)
        out << "\tFocus " << FormatGeneral(m_Focus);
    if (m_ScaleRead)
        out << "\tPixPerUmPerZoom " << FormatGeneral(m_PixPerUmPerZoom) << "\tMaxfps "
            << FormatGeneral(m_FrameRate);
    out << '\n';
}

// ---------------------------------------------------------------- stream

int32_t UvcCamera::FindMode(const std::vector<VideoMode>& modes, uint32_t width, uint32_t height,
                            uint32_t rateNumerator, uint32_t rateDenominator)
{
    // The loop runs to the end, so the last matching mode wins, and -1 means none matched. A zero
    // numerator accepts any rate; otherwise both parts must be equal, so 30/1 does not match 60/2.
    int32_t found = -1;
    for (size_t i = 0; i < modes.size(); ++i) {
        const VideoMode& mode = modes[i];
        if (mode.fourcc == "MJPG" && mode.width == width && mode.height == height &&
            (rateNumerator == 0 ||
             (mode.rateNumerator == rateNumerator && mode.rateDenominator == rateDenominator)))
            found = static_cast<int32_t>(i);
    }
    return found;
}

int32_t UvcCamera::Open()
{
    const std::vector<VideoDeviceNode> devices = m_Source->ListDevices();
    // Names keep the order of `devices`, so the index FindDevice returns for a name also selects
    // the device.
    std::vector<std::string> names;
    for (const VideoDeviceNode& device : devices)
        names.push_back(device.card);
    const int32_t index = FindDevice(names);
    if (index < 0 || static_cast<size_t>(index) >= devices.size()) {
        MessageLog::GetInstance()->Write("Error:  Camera Not Found\n    Check Connections\n");
        return -1;
    }
    m_Streaming = m_Source->Open(devices[static_cast<size_t>(index)]);
    if (!m_Streaming)
        return -1;
    // Listed into a local first, so that a list over the limit does not replace m_Modes.
    std::vector<VideoMode> modes = m_Source->ListModes();
    if (modes.size() > kMaxVideoModes) {
        MessageLog::GetInstance()->Printf("Error:  the camera lists more than %zu modes\n", kMaxVideoModes);
        return -1;
    }
    m_Modes = std::move(modes);
    return 1;
}

int32_t UvcCamera::Initialize()
{
    if (!m_Streaming)
        return -1;
    MessageLog* log = MessageLog::GetInstance();
    const int32_t chosen = ChooseMode();
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_Modes.size()) {
        log->Write("Error:  Camera Mode Not Found\n");
        return -1;
    }
    const VideoMode& mode = m_Modes[static_cast<size_t>(chosen)];
    // A 1920-wide frame gives its middle 1440 columns; other widths stay whole.
    m_FrameWidth = static_cast<int32_t>(mode.width);
    m_ImageWidth = mode.width == 1920 ? 1440 : m_FrameWidth;
    m_Height = static_cast<int32_t>(mode.height);
    // A zero denominator means no usable rate, and the present one stays. Otherwise 30/1 gives
    // 30.0, taken only if IsFrameRate agrees.
    if (mode.rateDenominator != 0) {
        const double rate = static_cast<double>(mode.rateNumerator) / mode.rateDenominator;
        if (IsFrameRate(rate))
            m_FrameRate = rate;
        else
            log->Printf("Camera: the mode's frame rate of %g is refused; %g kept\n", rate, m_FrameRate);
    }
    if (!m_Source->ApplyMode(mode)) {
        log->Write("Error:  Camera Mode Not Selected\n");
        return -1;
    }
    if (!m_Decoder.IsReady() || mode.fourcc != "MJPG") {
        log->Write("Error:  Setting Camera Decoders\n");
        return -1;
    }
    // Three bytes per pixel of the full frame, before the middle is cut out: 1920x1080 needs
    // 6,220,800 bytes.
    m_Decoded.assign(static_cast<size_t>(m_FrameWidth) * static_cast<size_t>(m_Height) * 3, 0);
    CreateImage(m_DefaultImage, 0);
    // DecodeFrame refuses to work until this is set, so it comes after the buffer has its size and
    // before the first frame is read.
    m_Decoding = true;
    DecodeFrame(*m_DefaultImage);
    log->Write(m_Model.initialisedMessage);
    ApplyPictureSettings();
    return 1;
}

std::unique_ptr<Image> UvcCamera::MakeImage() const
{
    auto image = std::make_unique<ImageRGB8>();
    image->m_BGR = true;
    SetUpFrame(*image, m_ImageWidth, m_Height, FILE_FORMAT_JPEG);
    return image;
}

int32_t UvcCamera::CreateImage(std::unique_ptr<Image>& slot, int32_t /*index*/)
{
    GetShutter();
    // The returned value is dropped; the call sends the gain report.
    GetGain();
    slot = MakeImage();
    return 1;
}

bool UvcCamera::DecodeFrame(Image& target)
{
    // The order matters: no frame is taken from the source unless the camera is both streaming and
    // ready to decode.
    if (!m_Streaming || !m_Decoding || !m_Source->ReadFrame(m_Compressed))
        return false;
    int32_t width = 0;
    int32_t height = 0;
    if (!m_Decoder.DecodeColour(m_Compressed.data(), m_Compressed.size(), true, m_Decoded.data(),
                                m_Decoded.size(), width, height) ||
        width != m_FrameWidth || height != m_Height)
        return false;
    // The target may have been made for another mode; the copies below rely on its type and size
    // matching the present one.
    if (target.m_PixelType != IMAGE_RGB8 || target.m_Width != static_cast<uint32_t>(m_ImageWidth) ||
        target.m_Height != static_cast<uint32_t>(m_Height) || target.GetBuffer() == nullptr)
        return false;
    // Columns to skip on the left: (1920 - 1440) / 2 = 240. Frames that are not cut give 0 and are
    // copied whole.
    const int32_t offset = (m_FrameWidth - m_ImageWidth) / 2;
    if (offset == 0) {
        // The smaller of the two sizes keeps the copy within both buffers.
        std::memcpy(target.GetBuffer(), m_Decoded.data(), std::min(target.ByteSize(), m_Decoded.size()));
        return true;
    }
    return target.CopyFromBuffer(m_Decoded.data(), offset, 0, m_FrameWidth, m_Height) >= 0;
}

int32_t UvcCamera::Capture(Image& target)
{
    // The clock restarts at the first frame of each measured batch. Failed tries later in the
    // batch add to its time and so lower the rate.
    if (m_FrameCounter == 0)
        m_MeasuringStart = ClockNowMs();
    if (!DecodeFrame(target)) {
        // A stale image must not be stamped as new: the failure goes to the grab.
        if (++m_FailuresInARow == kFailuresReported)
            MessageLog::GetInstance()->Printf(
                "Camera Capture Error: no frame from the %s in %d tries; check its "
                "connection\n",
                m_Model.typeName, kFailuresReported);
        return -1;
    }
    m_FailuresInARow = 0;
    // Only decoded frames count towards the batch.
    if (++m_FrameCounter >= kMeasuredFrames) {
        const int64_t elapsed = ClockNowMs() - m_MeasuringStart;
        // Rounded to one decimal: 14.86 becomes floor(148.6 + 0.5) / 10 = 14.9. If no time has
        // passed the rate is 0 instead of a division by zero.
        m_MeasuredRate = elapsed > 0 ? std::floor(kMeasuredFrames * 1000.0 / elapsed * 10 + 0.5) / 10 : 0.0;
        m_FrameCounter = 0;
        Report(kUiCameraFrameRate, FormatC("%.1f fps", m_MeasuredRate));
    }
    return 1;
}

int32_t UvcCamera::GetBufferedImage(int64_t timeMs, std::shared_ptr<const Image>& frame, int64_t& stampMs)
{
    if (!m_Streaming)
        return kNotStreaming;
    return Camera::GetBufferedImage(timeMs, frame, stampMs);
}

// ---------------------------------------------------------------- controls

void UvcCamera::SetExposure(int32_t code)
{
    // The range is needed to clamp the code; without an exposure control nothing is changed.
    ControlRange units;
    if (!m_Source->GetControlRange(VideoControl::Exposure, units))
        return;
    const int32_t c = ClampExposureCode(code, units);
    // A value is taken in manual mode; the web camera then goes back to choosing its own.
    m_Source->SetControl(VideoControl::ExposureMode, 1);
    const bool accepted = m_Source->SetControl(VideoControl::Exposure, ExposureCodeToUnits(c));
    if (!m_Model.manualExposure)
        m_Source->SetControl(VideoControl::ExposureMode, 3);
    if (accepted) {
        // Stored only on acceptance, and after clamping, so code and shutter match the value the
        // device took and not the one asked for.
        m_ExposureCode = c;
        m_Shutter = ExposureCodeToShutter(c);
    }
}

int32_t UvcCamera::SetShutter(double milliseconds)
{
    // NaN has no place in any ordering, so it is turned away before a code is chosen for it.
    if (std::isnan(milliseconds))
        return -1;
    SetExposure(ShutterToExposureCode(milliseconds, m_Model.see3camExposure));
    return 1;
}

void UvcCamera::SetFocusPosition(uint32_t focus)
{
    ControlRange range;
    if (!m_Source->GetControlRange(VideoControl::Focus, range))
        return;
    // Automatic focus goes off first, as it could otherwise move the lens away from the position
    // set next.
    m_Source->SetControl(VideoControl::AutoFocus, 0);
    m_Source->SetControl(VideoControl::Focus, FocusToDevice(focus, range));
}

int32_t UvcCamera::SetFocus(int32_t focus)
{
    // Taken as unsigned: a negative focus is beyond 100 too.
    const uint32_t f = std::min<uint32_t>(static_cast<uint32_t>(focus), 100);
    // For example, -1 converts to 4294967295 and is cut to 100.
    m_Focus = f;
    SetFocusPosition(f);
    Report(kUiCameraFocus, FormatC("%u", f));
    return 1;
}

void UvcCamera::SetGainValue(int32_t gain)
{
    // Automatic gain is switched off before the value is set, so that it does not override it.
    m_Source->SetControl(VideoControl::AutoGain, 0);
    if (m_Source->SetControl(VideoControl::Gain, gain))
        m_Gain = gain;
    Report(kUiCameraGain, FormatC("%d", gain));
}

int32_t UvcCamera::SetGain(int32_t gain)
{
    SetGainValue(gain);
    return 1;
}

double UvcCamera::GetGain()
{
    // The report shows the nearest whole number, 12.5 as 13, while the caller gets the unrounded
    // gain.
    Report(kUiCameraGain, FormatC("%.0f", std::floor(m_Gain + 0.5)));
    return m_Gain;
}

void UvcCamera::SetWhiteBalance(int32_t kelvin)
{
    // The automatic mode has to be off for a fixed colour temperature to hold.
    m_Source->SetControl(VideoControl::AutoWhiteBalance, 0);
    SetPicture(VideoControl::WhiteBalance, kelvin);
}

void UvcCamera::SetPicture(VideoControl control, int32_t value)
{
    m_Source->SetControl(control, value);
}

// ---------------------------------------------------------------- plain values

double UvcCamera::GetAspectRatio()
{
    // The cast avoids integer division: 1440 by 1080 gives 1.33, not 1. A height of zero gives
    // 1.0.
    return m_Height > 0 ? static_cast<double>(m_ImageWidth) / m_Height : 1.0;
}

std::string UvcCamera::GetFormatText()
{
    return FormatC("%dx%d 24 bit color", m_ImageWidth, m_Height);
}

std::string UvcCamera::GetHintText(int32_t code)
{
    switch (code) {
    case 1:
        return "Shutter can be .1,.2,.5,1,2,4,8,15,30 mS ";
    case 2:
        return "Recommended Maximum Shutter = 15 mS ";
    case 3:
        return "Gain (1-100) ";
    default:
        // An unknown code gives an empty text, not an error.
        return {};
    }
}

} // namespace orbisk

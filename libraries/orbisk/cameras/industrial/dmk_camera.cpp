/*
 * Drives an industrial camera through an IndustrialDevice taken from a shared library object.
 * Settings are parsed first; Open looks for a fitting device, and Initialize opens one if needed,
 * applies format, rate, gain and shutter, and starts the stream. Frames are then copied out of the
 * device's held queue, either the newest one or the one that covers a given time. m_Lock guards
 * the device and the settings once the camera runs, and methods ending in Locked expect it to be
 * held. A change of mode or region restarts a running stream, because the frame size changes with
 * it.
 */
#include "cameras/industrial/dmk_camera.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"
#include "images/numeric_helpers.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

namespace orbisk {

namespace {

// Gives an empty string at the end of the input, which the callers treat like any other word.
std::string ReadToken(std::istream& in)
{
    std::string token;
    in >> token;
    return token;
}

// A device's range of a value, as far as it can be used: finite ends in order.
bool IsRange(double minimum, double maximum)
{
    // A range with equal ends passes, so code that divides by its width needs a test of its own,
    // as in ReadGainLocked.
    return std::isfinite(minimum) && std::isfinite(maximum) && minimum <= maximum;
}

} // namespace

DMKCamera::DMKCamera(int32_t cameraType, const DMKModel& model,
                     std::shared_ptr<IndustrialDeviceLibrary> library)
    : Camera(cameraType, 10.0, 10.0, 0.0, 0.305), m_Model(model), m_Library(std::move(library))
{
}

DMKCamera::~DMKCamera()
{
    // Grabbing must end while this object is still whole: in the base destructor the overrides it
    // uses, such as Capture, would already be gone.
    StopGrabbing();
    Close();
}

int32_t DMKCamera::DeviceKind(const std::string& uniqueName)
{
    // Any name without "27AU" counts as CAMERA_DMK33UX, whatever the device is.
    return uniqueName.find("27AU") != std::string::npos ? CAMERA_DMK27AU : CAMERA_DMK33UX;
}

// ---------------------------------------------------------------- modes

uint8_t DMKCamera::ParseResolution(const std::string& text) const
{
    for (uint8_t mode = 0; mode < 2; ++mode) {
        if (text == m_Model.modes[mode].text)
            return mode;
    }
    // kNoDevice doubles as the mark for an unknown mode. GetResolutionText turns it into
    // "undefined", and GetModeFormat falls back to the first mode.
    return kNoDevice;
}

std::string DMKCamera::GetResolutionText(uint8_t mode) const
{
    return mode < 2 ? m_Model.modes[mode].text : "undefined";
}

IndustrialFormat DMKCamera::GetModeFormat(uint8_t mode) const
{
    const DMKModel::Mode& m = m_Model.modes[mode == 1 ? 1 : 0];
    // Offsets of -1 ask the device to centre the picture, as AravisDevice::SetFormat does for
    // negative values.
    return {m_Model.pixelFormats, m.size, m.size, m.binning, -1, -1};
}

IndustrialFormat DMKCamera::GetRoiFormat(int32_t width, int32_t height) const
{
    return {m_Model.pixelFormats, width, height, 1, -1, -1};
}

// ---------------------------------------------------------------- settings line

void DMKCamera::ReadSettings(std::istream& in, int32_t id, std::string& key)
{
    m_Id = id;
    // The line has a fixed order: connection, shutter and gain without keys, then optional keyed
    // values, each looked for once in the order below. On return `key` holds the first word that
    // was not used here, for the caller to go on with.
    SettingsNumbers numbers(in, m_SettingsFindings);
    m_FireWire = UpperAscii(ReadToken(in)) == "FIREWIRE";
    const std::string shutter = ReadToken(in);
    m_AutoShutter = UpperAscii(shutter) == "AUTO";
    // A shutter the frames' record can carry, in ms.
    if (!m_AutoShutter)
        numbers.Double("Shutter", shutter, m_Shutter, 0, std::numeric_limits<int32_t>::max());
    const std::string gain = ReadToken(in);
    m_AutoGain = UpperAscii(gain) == "AUTO";
    if (!m_AutoGain)
        numbers.Double("Gain", gain, m_Gain, 0, 100);
    ReadKey(in, key);
    if (key == "CameraIndex") {
        int32_t index = kNoDevice;
        // kNoDevice is within the limits because WriteSettings writes it when no device has been
        // chosen; it leaves the choice to SelectDevice.
        numbers.Int(key, ReadToken(in), index, 0, kNoDevice);
        m_DeviceIndex = static_cast<uint8_t>(index);
        ReadKey(in, key);
    }
    if (key == "PixPerUmPerZoom") {
        numbers.Double(key, ReadToken(in), m_PixPerUmPerZoom);
        ReadKey(in, key);
    }
    if (key == "Maxfps") {
        const std::string word = ReadToken(in);
        double rate = 0;
        // 0 or less bounds nothing.
        if (numbers.Double(key, word, rate)) {
            if (rate > 0 && !IsFrameRate(rate)) {
                numbers.Refuse("\"Maxfps " + word + "\": not a frame rate this program takes");
            } else {
                m_FrameRate = rate;
                // Remembers that the rate is a wish from the settings, so ApplyFormatLocked treats
                // it as an upper bound.
                m_FrameRateGiven = rate > 0;
            }
        }
        ReadKey(in, key);
    }
    std::string resolution;
    if (key == "Resolution") {
        resolution = ReadToken(in);
        ReadKey(in, key);
    }
    m_ResolutionMode = ParseResolution(resolution);
    if (key == "ROI") {
        CameraRoi roi;
        roi.enabled = true;
        std::string text = key;
        bool whole = true;
        for (int32_t* value : {&roi.x, &roi.y, &roi.width, &roi.height}) {
            const std::string word = ReadToken(in);
            text += " " + word;
            // The call stands before `&& whole` so that all four words are read even after a bad
            // one; otherwise the rest of the region would be taken for the next key.
            whole = numbers.Int(key, word, *value) && whole;
        }
        // A region is taken over whole or not at all: one bad number or a misfit leaves m_Roi as
        // it was.
        if (const std::string problem = RoiProblem(roi); whole && !problem.empty())
            numbers.Refuse("\"" + text + "\": " + problem);
        else if (whole)
            m_Roi = roi;
        ReadKey(in, key);
    }
}

std::string DMKCamera::RoiProblem(const CameraRoi& roi) const
{
    // The region lies on the sensor of the full mode; the offset may reach
    // back to the partial-scan origin.
    const int32_t sensor = m_Model.modes[0].size;
    // The lower limits also keep the offsets that ApplyFormatLocked computes from going below 0,
    // which a device would read as a wish for centring. An empty text means that the region is
    // accepted.
    if (roi.width >= 1 && roi.width <= sensor && roi.height >= 1 && roi.height <= sensor &&
        roi.x >= -kRoiOriginOffset && roi.x <= sensor && roi.y >= 0 && roi.y <= sensor)
        return {};
    return FormatC("the region %d %d %d %d does not fit the %dx%d sensor", roi.x, roi.y, roi.width,
                   roi.height, sensor, sensor);
}

void DMKCamera::WriteSettings(std::ostream& out)
{
    std::lock_guard lock(m_Lock);
    // Must keep the order of words and keys that ReadSettings expects, since that method looks for
    // each key just once. The id and the type name in front are not read there.
    out << FormatInt(m_Id) << '\t' << GetTypeName() << '\t' << (m_FireWire ? "Firewire" : "USB") << '\t'
        << (m_AutoShutter ? "Auto" : FormatGeneral(m_Shutter)) << '\t'
        << (m_AutoGain ? "Auto" : FormatGeneral(m_Gain)) << "\tCameraIndex " << FormatInt(m_DeviceIndex)
        << "\tPixPerUmPerZoom\t" << FormatGeneral(m_PixPerUmPerZoom) << "\tMaxfps\t"
        << FormatGeneral(m_FrameRate) << "\tResolution " << GetResolutionText(m_ResolutionMode);
    if (m_Roi.enabled)
        out << " ROI " << m_Roi.x << ' ' << m_Roi.y << ' ' << m_Roi.width << ' ' << m_Roi.height;
    out << '\n';
}

// ---------------------------------------------------------------- device

int32_t DMKCamera::SelectDevice()
{
    // With an index already known nothing is opened here; the 2 merely tells Open that there is a
    // choice, and Initialize opens the device. Otherwise the result is -1 for an empty list, the
    // index of the device opened, or kNoDevice when none fits.
    if (m_DeviceIndex != kNoDevice)
        return 2;
    const std::vector<IndustrialDeviceInfo> devices = m_Library->ListDevices();
    if (devices.empty())
        return -1;
    // Stopping below kNoDevice keeps a real index from being mistaken for the mark and lets it fit
    // into the uint8_t.
    for (size_t i = 0; i < devices.size() && i < kNoDevice; ++i) {
        if (DeviceKind(devices[i].UniqueName()) != m_CameraType)
            continue;
        m_Device = m_Library->Open(devices[i]);
        // A device that does not open is passed over for the next of the same kind.
        if (!m_Device)
            continue;
        m_DeviceIndex = static_cast<uint8_t>(i);
        // A serial text that does not start with a number gives 0.
        m_SerialNumber = std::atoll(devices[i].serial.c_str());
        return static_cast<int32_t>(i);
    }
    return kNoDevice;
}

int32_t DMKCamera::Open()
{
    std::lock_guard lock(m_Lock);
    // Lets go of a device from an earlier Open before looking for one again.
    m_Device.reset();
    const int32_t selected = SelectDevice();
    return selected >= 0 && selected != kNoDevice ? 1 : -1;
}

int32_t DMKCamera::Initialize()
{
    std::lock_guard lock(m_Lock);
    m_Streaming = false;
    if (!m_Device) {
        const std::vector<IndustrialDeviceInfo> devices = m_Library->ListDevices();
        if (devices.empty()) {
            ShowError("No Camera Detected\nCheck Connections...");
            return -1;
        }
        // The index is tested before it is used, so a shorter list than last time ends in the
        // message and not in a read past the end.
        if (m_DeviceIndex >= devices.size() || !(m_Device = m_Library->Open(devices[m_DeviceIndex]))) {
            ShowError("Specified Camera Not Detected\nCheck Connections...");
            return -1;
        }
        m_SerialNumber = std::atoll(devices[m_DeviceIndex].serial.c_str());
    }
    // The device may still be streaming from an earlier Initialize, and StartLocked is about to
    // change its format.
    m_Device->StopStream();
    return StartLocked();
}

int32_t DMKCamera::StartLocked()
{
    // The format comes first because it sets the frame size and m_FrameRate, which the steps below
    // rely on. Format, rate and stream must succeed; trouble with gain or shutter does not keep
    // the camera from starting.
    if (!ApplyFormatLocked())
        return -1;
    if (m_FrameRate <= 0) {
        ShowError("No FrameRates Detected\n");
        return -1;
    }
    if (!m_Device->SetFrameRate(m_FrameRate)) {
        ShowError("Error Setting Frame Rate\n");
        return -1;
    }
    if (m_AutoGain)
        m_Device->SetAutoGain(true);
    else
        SetGainPercentLocked(m_Gain);
    if (m_AutoShutter)
        m_Device->SetAutoExposure(true);
    else
        SetShutterLocked(m_Shutter);
    if (!StartStreamLocked()) {
        MessageLog::GetInstance()->Write("ERROR: DMKCamera startLive Failed\n");
        return -1;
    }
    m_Streaming = true;
    return 1;
}

bool DMKCamera::ApplyFormatLocked()
{
    IndustrialFormat format = GetModeFormat(m_ResolutionMode);
    if (m_Roi.enabled) {
        // An enabled region takes the place of the resolution mode altogether, with a binning of
        // 1.
        format = GetRoiFormat(m_Roi.width, m_Roi.height);
        // The region's x is counted in from the sensor's partial-scan origin.
        format.x = m_Roi.x + kRoiOriginOffset;
        format.y = m_Roi.y;
    }
    std::string error;
    if (!m_Device->SetFormat(format, error)) {
        MessageLog::GetInstance()->Printf("ERROR: DMKCamera format: %s\n", error.c_str());
        return false;
    }
    const IndustrialFormatInfo info = m_Device->GetFormat();
    // MakeImage knows one image type for 8 bits and one for 24, and CopyFrame moves bytes without
    // converting them, so other depths have to stop here.
    if (info.bitsPerPixel != 8 && info.bitsPerPixel != 24) {
        MessageLog::GetInstance()->Printf("ERROR: DMKCamera format: %d bits per pixel\n", info.bitsPerPixel);
        return false;
    }
    // Every frame of the ring is allocated at this size: nothing beyond what was asked.
    if (info.width < 1 || info.width > format.width || info.height < 1 || info.height > format.height) {
        MessageLog::GetInstance()->Printf("ERROR: DMKCamera format: %dx%d pixels delivered for %dx%d asked\n",
                                          info.width, info.height, format.width, format.height);
        return false;
    }
    // FrameBytes, MakeImage and CopyFrame work from these fields, so they take what the device
    // delivers and not what was asked.
    m_Width = info.width;
    m_Height = info.height;
    m_BitsPerPixel = info.bitsPerPixel;
    m_BytesPerPixel = info.bitsPerPixel / 8;
    m_BlueFirst = info.pixelFormat == "BGR8";
    m_CaptureImage = MakeImage();
    double highest = m_Device->GetMaxFrameRate();
    if (highest != 0 && !IsFrameRate(highest)) {
        MessageLog::GetInstance()->Printf("ERROR: DMKCamera format: a frame rate of %g is refused\n",
                                          highest);
        highest = 0; // none offered
    }
    // At a camera maximum of 30, "Maxfps 15" gives 15, while "Maxfps 60" or no wish gives 30. A
    // maximum of 0 stays 0 and makes StartLocked give up.
    m_FrameRate = m_FrameRateGiven && highest > 0 ? std::min(highest, m_FrameRate) : highest;
    return true;
}

bool DMKCamera::StartStreamLocked()
{
    const int64_t asked = ClockNowMs();
    if (!m_Device->StartStream(kBufferCount))
        return false;
    // Frame start times are on the device's frame clock; the stamps handed out
    // are on the camera's clock.
    const int64_t now = ClockNowMs();
    // If the camera's clock shows 5000 while the device shows 900000, the base is -895000, and a
    // frame started at 900040 is stamped 5040. GetBufferedImage subtracts the base to go the other
    // way.
    m_ClockBase = now - m_Device->NowMs();
    MessageLog::GetInstance()->Printf("DMKCamera startLive (%d)\n", static_cast<int>(now - asked));
    return true;
}

int32_t DMKCamera::Close()
{
    std::lock_guard lock(m_Lock);
    if (m_Device)
        m_Device->StopStream();
    m_Device.reset();
    m_Streaming = false;
    return 1;
}

void DMKCamera::Restart()
{
    const bool grabbing = IsGrabbing();
    // Done before m_Lock is taken, since a grab under way may need that lock to finish.
    StopGrabbing();
    {
        std::lock_guard lock(m_Lock);
        // Without a running stream the changed settings simply wait for the next Initialize.
        if (!m_Device || !m_Streaming)
            return;
        m_Streaming = false;
        m_Device->StopStream();
        if (StartLocked() < 1)
            return;
    }
    // The ring's images have the old size, which CopyFrame would refuse, so they must go before
    // grabbing starts again.
    FreeRing();
    if (grabbing)
        StartGrabbing();
}

void DMKCamera::SetMode(uint8_t mode)
{
    {
        std::lock_guard lock(m_Lock);
        if (mode == m_ResolutionMode)
            return;
        m_ResolutionMode = mode;
    }
    // Called after the block has released the lock, so that Restart can stop the grabbing with it
    // free. While a region is enabled the new mode does not show, as the region goes first.
    Restart();
}

bool DMKCamera::GetRoi(CameraRoi& roi) const
{
    std::lock_guard lock(m_Lock);
    roi = m_Roi;
    return true;
}

bool DMKCamera::SetRoi(const CameraRoi& roi)
{
    // A disabled region is not checked, so switching it off works whatever numbers it holds.
    if (const std::string problem = roi.enabled ? RoiProblem(roi) : std::string(); !problem.empty()) {
        MessageLog::GetInstance()->Write(GetTypeName() + ": " + problem + " and is refused\n");
        return false;
    }
    {
        std::lock_guard lock(m_Lock);
        // The same region again counts as success and spares the running stream a restart.
        if (roi == m_Roi)
            return true;
        m_Roi = roi;
    }
    Restart();
    return true;
}

// ---------------------------------------------------------------- frames

std::unique_ptr<Image> DMKCamera::MakeImage() const
{
    std::unique_ptr<Image> image;
    if (m_BitsPerPixel <= 8) {
        image = std::make_unique<ImageMono8>();
    } else {
        auto colour = std::make_unique<ImageRGB8>();
        // Tells readers of the image the byte order, because the pixels are copied as the device
        // delivers them.
        colour->m_BGR = m_BlueFirst;
        image = std::move(colour);
    }
    // Lossless and with the acquisition text; without a format the test's images would not be saved.
    SetUpFrame(*image, m_Width, m_Height, FILE_FORMAT_TIFF);
    return image;
}

int32_t DMKCamera::CreateImage(std::unique_ptr<Image>& slot, int32_t /*index*/)
{
    // The record carries what the device reports now.
    GetShutter();
    GetGain();
    // Taken after the readings, because GetGain locks m_Lock itself.
    std::lock_guard lock(m_Lock);
    slot = MakeImage();
    return 1;
}

size_t DMKCamera::FrameBytes() const
{
    // Widened before multiplying, so that the product is not computed in 32 bits; 1920 x 1080 at 3
    // bytes makes 6220800.
    return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) *
           static_cast<size_t>(m_BytesPerPixel);
}

bool DMKCamera::CopyFrame(const HeldFrame& frame, Image& target) const
{
    const size_t bytes = FrameBytes();
    // A frame may be longer than needed, its tail being ignored, but the target must match
    // exactly. On a mismatch nothing is copied.
    if (frame.pixels == nullptr || frame.size < bytes || target.ByteSize() != bytes ||
        target.GetBuffer() == nullptr)
        return false;
    std::memcpy(target.GetBuffer(), frame.pixels, bytes);
    return true;
}

int32_t DMKCamera::Capture(Image& target)
{
    std::lock_guard lock(m_Lock);
    // Not streaming there is no new frame: a success here would stamp an old one as new.
    if (!m_Device || !m_Device->IsLive())
        return -1;
    bool any = false;
    bool copied = false;
    // The copy is made inside the visit because the device may reuse the buffer afterwards. The
    // newest frame is the last one; two calls within one frame period can copy the same frame.
    m_Device->VisitFrames([&](const std::deque<HeldFrame>& frames) {
        any = !frames.empty();
        copied = any && CopyFrame(frames.back(), target);
    });
    if (!any) {
        MessageLog::GetInstance()->Write("Error capturing image.\n");
        return -1;
    }
    // A frame that was there but did not fit its target fails without the message above.
    return copied ? 1 : -1;
}

int32_t DMKCamera::GetBufferedImage(int64_t timeMs, std::shared_ptr<const Image>& frame, int64_t& stampMs)
{
    std::lock_guard lock(m_Lock);
    if (!m_Streaming || !m_Device || !m_Device->IsLive() || !(m_FrameRate > 0))
        return kNotStreaming;
    // A frame stays where a reader may still hold it; a new one is made then.
    if (!m_CaptureImage || m_CaptureImage.use_count() > 1)
        m_CaptureImage = MakeImage();
    // The rate lies within the device's checked range (or a lower "Maxfps"
    // above 0), so the period is a number of milliseconds an int64 holds.
    const int64_t periodMs = CheckedInteger<int64_t>(1000.0 / m_FrameRate).value_or(0);
    // Half a period is added so that the frame with the nearest start is found. At 25 frames per
    // second with a base of 0, time 1015 becomes 1035 and falls to the frame from 1000 to 1040;
    // time 1021 becomes 1041 and falls to the next.
    const int64_t target = timeMs - m_ClockBase + periodMs / 2;
    int32_t result = kNotYetCaptured;
    m_Device->VisitFrames([&](const std::deque<HeldFrame>& frames) {
        // Each frame covers the time from its start to the next frame's start;
        // the newest one a frame period.
        for (size_t i = 0; i < frames.size(); ++i) {
            const int64_t start = frames[i].startMs;
            const int64_t end = i + 1 < frames.size() ? frames[i + 1].startMs : start + periodMs;
            if (start <= target && target < end) {
                if (!CopyFrame(frames[i], *m_CaptureImage)) {
                    result = kOverwritten;
                    return;
                }
                // The device's frame number travels in m_FullHeight, cut to its lower 32 bits.
                m_CaptureImage->m_Info.m_FullHeight = static_cast<uint32_t>(frames[i].frameNumber);
                // The caller gets the frame's own start on the camera's clock, not the time it
                // asked for.
                stampMs = m_ClockBase + start;
                result = kFound;
                return;
            }
        }
        // Before the oldest held frame the wanted one is gone for good; past the newest, or with
        // no frames yet, the caller can ask again later.
        result = !frames.empty() && target < frames.front().startMs ? kOverwritten : kNotYetCaptured;
    });
    if (result == kFound) {
        // From here the caller shares the image, which is why the next call looks at use_count
        // before writing into it.
        frame = m_CaptureImage;
    } else if (result == kOverwritten) {
        if (!m_OverloadLogged)
            MessageLog::GetInstance()->Write("Image buffer overloaded\n\tsome images have not been saved.\n");
        m_OverloadLogged = true;
        // Each lost frame is counted, while the message is held back once m_OverloadLogged is set.
        ++m_OverloadCount;
    }
    return result;
}

int32_t DMKCamera::GetMsToNextFrame()
{
    std::lock_guard lock(m_Lock);
    if (!m_Device || !m_Device->IsLive() || !(m_FrameRate > 0))
        return 0;
    const double period = 1000.0 / m_FrameRate;
    bool any = false;
    int64_t start = 0;
    m_Device->VisitFrames([&](const std::deque<HeldFrame>& frames) {
        any = !frames.empty();
        if (any)
            start = frames.back().startMs;
    });
    if (!any)
        return 0;
    // Whole periods are taken out at once: the newest frame may lie any time back.
    double r =
        std::fmod(std::trunc(period - static_cast<double>(ClockNowMs() - m_ClockBase - start)), period);
    // With a period of 40 ms and the newest frame 95 ms old, 40 - 95 is -55, fmod leaves -15, and
    // adding 40 gives 25: the next start is due 120 ms after that frame.
    if (r < 0)
        r = std::trunc(r + period);
    return CheckedInteger<int32_t>(r).value_or(0);
}

// ---------------------------------------------------------------- exposure and gain

double DMKCamera::ReadShutterLocked()
{
    // With a manual shutter the value last set is returned without asking the device. An unusable
    // automatic reading is logged and the former value kept.
    if (m_AutoShutter && m_Device) {
        const double exposure = m_Device->GetExposure();
        if (IsRecordable(exposure))
            m_Shutter = exposure;
        else
            MessageLog::GetInstance()->Write("Error getting camera shutter\n");
    }
    return m_Shutter;
}

double DMKCamera::ReadShutter()
{
    std::lock_guard lock(m_Lock);
    return ReadShutterLocked();
}

bool DMKCamera::SetShutterLocked(double milliseconds)
{
    if (!m_Device) {
        // Kept for the next Initialize.
        if (!IsRecordable(milliseconds))
            return false;
        m_Shutter = milliseconds;
        return true;
    }
    // Automatic exposure goes off first, or the camera could replace the value set below.
    m_Device->SetAutoExposure(false);
    m_AutoShutter = false;
    double minimum = 0;
    double maximum = 0;
    double wanted = milliseconds;
    if (m_Device->GetExposureRange(minimum, maximum)) {
        if (!IsRange(minimum, maximum) || !IsRecordable(minimum) || !IsRecordable(maximum)) {
            MessageLog::GetInstance()->Printf(
                "Error setting camera shutter: the camera's range %g to %g ms\n", minimum, maximum);
            return false;
        }
        // In a range of 0.1 to 1000 ms a wish for 5000 becomes 1000. A camera that reports no
        // range gets the wish unchanged.
        wanted = std::clamp(milliseconds, minimum, maximum);
    }
    if (!IsRecordable(wanted))
        return false;
    if (!m_Device->SetExposure(wanted)) {
        MessageLog::GetInstance()->Write("Error setting camera shutter\n");
        return false;
    }
    // Stored after the device has accepted it, so a refusal leaves the former value.
    m_Shutter = wanted;
    return true;
}

int32_t DMKCamera::SetShutter(double milliseconds)
{
    double shutter = 0;
    {
        std::lock_guard lock(m_Lock);
        if (!SetShutterLocked(milliseconds)) {
            MessageLog::GetInstance()->Printf("%s: a shutter of %g ms is refused\n", GetTypeName().c_str(),
                                              milliseconds);
            return -1;
        }
        shutter = m_Shutter;
    }
    // Reported with the lock free, so that a receiver may call the camera. The value shown is the
    // one in force after limiting, not the one asked.
    Report(kUiCameraShutter, FormatC("%.1f", shutter));
    return 1;
}

double DMKCamera::ReadGainLocked()
{
    double minimum = 0;
    double maximum = 0;
    if (m_AutoGain && m_Device && m_Device->GetGainRange(minimum, maximum) && IsRange(minimum, maximum) &&
        maximum > minimum) {
        // Turns the device's own gain units into a rounded percentage: in a range of 0 to 48, a
        // gain of 12.3 is 25.6 and becomes 26. A NAN reading fails the test below and leaves
        // m_Gain alone.
        const double percent = std::floor((m_Device->GetGain() - minimum) * 100 / (maximum - minimum) + 0.5);
        if (percent >= 0 && percent <= 100)
            m_Gain = percent;
        else
            MessageLog::GetInstance()->Write("Error getting camera gain\n");
    }
    return m_Gain;
}

double DMKCamera::GetGain()
{
    double gain = 0;
    {
        std::lock_guard lock(m_Lock);
        gain = ReadGainLocked();
    }
    if (m_UiCallback != nullptr)
        Report(kUiCameraGain, FormatC("%.1f", gain));
    return gain;
}

void DMKCamera::SetGainPercentLocked(double percent)
{
    // A NAN or infinite wish becomes 0, and the rest is held to 0 to 100. Without a device the
    // value waits for StartLocked.
    m_Gain = std::clamp(std::isfinite(percent) ? percent : 0.0, 0.0, 100.0);
    if (!m_Device)
        return;
    m_Device->SetAutoGain(false);
    m_AutoGain = false;
    double minimum = 0;
    double maximum = 0;
    if (!m_Device->GetGainRange(minimum, maximum))
        return;
    if (IsRange(minimum, maximum))
        m_Device->SetGain(minimum + (maximum - minimum) * m_Gain / 100);
    else
        MessageLog::GetInstance()->Printf("Error setting camera gain: the camera's range %g to %g\n", minimum,
                                          maximum);
}

int32_t DMKCamera::SetGainPercent(double percent)
{
    double gain = 0;
    {
        std::lock_guard lock(m_Lock);
        SetGainPercentLocked(percent);
        gain = m_Gain;
    }
    Report(kUiCameraGain, FormatC("%.1f", gain));
    return 1;
}

int32_t DMKCamera::SetGain(int32_t gain)
{
    return SetGainPercent(std::max(gain, 0));
}

void DMKCamera::AdjustGain(double delta)
{
    double gain = 0;
    {
        std::lock_guard lock(m_Lock);
        gain = m_Gain;
    }
    SetGainPercent(gain + delta);
}

void DMKCamera::SetAutoShutter(bool on)
{
    std::lock_guard lock(m_Lock);
    m_AutoShutter = on;
    if (m_Device && !m_Device->SetAutoExposure(on) && on)
        MessageLog::GetInstance()->Write("DMKCamera: the camera has no automatic exposure\n");
}

void DMKCamera::SetAutoGain(bool on)
{
    std::lock_guard lock(m_Lock);
    m_AutoGain = on;
    if (m_Device && !m_Device->SetAutoGain(on) && on)
        MessageLog::GetInstance()->Write("DMKCamera: the camera has no automatic gain\n");
}

// ---------------------------------------------------------------- plain values

double DMKCamera::GetAspectRatio()
{
    std::lock_guard lock(m_Lock);
    return m_Height > 0 ? static_cast<double>(m_Width) / m_Height : 1.0;
}

std::string DMKCamera::GetFormatText()
{
    std::lock_guard lock(m_Lock);
    return FormatC("%dx%d 24 bit color", m_Width, m_Height);
}

double DMKCamera::GetFrameRate()
{
    std::lock_guard lock(m_Lock);
    return m_FrameRate;
}

int32_t DMKCamera::GetWidth()
{
    std::lock_guard lock(m_Lock);
    return m_Width;
}

int32_t DMKCamera::GetHeight()
{
    std::lock_guard lock(m_Lock);
    return m_Height;
}

std::string DMKCamera::GetHintText(int32_t code)
{
    if (code == 2)
        return "Recommended Maximum Shutter = 10 mS ";
    if (code == 3)
        return "Gain (0-100) ";
    return {};
}

} // namespace orbisk

// GenICam cameras through Aravis: the module genicam_module.cpp loads when a
// camera is first looked for. Aravis brings GLib, whose headers must not meet
// Qt's: nothing of it leaves this file.
#include "cameras/industrial/genicam_module.h"

#include <arv.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace orbisk {

namespace {

// Where the program wants the library's errors: set by the entry, before any use.
std::atomic<GenicamLog> g_Log = nullptr;

// Aravis' device list and interface switches are process-wide and unguarded.
std::mutex& SystemMutex()
{
    // Built on first use, so it exists no matter when the first caller comes; ListDevices, Open
    // and EnableFakeCamera hold it.
    static std::mutex mutex;
    return mutex;
}

// Takes an Aravis error: false when there was one, its text logged under `what`.
bool Succeeded(GError*& error, const char* what)
{
    if (error == nullptr)
        return true;
    // The function in g_Log is called without a test, so orbisk_genicam must have been given a
    // real one.
    g_Log.load()(std::string("GenICam ") + what + ": " + error->message + "\n");
    // Also sets the caller's pointer back to null, which GLib demands before the same variable
    // goes into another call.
    g_clear_error(&error);
    return false;
}

// Frames arrive at the camera's rate; a stop request waits at most this long.
constexpr guint64 kPopTimeoutUs = 50000;
// Buffers in flight beyond those held, so the camera never waits for a free one.
constexpr int32_t kSpareBuffers = 4;

// One open camera. m_FeatureMutex keeps settings calls from mixing and m_FrameMutex guards the
// held frames. The receiver thread takes just the second, so StartStream can join it while holding
// the first. StartStream and StopStream need callers that take turns, since m_Receiver is under
// neither lock.
class AravisDevice final : public IndustrialDevice
{
public:
    // Takes over the caller's reference to the camera; the destructor gives it back.
    explicit AravisDevice(ArvCamera* camera) : m_Camera(camera) {}
    ~AravisDevice() override
    {
        // Comes first because StopStream still talks to m_Camera.
        StopStream();
        g_object_unref(m_Camera);
    }

    bool SetFormat(const IndustrialFormat& format, std::string& error) override;
    IndustrialFormatInfo GetFormat() override;
    double GetMaxFrameRate() override;
    bool SetFrameRate(double framesPerSecond) override;
    bool GetExposureRange(double& minimum, double& maximum) override;
    bool SetExposure(double milliseconds) override;
    double GetExposure() override;
    bool SetAutoExposure(bool on) override;
    bool GetGainRange(double& minimum, double& maximum) override;
    bool SetGain(double value) override;
    double GetGain() override;
    bool SetAutoGain(bool on) override;
    bool StartStream(int32_t heldFrames) override;
    void StopStream() override;
    // Tells that acquisition was started and not yet stopped, not that frames are coming in.
    bool IsLive() const override { return m_Live.load(); }
    // Microseconds to milliseconds on the wall clock, the epoch of HeldFrame::startMs too.
    // DMKCamera takes differences between the two, so both must stay on one clock.
    int64_t NowMs() const override { return g_get_real_time() / 1000; }
    void VisitFrames(const std::function<void(const std::deque<HeldFrame>&)>& visit) override;

private:
    void Receive();
    // Hands the oldest held frames back to the stream until `keep` remain.
    void ReleaseHeld(size_t keep);

    ArvCamera* m_Camera;
    std::mutex m_FeatureMutex;
    // Set before the receiver thread starts and released after it is joined, so Receive reads it
    // without a lock; the same goes for m_HeldCapacity.
    ArvStream* m_Stream = nullptr;
    std::atomic<bool> m_Live{false};
    std::atomic<bool> m_StopRequested{false};
    std::thread m_Receiver;
    std::mutex m_FrameMutex;
    // Oldest frame first. Each entry keeps a buffer out of the stream, and its pixels stay valid
    // until ReleaseHeld pushes it back.
    std::deque<HeldFrame> m_Held;
    size_t m_HeldCapacity = 0;
};

// Works in the order pixel format, binning, size, offset, because binning changes the sizes a
// camera accepts and the size changes the offsets. The first refusal ends it with a text in
// `error`; steps already taken stay applied.
bool AravisDevice::SetFormat(const IndustrialFormat& format, std::string& error)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    guint count = 0;
    const char** available = arv_camera_dup_available_pixel_formats_as_strings(m_Camera, &count, &e);
    if (!Succeeded(e, "pixel formats")) {
        error = "the camera lists no pixel formats";
        return false;
    }
    std::string chosen;
    // The caller's order decides, not the camera's: with BGR8 wanted before Mono8 and a camera
    // that lists Mono8 first, BGR8 is chosen. At least one format must be wanted, as the refusal
    // text quotes the first.
    for (const std::string& wanted : format.pixelFormats) {
        for (guint i = 0; i < count && chosen.empty(); ++i) {
            if (wanted == available[i])
                chosen = wanted;
        }
        if (!chosen.empty())
            break;
    }
    // Just the array is freed here, since the strings belong to the camera; `chosen` is a copy and
    // outlives it.
    g_free(available);
    if (chosen.empty()) {
        error = "the camera has none of the pixel formats " + format.pixelFormats.front() + "...";
        return false;
    }
    arv_camera_set_pixel_format_from_string(m_Camera, chosen.c_str(), &e);
    if (!Succeeded(e, "pixel format")) {
        error = "the camera refused the pixel format " + chosen;
        return false;
    }

    const bool binningAvailable = arv_camera_is_binning_available(m_Camera, &e) && Succeeded(e, "binning");
    if (binningAvailable) {
        arv_camera_set_binning(m_Camera, format.binning, format.binning, &e);
        if (!Succeeded(e, "binning")) {
            error = "the camera refused binning " + std::to_string(format.binning);
            return false;
        }
    } else if (format.binning > 1) {
        // A camera without binning still passes when a binning of 1 is asked.
        error = "the camera has no binning";
        return false;
    }

    // Offsets first to 0, so that any width and height within the sensor fits.
    arv_camera_set_region(m_Camera, 0, 0, format.width, format.height, &e);
    if (!Succeeded(e, "region")) {
        error = "the camera refused the size " + std::to_string(format.width) + "x" +
                std::to_string(format.height);
        return false;
    }
    // Read after the size is set, since the room left for an offset depends on it.
    gint xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    arv_camera_get_x_offset_bounds(m_Camera, &xMin, &xMax, &e);
    Succeeded(e, "x offset");
    arv_camera_get_y_offset_bounds(m_Camera, &yMin, &yMax, &e);
    Succeeded(e, "y offset");
    // A negative offset asks for centring: a width of 1280 on a 1920 wide sensor leaves offsets up
    // to 640, so x becomes 320. Other values are pulled into the camera's bounds.
    const gint x = format.x < 0 ? xMax / 2 : std::clamp<gint>(format.x, xMin, xMax);
    const gint y = format.y < 0 ? yMax / 2 : std::clamp<gint>(format.y, yMin, yMax);
    if (x != 0 || y != 0) {
        arv_camera_set_region(m_Camera, x, y, format.width, format.height, &e);
        if (!Succeeded(e, "region offset")) {
            error = "the camera refused the region offset";
            return false;
        }
    }
    return true;
}

IndustrialFormatInfo AravisDevice::GetFormat()
{
    std::lock_guard lock(m_FeatureMutex);
    IndustrialFormatInfo info;
    GError* e = nullptr;
    arv_camera_get_region(m_Camera, &info.x, &info.y, &info.width, &info.height, &e);
    Succeeded(e, "region");
    const ArvPixelFormat format = arv_camera_get_pixel_format(m_Camera, &e);
    // If the format cannot be read, bitsPerPixel and pixelFormat keep their initial values.
    if (Succeeded(e, "pixel format")) {
        // The width is part of the format code itself: Mono8 is 0x01080001, whose third byte from
        // the right is 8.
        info.bitsPerPixel = static_cast<int32_t>(ARV_PIXEL_FORMAT_BIT_PER_PIXEL(format));
        const char* name = arv_camera_get_pixel_format_as_string(m_Camera, &e);
        if (Succeeded(e, "pixel format") && name != nullptr)
            info.pixelFormat = name;
    }
    return info;
}

double AravisDevice::GetMaxFrameRate()
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    // 0 means that no rate can be had; DMKCamera does not start a stream then.
    if (!arv_camera_is_frame_rate_available(m_Camera, &e) || !Succeeded(e, "frame rate"))
        return 0;
    double minimum = 0;
    double maximum = 0;
    arv_camera_get_frame_rate_bounds(m_Camera, &minimum, &maximum, &e);
    return Succeeded(e, "frame rate") ? maximum : 0;
}

bool AravisDevice::SetFrameRate(double framesPerSecond)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    arv_camera_set_frame_rate(m_Camera, framesPerSecond, &e);
    return Succeeded(e, "frame rate");
}

bool AravisDevice::GetExposureRange(double& minimum, double& maximum)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    double lowUs = 0;
    double highUs = 0;
    arv_camera_get_exposure_time_bounds(m_Camera, &lowUs, &highUs, &e);
    if (!Succeeded(e, "exposure"))
        return false;
    // Aravis counts exposure in microseconds and this interface in milliseconds, so 20000 becomes
    // 20. The outputs are written on success alone.
    minimum = lowUs / 1000;
    maximum = highUs / 1000;
    return true;
}

bool AravisDevice::SetExposure(double milliseconds)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    arv_camera_set_exposure_time(m_Camera, milliseconds * 1000, &e);
    return Succeeded(e, "exposure");
}

double AravisDevice::GetExposure()
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    const double us = arv_camera_get_exposure_time(m_Camera, &e);
    // NAN keeps a failed reading from passing for a real exposure.
    return Succeeded(e, "exposure") ? us / 1000 : NAN;
}

bool AravisDevice::SetAutoExposure(bool on)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    // This answers false for `on` = false too when the camera has no automatic exposure, so a
    // caller must weigh the result by what it asked.
    if (!arv_camera_is_exposure_auto_available(m_Camera, &e) || !Succeeded(e, "automatic exposure"))
        return false;
    arv_camera_set_exposure_time_auto(m_Camera, on ? ARV_AUTO_CONTINUOUS : ARV_AUTO_OFF, &e);
    return Succeeded(e, "automatic exposure");
}

bool AravisDevice::GetGainRange(double& minimum, double& maximum)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    if (!arv_camera_is_gain_available(m_Camera, &e) || !Succeeded(e, "gain"))
        return false;
    arv_camera_get_gain_bounds(m_Camera, &minimum, &maximum, &e);
    return Succeeded(e, "gain");
}

bool AravisDevice::SetGain(double value)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    arv_camera_set_gain(m_Camera, value, &e);
    return Succeeded(e, "gain");
}

double AravisDevice::GetGain()
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    const double value = arv_camera_get_gain(m_Camera, &e);
    // NAN fails each range test, so DMKCamera keeps its last gain after a failed reading.
    return Succeeded(e, "gain") ? value : NAN;
}

bool AravisDevice::SetAutoGain(bool on)
{
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    if (!arv_camera_is_gain_auto_available(m_Camera, &e) || !Succeeded(e, "automatic gain"))
        return false;
    arv_camera_set_gain_auto(m_Camera, on ? ARV_AUTO_CONTINUOUS : ARV_AUTO_OFF, &e);
    return Succeeded(e, "automatic gain");
}

bool AravisDevice::StartStream(int32_t heldFrames)
{
    // Called before the lock is taken, because StopStream locks m_FeatureMutex itself and a
    // std::mutex cannot be locked twice by one thread.
    StopStream();
    std::lock_guard lock(m_FeatureMutex);
    GError* e = nullptr;
    // The byte size of one buffer under the format now set. SetFormat therefore has to come before
    // this call, as the buffers are allocated once.
    const guint payload = arv_camera_get_payload(m_Camera, &e);
    if (!Succeeded(e, "payload") || payload == 0)
        return false;
    m_Stream = arv_camera_create_stream(m_Camera, nullptr, nullptr, &e);
    if (!Succeeded(e, "stream") || m_Stream == nullptr) {
        m_Stream = nullptr;
        return false;
    }
    m_HeldCapacity = static_cast<size_t>(std::max(heldFrames, 1));
    // With heldFrames 10, 14 buffers are made: 10 can rest in m_Held while the other 4 go on
    // receiving. The stream owns what is pushed to it.
    for (int32_t i = 0; i < heldFrames + kSpareBuffers; ++i)
        arv_stream_push_buffer(m_Stream, arv_buffer_new_allocate(payload));
    arv_camera_set_acquisition_mode(m_Camera, ARV_ACQUISITION_MODE_CONTINUOUS, &e);
    Succeeded(e, "acquisition mode");
    m_StopRequested = false;
    // The receiver runs before the camera starts sending, so it is already waiting for the first
    // frame.
    m_Receiver = std::thread(&AravisDevice::Receive, this);
    arv_camera_start_acquisition(m_Camera, &e);
    if (!Succeeded(e, "start of acquisition")) {
        // The thread must have ended before the stream it pops from is released.
        m_StopRequested = true;
        m_Receiver.join();
        g_clear_object(&m_Stream);
        return false;
    }
    m_Live = true;
    return true;
}

void AravisDevice::StopStream()
{
    // The receiver ends first, so nothing pops from the stream while it is taken down; then the
    // camera stops, and last the buffers and the stream go. Without a stream or a thread this does
    // nothing, so repeated calls do no harm.
    if (m_Receiver.joinable()) {
        m_StopRequested = true;
        m_Receiver.join();
    }
    std::lock_guard lock(m_FeatureMutex);
    if (m_Live) {
        GError* e = nullptr;
        arv_camera_stop_acquisition(m_Camera, &e);
        Succeeded(e, "stop of acquisition");
        m_Live = false;
    }
    if (m_Stream != nullptr) {
        // Held buffers go back to the stream, which frees all its buffers.
        ReleaseHeld(0);
        g_clear_object(&m_Stream);
    }
}

void AravisDevice::ReleaseHeld(size_t keep)
{
    std::lock_guard lock(m_FrameMutex);
    // With 11 frames held and `keep` 10 the oldest one goes; a `keep` of 0 empties the queue.
    while (m_Held.size() > keep) {
        arv_stream_push_buffer(m_Stream, static_cast<ArvBuffer*>(const_cast<void*>(m_Held.front().handle)));
        m_Held.pop_front();
    }
}

void AravisDevice::Receive()
{
    while (!m_StopRequested) {
        ArvBuffer* buffer = arv_stream_timeout_pop_buffer(m_Stream, kPopTimeoutUs);
        // Nothing came within the timeout, so the loop goes round to look at m_StopRequested.
        if (buffer == nullptr)
            continue;
        if (arv_buffer_get_status(buffer) != ARV_BUFFER_STATUS_SUCCESS) {
            // A damaged or incomplete frame is dropped, but its buffer must go back or the stream
            // would run out of buffers.
            arv_stream_push_buffer(m_Stream, buffer);
            continue;
        }
        HeldFrame frame;
        frame.handle = buffer;
        frame.pixels = static_cast<const uint8_t*>(arv_buffer_get_image_data(buffer, &frame.size));
        // The host's receive time (wall clock, ns); the device's own clock has an unknown epoch.
        const guint64 system = arv_buffer_get_system_timestamp(buffer);
        // Nanoseconds to milliseconds; a stamp of 0 counts as none, and the present time takes its
        // place.
        frame.startMs = system != 0 ? static_cast<int64_t>(system / 1000000) : NowMs();
        frame.frameNumber = arv_buffer_get_frame_id(buffer);
        {
            // In its own block, so that the lock is free again when ReleaseHeld takes it.
            std::lock_guard lock(m_FrameMutex);
            m_Held.push_back(frame);
        }
        ReleaseHeld(m_HeldCapacity);
    }
}

void AravisDevice::VisitFrames(const std::function<void(const std::deque<HeldFrame>&)>& visit)
{
    // Held for the whole visit, so no visited buffer is handed back meanwhile. The visitor must
    // copy what it wants to keep, must be quick because the receiver waits, and must not call
    // VisitFrames or StopStream, which need this lock.
    std::lock_guard lock(m_FrameMutex);
    visit(m_Held);
}

class AravisLibrary final : public IndustrialDeviceLibrary
{
public:
    std::vector<IndustrialDeviceInfo> ListDevices() override
    {
        std::lock_guard lock(SystemMutex());
        arv_update_device_list();
        std::vector<IndustrialDeviceInfo> devices;
        const unsigned count = arv_get_n_devices();
        for (unsigned i = 0; i < count; ++i) {
            // Copies the text, which belongs to Aravis' current list, and turns a missing one into
            // an empty string.
            auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
            devices.push_back({text(arv_get_device_id(i)), text(arv_get_device_model(i)),
                               text(arv_get_device_serial_nbr(i))});
        }
        return devices;
    }

    std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo& device) override
    {
        std::lock_guard lock(SystemMutex());
        GError* e = nullptr;
        ArvCamera* camera = arv_camera_new(device.id.c_str(), &e);
        if (!Succeeded(e, "open") || camera == nullptr)
            return nullptr;
        // The new device owns the camera reference from here on.
        return std::make_unique<AravisDevice>(camera);
    }
};

class AravisModule final : public GenicamModule
{
public:
    IndustrialDeviceLibrary& Devices() override { return m_Devices; }

    void EnableFakeCamera() override
    {
        // Under the same lock as the listings, so the interfaces do not change in the middle of
        // one.
        std::lock_guard lock(SystemMutex());
        arv_enable_interface("Fake");
        // Looking for network cameras alone takes a second per listing.
        arv_disable_interface("GigEVision");
        arv_disable_interface("USB3Vision");
    }

private:
    AravisLibrary m_Devices;
};

} // namespace

} // namespace orbisk

extern "C" orbisk::GenicamModule* orbisk_genicam(orbisk::GenicamLog log)
{
    // One module for the whole process: the caller gets a pointer it must not delete, and a
    // further call returns the same module with the log replaced.
    static orbisk::AravisModule module;
    orbisk::g_Log = log;
    return &module;
}

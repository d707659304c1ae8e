/*
 * Runs a camera's grab thread and the ring of time-stamped frames it fills. GrabLoop calls
 * GrabToRing once per round, which captures into a spare frame without the ring lock and then
 * swaps it into the next slot under it; readers copy out a shared pointer under the same lock. A
 * second lock guards only the flag that ends the thread. A grab is stored only once a ring exists,
 * so StartGrabbing allocates it before the thread starts.
 */
#include "cameras/camera.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <istream>

namespace orbisk {

namespace {

// Shutter and gain are checked where they come in; one that was not stays out
// of the record (0) and is logged rather than cast.
int32_t RecordValue(double value, const char* what)
{
    if (const std::optional<int32_t> whole = CheckedInteger<int32_t>(value))
        return *whole;
    MessageLog::GetInstance()->Printf("Camera: %s %g is not recorded with the frame\n", what, value);
    return 0;
}

} // namespace

Camera::Camera(int32_t cameraType, double shutter, double gain, double focus, double pixPerUmPerZoom)
    : m_CameraType(cameraType), m_Shutter(shutter), m_Gain(gain), m_Focus(focus),
      m_PixPerUmPerZoom(pixPerUmPerZoom), m_Clock(&SteadyClock::Instance())
{
}

Camera::~Camera()
{
    // A std::thread destroyed while joinable ends the program; when a derived destructor has
    // already stopped it, this call returns at once.
    StopGrabbing();
}

int32_t Camera::GrabToRing()
{
    // Fill a frame that no reader holds; one still handed out stays untouched.
    if (!m_Spare || m_Spare.use_count() > 1) {
        std::unique_ptr<Image> image;
        CreateImage(image, 0);
        m_Spare = std::move(image);
    }
    const int64_t stamp = m_Clock->NowMs() + GrabStampDelayMs();
    if (!m_Spare || Capture(*m_Spare) < 1) {
        MessageLog::GetInstance()->Write("Camera Capture Error\n");
        return 1;
    }
    // Taken only now, so readers are not held up while the device captures. On the early return
    // below the spare is kept and the next grab fills it again.
    std::lock_guard lock(m_RingMutex);
    if (!m_RingReady || m_Ring.empty())
        return 1;
    Slot& slot = m_Ring[static_cast<size_t>(m_NextSlot)];
    // The slot's old frame becomes the spare. If a reader still holds it, its use count is above 1
    // and the next grab creates a new frame instead of writing to it.
    std::swap(slot.image, m_Spare);
    slot.stampMs = stamp;
    slot.filled = true;
    m_LastGrabbed = m_NextSlot;
    m_NextSlot = (m_NextSlot + 1) % static_cast<int32_t>(m_Ring.size());
    return 1;
}

void Camera::StartGrabbing()
{
    if (m_Thread.joinable())
        return;
    AllocateRing(RingSize());
    {
        std::lock_guard lock(m_StopMutex);
        // Still set from the last StopGrabbing; uncleared, a restarted loop would end before its
        // first grab.
        m_StopRequested = false;
    }
    m_Thread = std::thread(&Camera::GrabLoop, this);
}

void Camera::StopGrabbing()
{
    if (!m_Thread.joinable())
        return;
    {
        // Set under the lock, so the change cannot fall between GrabLoop's test of the flag and
        // its wait, where the notification would be lost.
        std::lock_guard lock(m_StopMutex);
        m_StopRequested = true;
    }
    m_StopSignal.notify_all();
    // Joined with the lock released, because GrabLoop must take it again to leave.
    m_Thread.join();
}

void Camera::GrabLoop()
{
    // Like a window timer: at least one period of the camera's clock from the
    // start of a grab to the start of the next, and no backlog of missed grabs.
    // The clock may be a test's, which moves only when told: the wait looks at
    // it again at least once a period.
    const double period = GrabPeriodMs();
    std::unique_lock lock(m_StopMutex);
    while (!m_StopRequested) {
        const double start = m_Clock->NowMsPrecise();
        lock.unlock();
        GrabToRing();
        lock.lock();
        // The first wait asks for a full period even after a slow grab; later rounds wait for what
        // is left, counted from `start`. With period 5 and start 1000, a clock at 1003 leaves 2
        // and one at 1005 ends the wait.
        for (double left = period; !m_StopRequested && left > 0;
             left = start + period - m_Clock->NowMsPrecise())
            m_StopSignal.wait_for(lock, std::chrono::duration<double, std::milli>(std::min(left, period)));
    }
}

double Camera::GetGain()
{
    if (m_UiCallback != nullptr)
        Report(kUiCameraGain, FormatC("%.1f", m_Gain));
    return m_Gain;
}

double Camera::GetShutter()
{
    // The text shows what ReadShutter gives now, the return value is the stored m_Shutter, so the
    // two can differ.
    if (m_UiCallback != nullptr)
        Report(kUiCameraShutter, FormatC("%.1f", ReadShutter()));
    return m_Shutter;
}

int32_t Camera::GetBufferedImage(int64_t timeMs, std::shared_ptr<const Image>& frame, int64_t& stampMs)
{
    std::lock_guard lock(m_RingMutex);
    if (!m_RingReady || m_Ring.empty())
        return kNotStreaming;
    // Slots never filled hold no frame and do not compete.
    const Slot* best = nullptr;
    // Only a strictly nearer stamp replaces the best so far, which is what gives ties to the lower
    // slot.
    for (const Slot& slot : m_Ring) {
        if (slot.filled &&
            (best == nullptr || std::llabs(slot.stampMs - timeMs) < std::llabs(best->stampMs - timeMs)))
            best = &slot;
    }
    if (best == nullptr)
        return kNotYetCaptured;
    frame = best->image;
    stampMs = best->stampMs;
    return kFound;
}

void Camera::AllocateRing(int32_t size)
{
    {
        // Released before FreeRing, which takes the same non-recursive mutex.
        std::lock_guard lock(m_RingMutex);
        if (m_RingReady && static_cast<int32_t>(m_Ring.size()) == size)
            return;
    }
    FreeRing();
    std::vector<Slot> ring(static_cast<size_t>(std::max(size, 0)));
    for (Slot& slot : ring) {
        std::unique_ptr<Image> image;
        CreateImage(image, 0);
        slot.image = std::move(image);
    }
    std::lock_guard lock(m_RingMutex);
    m_Ring = std::move(ring);
    m_NextSlot = 0;
    m_RingReady = true;
}

void Camera::FreeRing()
{
    std::lock_guard lock(m_RingMutex);
    m_Ring.clear();
    m_RingReady = false;
}

std::shared_ptr<const Image> Camera::GetNewestImage() const
{
    std::lock_guard lock(m_RingMutex);
    // m_LastGrabbed survives a change of ring, so it may point past the end or at a slot not yet
    // filled; both give null.
    if (m_LastGrabbed < 0 || m_LastGrabbed >= static_cast<int32_t>(m_Ring.size()))
        return nullptr;
    const Slot& slot = m_Ring[static_cast<size_t>(m_LastGrabbed)];
    return slot.filled ? slot.image : nullptr;
}

int32_t Camera::GetLastGrabbed() const
{
    std::lock_guard lock(m_RingMutex);
    return m_LastGrabbed;
}

int32_t Camera::GetNextSlot() const
{
    std::lock_guard lock(m_RingMutex);
    return m_NextSlot;
}

int32_t Camera::GetRingSize() const
{
    std::lock_guard lock(m_RingMutex);
    return static_cast<int32_t>(m_Ring.size());
}

int64_t Camera::GetRingStamp(int32_t slot) const
{
    std::lock_guard lock(m_RingMutex);
    if (slot < 0 || slot >= static_cast<int32_t>(m_Ring.size()))
        return 0;
    return m_Ring[static_cast<size_t>(slot)].stampMs;
}

bool Camera::IsRingReady() const
{
    std::lock_guard lock(m_RingMutex);
    return m_RingReady;
}

void Camera::SetUiCallback(UiCallback callback, void* userData)
{
    m_UiCallback = callback;
    m_UiUserData = userData;
}

void Camera::Report(int code, std::string text) const
{
    if (m_UiCallback != nullptr)
        m_UiCallback(std::move(text), code, m_UiUserData);
}

void Camera::SetUpFrame(Image& image, int32_t width, int32_t height, int32_t fileFormat) const
{
    image.m_SignificantBits = 8;
    image.m_FileFormat = fileFormat;
    image.m_Info.m_Camera = m_CameraType;
    image.m_Info.m_Shutter = RecordValue(m_Shutter, "shutter");
    image.m_Info.m_Gain = RecordValue(m_Gain, "gain");
    // Clamped before the cast: -1 as uint32_t would ask for 4294967295 pixels a side.
    image.Allocate(static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)));
    image.UpdateDistortion();
}

void Camera::ShowError(const std::string& text) const
{
    MessageLog::GetInstance()->Write(!text.empty() && text.back() == '\n' ? text : text + "\n");
    if (m_UiService != nullptr)
        m_UiService->MessageBox(text, "", MB_OK);
}

bool Camera::IsRecordable(double value)
{
    return value >= 0 && CheckedInteger<int32_t>(value).has_value();
}

int64_t Camera::GrabStampDelayMs()
{
    // Half an exposure; shutters are recordable, so the half always fits.
    return CheckedInteger<int64_t>(ReadShutter() * 0.5).value_or(0);
}

void Camera::ReadKey(std::istream& in, std::string& key)
{
    // At the end of the input >> can leave the old text in `key`, which would pass for another
    // token.
    if (!(in >> key))
        key.clear();
}

} // namespace orbisk

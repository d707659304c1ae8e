#pragma once

#include "cameras/camera_type.h"
#include "images/image.h"
#include "platform/clock.h"
#include "platform/read_report.h"
#include "platform/ui_callback.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbisk {

class UiService;

// A region of interest in sensor pixels.
struct CameraRoi
{
    bool enabled = false;
    int32_t x = 0;
    int32_t y = 512;
    int32_t width = 2048;
    int32_t height = 1024;

    friend bool operator==(const CameraRoi&, const CameraRoi&) = default;
};

// The abstract camera. Each camera grabs on a thread of its own, at its own
// period, into a ring of time-stamped frames, with or without a window to show
// them; tests and windows take frames out of the ring by time.
//
// Frames handed out are shared and never written again: a grab fills a frame
// that is in nobody else's hands and then swaps it into its slot under the
// ring lock, so no reader sees a frame half written.
class Camera
{
public:
    // GetBufferedImage results.
    static constexpr int32_t kFound = 1;
    static constexpr int32_t kOverwritten = -1;
    static constexpr int32_t kNotYetCaptured = -2;
    static constexpr int32_t kNotStreaming = -7;
    // Frame rates the stream arithmetic takes: a frame at least every 100 s,
    // at most 100000 a second. A file or a device that gives another is refused.
    static constexpr double kSlowestFrameRate = 0.01;
    static constexpr double kFastestFrameRate = 100000;
    static bool IsFrameRate(double framesPerSecond)
    {
        return framesPerSecond >= kSlowestFrameRate && framesPerSecond <= kFastestFrameRate;
    }

    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    // Derived destructors call StopGrabbing first: the grab thread calls their
    // Capture.
    virtual ~Camera();

    // Stores the id, reads the camera's values after its type name, then the
    // next token into `key` (empty at the end of the input). A value it
    // refuses goes to the findings set for the read.
    virtual void ReadSettings(std::istream& in, int32_t id, std::string& key) = 0;
    // Where ReadSettings tells a value it refuses (the file's reader); null: the log.
    void SetSettingsFindings(ReadReport* findings) { m_SettingsFindings = findings; }
    // Whether a frame's record can carry a shutter (ms) or gain from a file or
    // a device: finite, not negative, its whole part within the record's
    // integer. A value that cannot is refused where it comes in.
    static bool IsRecordable(double value);
    // The settings line: id, TAB, type name, values, "\n".
    virtual void WriteSettings(std::ostream& out) = 0;
    virtual int32_t Open() = 0;
    // Starts the stream; streaming on success.
    virtual int32_t Initialize() = 0;
    virtual int32_t Close() = 0;
    // The newest frame into `target`; >= 1 success.
    virtual int32_t Capture(Image& target) = 0;
    // One grab into the ring, stamped GrabStampDelayMs after the grab starts; a
    // failed capture is logged and changes nothing. 1.
    int32_t GrabToRing();
    // Allocates the ring and starts the grab thread (nothing when it runs).
    virtual void StartGrabbing();
    // Stops and joins the grab thread; the ring and its frames stay.
    virtual void StopGrabbing();
    // Replaces `slot` by a new frame of the camera's format; 1.
    virtual int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t index) = 0;
    virtual bool GetStatusFlag() const { return false; }
    virtual void AdjustGain(double delta) = 0;
    // Report the value to the UI callback ("%.1f", codes 42 and 43) first.
    virtual double GetGain();
    virtual double GetShutter();
    virtual double GetFocus() = 0;
    virtual int32_t SetFocus(int32_t focus) = 0;
    virtual double GetAspectRatio() = 0;
    virtual int32_t SetIntProperty(int32_t value) = 0;
    virtual int32_t SetGain(int32_t gain) = 0;
    // Exposure in milliseconds as the device has it.
    virtual double ReadShutter() = 0;
    // 1 done, -1 not supported.
    virtual int32_t SetShutter(double milliseconds) = 0;
    virtual std::string GetFormatText() = 0;
    virtual double GetFrameRate() = 0;
    virtual void SetAutoShutter(bool on) = 0;
    virtual void SetAutoGain(bool on) = 0;
    // The buffered frame nearest to `timeMs` (process milliseconds) and its
    // stamp; ties go to the lower slot. kFound; kNotStreaming before the ring
    // exists; kNotYetCaptured before the first grab.
    virtual int32_t GetBufferedImage(int64_t timeMs, std::shared_ptr<const Image>& frame, int64_t& stampMs);
    // 0 when the camera cannot tell.
    virtual int32_t GetMsToNextFrame() = 0;
    virtual std::string GetTypeName() const = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // 1 shutter hint, 2 shutter limit hint, 3 gain range hint; empty otherwise.
    virtual std::string GetHintText(int32_t code) = 0;
    virtual void SetMode(uint8_t mode) = 0;
    virtual std::vector<std::string> GetFormatTexts() { return {GetFormatText()}; }
    // The region of interest of cameras that have one (false for the others).
    // Setting it changes the stream at once when the camera is streaming,
    // else at its next Initialize.
    virtual bool GetRoi(CameraRoi& /*roi*/) const { return false; }
    virtual bool SetRoi(const CameraRoi& /*roi*/) { return false; }
    // Images per second the capture-rate checks should not exceed; 0 when the
    // camera gives no such advice.
    virtual double GetRecommendedMaxImageRate() const { return 0; }

    // Ring upkeep. A ring of the requested size is kept with its frames.
    void AllocateRing(int32_t size);
    void FreeRing();
    // The newest frame of the ring (null before the first grab).
    std::shared_ptr<const Image> GetNewestImage() const;
    int32_t GetLastGrabbed() const;
    int32_t GetNextSlot() const;
    int32_t GetRingSize() const;
    // The stamp of a slot; 0 while it has never been filled.
    int64_t GetRingStamp(int32_t slot) const;
    bool IsRingReady() const;
    bool IsGrabbing() const { return m_Thread.joinable(); }

    int32_t GetId() const { return m_Id; }
    void SetId(int32_t id) { m_Id = id; }
    int32_t GetCameraType() const { return m_CameraType; }
    bool IsStreaming() const { return m_Streaming; }
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    double GetPixPerUmPerZoom() const { return m_PixPerUmPerZoom; }
    void SetPixPerUmPerZoom(double value) { m_PixPerUmPerZoom = value; }
    bool IsAutoDetected() const { return m_AutoDetected; }
    bool IsAutoShutter() const { return m_AutoShutter; }
    bool IsAutoGain() const { return m_AutoGain; }
    void SetAutoDetected(bool on) { m_AutoDetected = on; }
    int32_t GetOverloadCount() const { return m_OverloadCount; }
    void SetUiCallback(UiCallback callback, void* userData);
    // Where the camera's error messages are shown; without one they only go to
    // the message log.
    void SetUiService(UiService* service) { m_UiService = service; }
    // The clock of the stamps; the process clock unless a test sets another.
    void SetClock(const Clock& clock) { m_Clock = &clock; }

protected:
    Camera(int32_t cameraType, double shutter, double gain, double focus, double pixPerUmPerZoom);
    // Time between two grabs of the grab thread, and the ring it fills.
    virtual int32_t GrabPeriodMs() const = 0;
    // From the start of a grab to the moment its frame shows: half an exposure.
    virtual int64_t GrabStampDelayMs();
    virtual int32_t RingSize() const = 0;
    // Sends a text to the UI callback; nothing without one.
    void Report(int code, std::string text) const;
    // An error the user must see: a message box (OK) when a UI service is set,
    // and always a line in the message log.
    void ShowError(const std::string& text) const;
    // Reads the token after a settings line; empty at the end of the input.
    static void ReadKey(std::istream& in, std::string& key);
    // Makes `image` a frame of this camera: 8 significant bits, the file format
    // it is saved in, a record with the camera code, shutter and gain, pixels
    // of the size and its pixel mapping.
    void SetUpFrame(Image& image, int32_t width, int32_t height, int32_t fileFormat) const;
    // Now on the clock of the stamps.
    int64_t ClockNowMs() const { return m_Clock->NowMs(); }

    ReadReport* m_SettingsFindings = nullptr;
    int32_t m_Id = 1;
    const int32_t m_CameraType;
    std::atomic<bool> m_Streaming{false};
    double m_Shutter;
    double m_Gain;
    bool m_AutoShutter = false;
    bool m_AutoGain = false;
    double m_Focus;
    double m_PixPerUmPerZoom;
    std::string m_Name;
    uint8_t m_ResolutionMode = 0;
    bool m_AutoDetected = false;
    int32_t m_OverloadCount = 0;
    void* m_UiUserData = nullptr;
    UiCallback m_UiCallback = nullptr;
    UiService* m_UiService = nullptr;

private:
    struct Slot
    {
        std::shared_ptr<Image> image;
        int64_t stampMs = 0;
        bool filled = false;
    };

    void GrabLoop();

    mutable std::mutex m_RingMutex;
    std::vector<Slot> m_Ring;
    int32_t m_LastGrabbed = -1;
    int32_t m_NextSlot = 0;
    bool m_RingReady = false;
    // The frame the next grab fills; held by the grabbing thread only.
    std::shared_ptr<Image> m_Spare;

    const Clock* m_Clock;
    std::thread m_Thread;
    std::mutex m_StopMutex;
    std::condition_variable m_StopSignal;
    bool m_StopRequested = false;
};

} // namespace orbisk

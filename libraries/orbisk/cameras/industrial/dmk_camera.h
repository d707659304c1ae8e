#pragma once

#include "cameras/camera.h"
#include "cameras/industrial/industrial_device.h"

#include <memory>
#include <mutex>

namespace orbisk {

// A model's two sensor modes (0 full sensor, 1 reduced) and pixel formats.
struct DMKModel
{
    struct Mode
    {
        const char* text;
        int32_t size; // square, in delivered pixels
        int32_t binning;
    };
    Mode modes[2];
    std::vector<std::string> pixelFormats;
};

// The industrial USB cameras on GenICam. The device keeps the newest frames
// with their start times, so a running test can ask for the frame that was
// being exposed at a moment of the test (GetBufferedImage); the grab thread
// copies the newest one into the ring for the live view.
//
// One lock guards the device: the grab thread, the test's capture threads and
// the user interface may call in at the same time.
class DMKCamera : public Camera
{
public:
    static constexpr int32_t kBufferCount = 30;
    static constexpr int32_t kGrabPeriodMs = 100;
    static constexpr uint8_t kNoDevice = 255;
    // A region's x is counted this many pixels in from the sensor's partial-scan origin.
    static constexpr int32_t kRoiOriginOffset = 200;

    ~DMKCamera() override;

    void ReadSettings(std::istream& in, int32_t id, std::string& key) override;
    void WriteSettings(std::ostream& out) override;
    // Chooses the device (the first of this model's kind unless a camera index
    // was read) and opens it. 1; -1 when no device fits.
    int32_t Open() override;
    // Format, frame rate, gain, exposure, stream and clock synchronisation. 1
    // streaming; -1 with the reason shown or logged.
    int32_t Initialize() override;
    int32_t Close() override;
    // The newest delivered frame; -1 when not streaming, without a frame or
    // when the target is not of the present format.
    int32_t Capture(Image& target) override;
    int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t index) override;
    void AdjustGain(double delta) override;
    double GetGain() override;
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return 0; }
    double GetAspectRatio() override;
    int32_t SetIntProperty(int32_t) override { return -1; }
    // Percent of the device's range; negative values are taken as 0.
    int32_t SetGain(int32_t gain) override;
    double ReadShutter() override;
    int32_t SetShutter(double milliseconds) override;
    std::string GetFormatText() override;
    double GetFrameRate() override;
    void SetAutoShutter(bool on) override;
    void SetAutoGain(bool on) override;
    // The held frame whose exposure interval holds `timeMs`; its stamp is its
    // start on the camera's clock.
    int32_t GetBufferedImage(int64_t timeMs, std::shared_ptr<const Image>& frame, int64_t& stampMs) override;
    int32_t GetMsToNextFrame() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    std::string GetHintText(int32_t code) override;
    void SetMode(uint8_t mode) override;
    bool GetRoi(CameraRoi& roi) const override;
    // False, with a line in the log, for an enabled region beyond the sensor.
    bool SetRoi(const CameraRoi& roi) override;

    // Gain in percent of the device's range, clamped to 0..100. 1.
    int32_t SetGainPercent(double percent);
    // Camera type a device name belongs to: 27AU names are DMK27AU, others DMK33UX.
    static int32_t DeviceKind(const std::string& uniqueName);
    int64_t GetSerialNumber() const { return m_SerialNumber; }

    // The model's sensor modes: a mode's text to the mode (kNoDevice for any
    // other text) and back ("undefined" for other modes), and the stream
    // formats of a mode (any mode but 1 is mode 0) and of a region.
    uint8_t ParseResolution(const std::string& text) const;
    std::string GetResolutionText(uint8_t mode) const;
    IndustrialFormat GetModeFormat(uint8_t mode) const;
    IndustrialFormat GetRoiFormat(int32_t width, int32_t height) const;

protected:
    DMKCamera(int32_t cameraType, const DMKModel& model, std::shared_ptr<IndustrialDeviceLibrary> library);
    int32_t GrabPeriodMs() const override { return kGrabPeriodMs; }
    int32_t RingSize() const override { return kBufferCount; }

private:
    // Device index, or 2 when one was set before; -1 no device; kNoDevice none fits.
    int32_t SelectDevice();
    std::unique_ptr<Image> MakeImage() const;
    // The rest of Initialize, under the lock.
    int32_t StartLocked();
    // Sets the format of the region (when enabled) or of the mode and takes the
    // device's sizes and highest frame rate.
    bool ApplyFormatLocked();
    bool StartStreamLocked();
    // Restarts the stream with a new format; the ring follows the new size.
    void Restart();
    double ReadShutterLocked();
    double ReadGainLocked();
    // False, the shutter unchanged, for a value the record cannot carry or a
    // device whose range or answer is refused.
    bool SetShutterLocked(double milliseconds);
    // Settings-line values: kept only within their limits, else logged and refused.
    // Why the region does not lie on the sensor; empty when it does.
    std::string RoiProblem(const CameraRoi& roi) const;
    void SetGainPercentLocked(double percent);
    size_t FrameBytes() const;
    // Copies a held frame into `target` when sizes match.
    bool CopyFrame(const HeldFrame& frame, Image& target) const;

    const DMKModel& m_Model;
    std::shared_ptr<IndustrialDeviceLibrary> m_Library;
    mutable std::mutex m_Lock;
    std::unique_ptr<IndustrialDevice> m_Device;
    uint8_t m_DeviceIndex = kNoDevice;
    bool m_FireWire = false;
    int64_t m_SerialNumber = 0;
    int32_t m_Width = 1280;
    int32_t m_Height = 960;
    int32_t m_BitsPerPixel = 0;
    int32_t m_BytesPerPixel = 0;
    bool m_BlueFirst = false;
    double m_FrameRate = 15.0;
    // "Maxfps" in the settings bounds the device's frame rate.
    bool m_FrameRateGiven = false;
    // Camera clock minus device frame clock, from the last start of the stream.
    int64_t m_ClockBase = 0;
    std::shared_ptr<Image> m_CaptureImage;
    CameraRoi m_Roi;
    bool m_OverloadLogged = false;
};

} // namespace orbisk

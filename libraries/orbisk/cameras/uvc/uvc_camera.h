#pragma once

#include "cameras/camera.h"
#include "cameras/uvc/video_source.h"
#include "images/jpeg_file.h"

#include <memory>
#include <vector>

namespace orbisk {

// What sets one USB camera model apart from the others in the pipeline.
struct UvcModel
{
    const char* settingsWord;       // the type word of its settings line
    const char* typeName;           // GetTypeName
    const char* initialisedMessage; // logged when the stream runs
    bool focusKey;                  // the settings line carries "Focus"
    bool see3camExposure;           // the See3CAM's shutter table (capped at -5)
    bool manualExposure;            // exposure set as manual; else left automatic
};

// The USB video cameras: a device chosen by name, a Motion-JPEG mode chosen
// from its list, each frame decoded into colour and cut to the image size
// around the frame's centre, the frame rate measured over 15 captures, and
// exposure, focus, gain and picture settings through the device's controls.
//
// Capture (the grab thread) and the control operations (user interface) may
// run at the same time; Capture itself runs on one thread at a time.
class UvcCamera : public Camera
{
public:
    static constexpr int32_t kMeasuredFrames = 15;
    // Failed captures in a row before the log says the camera has stopped.
    static constexpr int32_t kFailuresReported = 10;

    ~UvcCamera() override;

    void ReadSettings(std::istream& in, int32_t id, std::string& key) override;
    void WriteSettings(std::ostream& out) override;
    // Finds the device, opens it and lists its modes; streaming (open) on success. 1; -1.
    int32_t Open() override;
    // Applies the chosen mode, starts decoding and sets the controls. 1; -1.
    int32_t Initialize() override;
    int32_t Close() override { return 1; }
    // Decodes the next frame into the target; -1 when no frame came or it
    // could not be decoded (the target is then unchanged).
    int32_t Capture(Image& target) override;
    int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t index) override;
    void AdjustGain(double) override {}
    // Reports "%d" of the rounded gain (code 42).
    double GetGain() override;
    double GetFocus() override { return m_Focus; }
    int32_t SetFocus(int32_t focus) override;
    double GetAspectRatio() override;
    int32_t SetIntProperty(int32_t) override { return -1; }
    int32_t SetGain(int32_t gain) override;
    double ReadShutter() override { return m_Shutter; }
    int32_t SetShutter(double milliseconds) override;
    std::string GetFormatText() override;
    double GetFrameRate() override { return m_FrameRate; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetBufferedImage(int64_t timeMs, std::shared_ptr<const Image>& frame, int64_t& stampMs) override;
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return m_Model.typeName; }
    int32_t GetWidth() override { return m_ImageWidth; }
    int32_t GetHeight() override { return m_Height; }
    std::string GetHintText(int32_t code) override;
    void SetMode(uint8_t mode) override { m_ResolutionMode = mode; }

    double GetMeasuredFrameRate() const { return m_MeasuredRate; }
    int32_t GetExposureCode() const { return m_ExposureCode; }
    const std::vector<VideoMode>& GetModes() const { return m_Modes; }

protected:
    UvcCamera(int32_t cameraType, const UvcModel& model, std::unique_ptr<VideoSource> source, double shutter,
              double gain, double focus, double frameRate, int32_t imageWidth, int32_t height);

    // The device to open among the names (the V4L2 card names); -1 none.
    virtual int32_t FindDevice(const std::vector<std::string>& names) = 0;
    // The position in the mode list that Initialize applies; -1 none.
    virtual int32_t ChooseMode() const = 0;
    // The controls set once the stream runs.
    virtual void ApplyPictureSettings() = 0;
    int32_t GrabPeriodMs() const override { return 66; }
    int32_t RingSize() const override { return 30; }
    // The frame's moment is the start of the grab that waits for it.
    int64_t GrabStampDelayMs() override { return 2; }

    // The last mode of the list with this size (and rate, when the numerator
    // is not 0) in Motion-JPEG; -1 none.
    static int32_t FindMode(const std::vector<VideoMode>& modes, uint32_t width, uint32_t height,
                            uint32_t rateNumerator = 0, uint32_t rateDenominator = 1);

    // Device controls; each leaves the camera's values alone when the device
    // has no such control or refuses the value.
    void SetExposure(int32_t code);
    void SetFocusPosition(uint32_t focus);
    void SetGainValue(int32_t gain);
    void SetBrightness(int32_t value) { SetPicture(VideoControl::Brightness, value); }
    void SetContrast(int32_t value) { SetPicture(VideoControl::Contrast, value); }
    void SetSaturation(int32_t value) { SetPicture(VideoControl::Saturation, value); }
    void SetSharpness(int32_t value) { SetPicture(VideoControl::Sharpness, value); }
    void SetGamma(int32_t value) { SetPicture(VideoControl::Gamma, value); }
    void SetWhiteBalance(int32_t kelvin);

    const UvcModel& m_Model;
    std::unique_ptr<VideoSource> m_Source;
    std::vector<VideoMode> m_Modes;
    double m_FrameRate;
    int32_t m_ImageWidth;
    int32_t m_Height;
    int32_t m_FrameWidth;
    int32_t m_ExposureCode = 0;

private:
    void SetPicture(VideoControl control, int32_t value);
    // Reads and decodes one frame into the target; false when there was none.
    bool DecodeFrame(Image& target);
    std::unique_ptr<Image> MakeImage() const;

    bool m_ScaleRead = false;
    bool m_Decoding = false;
    JpegDecoder m_Decoder;
    std::vector<unsigned char> m_Compressed;
    std::vector<uint8_t> m_Decoded;
    std::unique_ptr<Image> m_DefaultImage;
    int64_t m_MeasuringStart = 0;
    int32_t m_FrameCounter = 0;
    double m_MeasuredRate = 0;
    int32_t m_FailuresInARow = 0;
};

} // namespace orbisk

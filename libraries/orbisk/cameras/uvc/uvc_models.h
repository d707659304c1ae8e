#pragma once

#include "cameras/uvc/uvc_camera.h"

namespace orbisk {

// A USB web camera: the last device named WEBCAM but not INTEGRATED, 1920 x
// 1080 Motion-JPEG at exactly 5 frames per second, cut to its middle 1440
// columns. It keeps choosing its own exposure.
class LogitechWebCam final : public UvcCamera
{
public:
    explicit LogitechWebCam(std::unique_ptr<VideoSource> source = MakeV4l2VideoSource());
    ~LogitechWebCam() override;

protected:
    int32_t FindDevice(const std::vector<std::string>& names) override;
    int32_t ChooseMode() const override;
    void ApplyPictureSettings() override;
};

// A See3CAM of model 0 ("50"), 1 ("130") or 2 ("CU30"), the mode chosen by
// model and resolution mode among six frame sizes. It has no focus control.
class CSee3Cam final : public UvcCamera
{
public:
    explicit CSee3Cam(std::unique_ptr<VideoSource> source = MakeV4l2VideoSource());
    ~CSee3Cam() override;

    int32_t SetFocus(int32_t) override { return -1; }
    int32_t GetModel() const { return m_See3Model; }

protected:
    int32_t FindDevice(const std::vector<std::string>& names) override;
    int32_t ChooseMode() const override;
    void ApplyPictureSettings() override;

private:
    int32_t m_See3Model = 2;
};

// An ARDUCAM OV9281: 1280 x 800 Motion-JPEG at exactly 100 frames per second,
// uncropped, grabbed at the frame rate into a ring of one second.
class ArducamOV9281 final : public UvcCamera
{
public:
    explicit ArducamOV9281(std::unique_ptr<VideoSource> source = MakeV4l2VideoSource());
    ~ArducamOV9281() override;

protected:
    int32_t FindDevice(const std::vector<std::string>& names) override;
    int32_t ChooseMode() const override;
    void ApplyPictureSettings() override;
    int32_t GrabPeriodMs() const override;
    int32_t RingSize() const override { return 100; }
};

} // namespace orbisk

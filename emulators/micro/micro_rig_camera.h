#pragma once

#include "cameras/camera.h"

#include <atomic>
#include <memory>

namespace emulators {

class MicroRigModel;

// The camera of the simulated rig: a plain background with the beam's tip, a
// smoothly textured blob drawn at the rig's tip position to a fraction of a
// pixel, so that tracking it can be checked against the model. What a real
// camera may show besides can be asked for from any thread: the tip hidden
// (a bubble over it, the light gone) and the view shifted (the camera or the
// rig knocked).
class MicroRigCamera final : public orbisk::Camera
{
public:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;
    static constexpr int32_t kBackground = 200;

    explicit MicroRigCamera(const MicroRigModel& rig);
    ~MicroRigCamera() override;

    void ReadSettings(std::istream& in, int32_t id, std::string& key) override;
    void WriteSettings(std::ostream& out) override;
    int32_t Open() override { return 1; }
    int32_t Initialize() override;
    int32_t Close() override { return 1; }
    int32_t Capture(orbisk::Image& target) override;
    int32_t CreateImage(std::unique_ptr<orbisk::Image>& slot, int32_t index) override;
    void AdjustGain(double) override {}
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return 0; }
    double GetAspectRatio() override { return 4.0 / 3.0; }
    int32_t SetIntProperty(int32_t) override { return 1; }
    int32_t SetGain(int32_t) override { return 1; }
    double ReadShutter() override { return 0.0; }
    int32_t SetShutter(double) override { return -1; }
    std::string GetFormatText() override { return "640x480 8 bit grayscale"; }
    double GetFrameRate() override { return 15.0; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return "MicroRigCamera"; }
    int32_t GetWidth() override { return kWidth; }
    int32_t GetHeight() override { return kHeight; }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t) override {}

    // The grey value of the picture at a point of the frame with the tip at (tipX, tipY).
    static double Intensity(double x, double y, double tipX, double tipY);

    void HideTip(bool hidden) { m_TipHidden = hidden; }
    // The picture moves by (dx, dy) pixels from where the rig puts it.
    void ShiftView(double dx, double dy);

protected:
    int32_t GrabPeriodMs() const override { return 67; }
    int32_t RingSize() const override { return 8; }

private:
    const MicroRigModel& m_Rig;
    std::atomic<bool> m_TipHidden{false};
    std::atomic<double> m_ShiftX{0.0}, m_ShiftY{0.0};
};

} // namespace emulators

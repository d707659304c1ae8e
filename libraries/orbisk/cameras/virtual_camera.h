#pragma once

#include "cameras/camera.h"
#include "cameras/specimen_size_source.h"

#include <atomic>
#include <filesystem>

namespace orbisk {

// The simulated camera: grey frames of a specimen texture scaled to the
// specimen's present size, centred on a light background, with the grips of a
// planar biaxial tester on all four sides.
class VirtualCamera final : public Camera
{
public:
    static constexpr int32_t kFrameWidth = 1280;
    static constexpr int32_t kFrameHeight = 960;
    static constexpr int32_t kBackground = 200;
    static constexpr int32_t kDrawing = 50;
    static constexpr double kUmPerPixel = 7.5;
    static constexpr int32_t kPeriodMs = 67;
    static constexpr int32_t kRingImages = 30;

    VirtualCamera();
    ~VirtualCamera() override;

    void ReadSettings(std::istream& in, int32_t id, std::string& key) override;
    void WriteSettings(std::ostream& out) override;
    // Loads "texture.jpg" from the program folder; without it the frames show
    // the grips on a plain background. 1.
    int32_t Open() override;
    int32_t Initialize() override;
    int32_t Close() override { return 1; }
    // 1; -1 when the target is not a frame of this camera.
    int32_t Capture(Image& target) override;
    int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t index) override;
    void AdjustGain(double) override {}
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return 0; }
    double GetAspectRatio() override { return 4.0 / 3.0; }
    int32_t SetIntProperty(int32_t) override { return 1; }
    // The gain (0 to 100) and the shutter (ms, 0 up) are kept as a camera
    // keeps them, so that a test stores what the operator set; the frames do
    // not change with them. 1; -1 for a shutter that is no time.
    int32_t SetGain(int32_t gain) override;
    double ReadShutter() override { return m_Shutter; }
    int32_t SetShutter(double milliseconds) override;
    std::string GetFormatText() override { return "1280x960 8 bit grayscale"; }
    double GetFrameRate() override { return 15.0; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return "VirtualCamera"; }
    int32_t GetWidth() override { return kFrameWidth / 2; }
    int32_t GetHeight() override { return kFrameHeight / 2; }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t) override {}

    // Set by the collection that owns the camera; null: no specimen is drawn.
    void SetSpecimenSource(const SpecimenSizeSource* source) { m_Source.store(source); }
    // Texture scale for a specimen size; exactly 1 becomes 1.0001.
    static double SpecimenFactor(double sizeUm, uint32_t texturePixels);
    bool HasTexture() const { return m_Texture != nullptr; }

protected:
    int32_t GrabPeriodMs() const override { return kPeriodMs; }
    // A drawn frame has no exposure to wait for.
    int64_t GrabStampDelayMs() override { return 0; }
    int32_t RingSize() const override { return kRingImages; }

private:
    void DrawGrips(Image& target, int32_t dx, int32_t dy, int32_t w, int32_t h) const;

    std::unique_ptr<Image> m_Texture;
    std::atomic<const SpecimenSizeSource*> m_Source{nullptr};
};

} // namespace orbisk

#pragma once

#include "cameras/camera.h"
#include "collections/keyword_section.h"

#include <string>
#include <vector>

namespace orbisk {

// Stands in for a camera kind whose driver this program does not have: the
// hardware file still loads (the entry is kept and written back) and the
// camera reports itself not present when opened.
class NotPresentCamera final : public Camera
{
public:
    NotPresentCamera(int32_t cameraType, std::string typeName);
    ~NotPresentCamera() override { StopGrabbing(); }

    void ReadSettings(std::istream& in, int32_t id, std::string& key) override;
    void WriteSettings(std::ostream& out) override;
    int32_t Open() override;
    int32_t Initialize() override { return -1; }
    int32_t Close() override { return 1; }
    int32_t Capture(Image&) override { return -1; }
    int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t index) override;
    void AdjustGain(double) override {}
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return -1; }
    double GetAspectRatio() override { return 4.0 / 3.0; }
    int32_t SetIntProperty(int32_t) override { return -1; }
    int32_t SetGain(int32_t) override { return -1; }
    double ReadShutter() override { return 0; }
    int32_t SetShutter(double) override { return -1; }
    std::string GetFormatText() override { return {}; }
    double GetFrameRate() override { return 0; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return m_TypeName; }
    int32_t GetWidth() override { return 0; }
    int32_t GetHeight() override { return 0; }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t) override {}

protected:
    int32_t GrabPeriodMs() const override { return 100; }
    int32_t RingSize() const override { return 0; }

private:
    std::string m_TypeName;
    KeptEntry m_Settings;
};

} // namespace orbisk

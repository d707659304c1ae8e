#pragma once

#include "cameras/industrial/dmk_camera.h"

namespace orbisk {

// The monochrome model: 2048x2048, or 1024x1024 with 2x2 binning.
class DMK33UXCamera final : public DMKCamera
{
public:
    explicit DMK33UXCamera(std::shared_ptr<IndustrialDeviceLibrary> library = AravisDeviceLibrary());
    ~DMK33UXCamera() override;

    std::string GetTypeName() const override { return "DMK33UXCamera"; }
    std::vector<std::string> GetFormatTexts() override;
    // 50 images per second in the binned mode, else 15.
    double GetRecommendedMaxImageRate() const override;
};

// The colour model: 1536x1536, or the centre 1024x1024.
class DMK27AUCamera final : public DMKCamera
{
public:
    explicit DMK27AUCamera(std::shared_ptr<IndustrialDeviceLibrary> library = AravisDeviceLibrary());
    ~DMK27AUCamera() override;

    std::string GetTypeName() const override { return "DMK27AUCamera"; }
};

} // namespace orbisk

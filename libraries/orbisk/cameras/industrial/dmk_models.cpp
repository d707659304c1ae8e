#include "cameras/industrial/dmk_models.h"

namespace orbisk {

namespace {

// Both models take their modes from a two-entry table; any other mode is mode 0.
struct Mode
{
    const char* text;
    int32_t size;
    int32_t binning;
};

uint8_t ParseMode(const Mode (&modes)[2], const std::string& text)
{
    for (uint8_t mode = 0; mode < 2; ++mode) {
        if (text == modes[mode].text)
            return mode;
    }
    return DMKCamera::kNoDevice;
}

std::string ModeText(const Mode (&modes)[2], uint8_t mode)
{
    return mode < 2 ? modes[mode].text : "undefined";
}

IndustrialFormat ModeFormat(const Mode (&modes)[2], uint8_t mode, std::vector<std::string> pixelFormats)
{
    const Mode& m = modes[mode == 1 ? 1 : 0];
    return {std::move(pixelFormats), m.size, m.size, m.binning, -1, -1};
}

constexpr Mode k33UXModes[2] = {{"2048x2048", 2048, 1}, {"1024x1024", 1024, 2}};
constexpr Mode k27AUModes[2] = {{"1536x1536", 1536, 1}, {"1024x1024", 1024, 1}};
const std::vector<std::string> kGrey{"Mono8"};
const std::vector<std::string> kColour{"RGB8", "BGR8"};

} // namespace

DMK33UXCamera::DMK33UXCamera(std::shared_ptr<IndustrialDeviceLibrary> library)
    : DMKCamera(CAMERA_DMK33UX, std::move(library))
{
}

DMK33UXCamera::~DMK33UXCamera()
{
    StopGrabbing();
}

std::vector<std::string> DMK33UXCamera::GetFormatTexts()
{
    return {"2048x2048 24 bit color", "1024x1024 24 bit color"};
}

double DMK33UXCamera::GetRecommendedMaxImageRate() const
{
    return m_ResolutionMode == 1 ? 50.0 : 15.0;
}

uint8_t DMK33UXCamera::ParseResolution(const std::string& text) const
{
    return ParseMode(k33UXModes, text);
}

std::string DMK33UXCamera::GetResolutionText(uint8_t mode) const
{
    return ModeText(k33UXModes, mode);
}

IndustrialFormat DMK33UXCamera::GetModeFormat(uint8_t mode) const
{
    return ModeFormat(k33UXModes, mode, kGrey);
}

IndustrialFormat DMK33UXCamera::GetRoiFormat(int32_t width, int32_t height) const
{
    return {kGrey, width, height, 1, -1, -1};
}

DMK27AUCamera::DMK27AUCamera(std::shared_ptr<IndustrialDeviceLibrary> library)
    : DMKCamera(CAMERA_DMK27AU, std::move(library))
{
}

DMK27AUCamera::~DMK27AUCamera()
{
    StopGrabbing();
}

uint8_t DMK27AUCamera::ParseResolution(const std::string& text) const
{
    return ParseMode(k27AUModes, text);
}

std::string DMK27AUCamera::GetResolutionText(uint8_t mode) const
{
    return ModeText(k27AUModes, mode);
}

IndustrialFormat DMK27AUCamera::GetModeFormat(uint8_t mode) const
{
    return ModeFormat(k27AUModes, mode, kColour);
}

IndustrialFormat DMK27AUCamera::GetRoiFormat(int32_t width, int32_t height) const
{
    return {kColour, width, height, 1, -1, -1};
}

} // namespace orbisk

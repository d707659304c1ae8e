/*
 * Binds two camera models to their resolution tables and pixel formats, which the DMKCamera base
 * receives together with the type constant and the device library.
 */
#include "cameras/industrial/dmk_models.h"

namespace orbisk {

namespace {

const DMKModel kGrey{{{"2048x2048", 2048, 1}, {"1024x1024", 1024, 2}}, {"Mono8"}};
const DMKModel kColour{{{"1536x1536", 1536, 1}, {"1024x1024", 1024, 1}}, {"RGB8", "BGR8"}};

} // namespace

DMK33UXCamera::DMK33UXCamera(std::shared_ptr<IndustrialDeviceLibrary> library)
    : DMKCamera(CAMERA_DMK33UX, kGrey, std::move(library))
{
}

DMK33UXCamera::~DMK33UXCamera()
{
    // Called here because, once this body ends, virtual calls no longer reach this class's
    // overrides.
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

DMK27AUCamera::DMK27AUCamera(std::shared_ptr<IndustrialDeviceLibrary> library)
    : DMKCamera(CAMERA_DMK27AU, kColour, std::move(library))
{
}

DMK27AUCamera::~DMK27AUCamera()
{
    StopGrabbing();
}

} // namespace orbisk

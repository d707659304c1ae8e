/*
 * Translates between camera type codes and their settings names through one table. Both lookups
 * scan it from the top and stop at the first match, so row order matters.
 */
#include "cameras/camera_type.h"

namespace orbisk {

namespace {

struct TypeName
{
    int32_t type;
    const char* name;
};

// Written names first; "DMKCamera" is an older name of type 5.
constexpr TypeName kTypeNames[] = {
    {CAMERA_DAGE, "DageCamera"},
    {CAMERA_RETIGA, "RetigaCamera"},
    {CAMERA_SONY700, "Sony700Camera"},
    {CAMERA_SONY910, "Sony910Camera"},
    {CAMERA_SENSICAM_EM, "SensiCamEMCamera"},
    {CAMERA_DMK33UX, "DMK33UXCamera"},
    {CAMERA_LOGITECH_WEBCAM, "LogitechWebCam"},
    {CAMERA_VIRTUAL, "VirtualCamera"},
    {CAMERA_AUTODETECT, "AutoDetectCamera"},
    {CAMERA_SEE3CAM, "See3Cam"},
    {CAMERA_DMK27AU, "DMK27AUCamera"},
    {CAMERA_ARDUCAM_OV9281, "ArducamOV9281"},
    {CAMERA_DMK33UX, "DMKCamera"},
};

} // namespace

const char* CameraTypeName(int32_t type)
{
    // Code 5 stands in two rows; the scan meets "DMK33UXCamera" first and so does not return
    // "DMKCamera".
    for (const TypeName& entry : kTypeNames) {
        if (entry.type == type)
            return entry.name;
    }
    return "";
}

int32_t CameraTypeFromName(const std::string& name)
{
    for (const TypeName& entry : kTypeNames) {
        // The comparison is exact, so "dmkcamera" gives -1.
        if (name == entry.name)
            return entry.type;
    }
    return -1;
}

} // namespace orbisk

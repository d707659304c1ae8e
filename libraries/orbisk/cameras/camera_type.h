#pragma once

#include <cstdint>
#include <string>

namespace orbisk {

// Camera type codes; images carry them in their acquisition record.
enum CameraType : int32_t
{
    CAMERA_DAGE = 0,
    CAMERA_RETIGA = 1,
    CAMERA_SONY700 = 2,
    CAMERA_SONY910 = 3,
    CAMERA_SENSICAM_EM = 4,
    CAMERA_DMK33UX = 5,
    CAMERA_LOGITECH_WEBCAM = 6,
    CAMERA_VIRTUAL = 7,
    CAMERA_AUTODETECT = 8,
    CAMERA_SEE3CAM = 9,
    CAMERA_DMK27AU = 10,
    CAMERA_ARDUCAM_OV9281 = 11,
};

// The hardware-file type name of a code; empty for an unknown code.
const char* CameraTypeName(int32_t type);
// The code of a hardware-file type name ("DMKCamera" reads as 5); -1 for an
// unknown name.
int32_t CameraTypeFromName(const std::string& name);

} // namespace orbisk

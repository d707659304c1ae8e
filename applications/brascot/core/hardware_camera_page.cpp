/*
 * Copies a camera's settings into values a page can edit and writes them back on Apply. The
 * constructor takes the snapshot and finds the current format's index; the camera itself is not
 * kept, so Apply is handed it again. Apply first compares page and camera, then sets the
 * resolution, and only after the shutter check the remaining settings.
 */
#include "brascot/core/hardware_camera_page.h"

#include "brascot/core/float_almost_equal.h"
#include "cameras/camera.h"
#include "cameras/camera_type.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/display.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace brascot {

namespace {

// Zero, negative and NaN values fail the comparison and give 0. The cap of 1e9 keeps large ones
// within uint32_t before the conversion.
uint32_t WholeSetting(double value)
{
    return value > 0 ? orbisk::CheckedInteger<uint32_t>(std::min(value, 1e9), orbisk::Rounding::HalfAway)
                           .value_or(0)
                     : 0;
}

} // namespace

CameraPageModel::CameraPageModel(orbisk::Camera& camera, int32_t orientation)
    : shutter(static_cast<float>(camera.GetShutter())), gain(WholeSetting(camera.GetGain())),
      autoShutter(camera.IsAutoShutter()), autoGain(camera.IsAutoGain()),
      focus(WholeSetting(camera.GetFocus())), orientation(orientation == kVertical ? kVertical : kHorizontal),
      m_Formats(camera.GetFormatTexts()),
      m_WebCamera(camera.GetCameraType() == orbisk::CAMERA_LOGITECH_WEBCAM)
{
    // A format text missing from the list selects index 0. The applied index starts equal to it,
    // so a page left untouched does not call SetMode.
    const auto current = std::find(m_Formats.begin(), m_Formats.end(), camera.GetFormatText());
    resolution = current == m_Formats.end() ? 0 : static_cast<int>(std::distance(m_Formats.begin(), current));
    m_AppliedResolution = resolution;
}

bool CameraPageModel::ShowsOrientation() const
{
    return !m_WebCamera && !orbisk::vtController::IsPryllox();
}

CameraPageModel::Result CameraPageModel::Apply(orbisk::Camera& camera, orbisk::Display* liveDisplay,
                                               int32_t& storedOrientation)
{
    Result result;
    // Compared before the setters below run, since they would bring the camera in line with the
    // page. The flag is filled in even when the shutter is then refused.
    result.changed = !FloatAlmostEqual(static_cast<float>(gain), static_cast<float>(camera.GetGain())) ||
                     !FloatAlmostEqual(shutter, static_cast<float>(camera.GetShutter())) ||
                     !FloatAlmostEqual(static_cast<float>(focus), static_cast<float>(camera.GetFocus())) ||
                     resolution != m_AppliedResolution;
    if (resolution != m_AppliedResolution && resolution >= 0 &&
        resolution < static_cast<int>(m_Formats.size())) {
        camera.SetMode(static_cast<uint8_t>(resolution));
        m_AppliedResolution = resolution;
        // Read after SetMode to get the new size: 640 by 480 gives "640x480 ".
        const std::string size =
            std::to_string(camera.GetWidth()) + "x" + std::to_string(camera.GetHeight()) + " ";
        if (liveDisplay != nullptr)
            liveDisplay->ChangeOverlay(
                [&size](orbisk::DisplayOverlay& overlay) { overlay.m_InfoText = size; });
    }
    // Exactly 50 passes, while 50.5 returns here, even with automatic shutter on. Gain, shutter,
    // focus and orientation stay unwritten, but a new resolution remains set.
    if (shutter > kMaximumShutterMs) {
        result.error = "Error:  Maximum Shutter = 50 mS\n";
        return result;
    }
    if (autoGain)
        camera.SetAutoGain(true);
    else
        camera.SetGain(static_cast<int32_t>(gain));
    if (autoShutter)
        camera.SetAutoShutter(true);
    else
        camera.SetShutter(shutter);
    camera.SetFocus(static_cast<int32_t>(focus));
    // Read back, the camera's readouts show at once what it now has.
    camera.GetGain();
    camera.GetShutter();
    storedOrientation = orientation;
    if (liveDisplay != nullptr) {
        const int32_t arrows =
            orbisk::CollectVeltraneBiaxial::ArrowModeFor(orbisk::vtController::IsPryllox(), orientation);
        liveDisplay->ChangeOverlay(
            [arrows](orbisk::DisplayOverlay& overlay) { overlay.m_ResizeRect.m_Mode = arrows; });
    }
    return result;
}

} // namespace brascot

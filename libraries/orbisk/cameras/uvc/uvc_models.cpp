/*
 * Adapts three USB cameras to a shared base class. Each one picks its device from a list of names,
 * picks one of the listed modes and writes its own starting picture settings. For the See3CAM the
 * order matters: FindDevice also stores the model, and both ChooseMode and ApplyPictureSettings
 * branch on it.
 */
#include "cameras/uvc/uvc_models.h"

#include "images/numeric_helpers.h"
#include "platform/checked_integer.h"

#include <algorithm>
#include <cmath>

namespace orbisk {

namespace {

const UvcModel kWebCam{"LogitechWebCam", "WebCam", "Logitech Camera Initialized.\n", true, false, false};
const UvcModel kSee3Cam{"See3Cam", "See3Cam", "See3 Camera Initialized.\n", false, true, true};
const UvcModel kOV9281{"ArducamOV9281", "WebCam", "ArduOV9281 Camera Initialized.\n", false, false, true};

bool Holds(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The last name that `fits`; -1 none.
template <typename Fits> int32_t LastName(const std::vector<std::string>& names, Fits fits)
{
    // An empty list also ends as -1.
    int32_t found = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (fits(names[i]))
            found = static_cast<int32_t>(i);
    }
    return found;
}

} // namespace

// ---------------------------------------------------------------- web camera

LogitechWebCam::LogitechWebCam(std::unique_ptr<VideoSource> source)
    : UvcCamera(CAMERA_LOGITECH_WEBCAM, kWebCam, std::move(source), 15.0, 128.0, 90.0, 5.0, 1440, 1080)
{
}

LogitechWebCam::~LogitechWebCam()
{
    // Grabbing has to end while the object is still of this class; once this body is done, virtual
    // calls no longer reach its overrides.
    StopGrabbing();
}

int32_t LogitechWebCam::FindDevice(const std::vector<std::string>& names)
{
    return LastName(names, [](const std::string& name) {
        const std::string upper = UpperAscii(name);
        // Both tests see the name in upper case, so "HD Webcam" fits and "Integrated Webcam" does
        // not.
        return Holds(upper, "WEBCAM") && !Holds(upper, "INTEGRATED");
    });
}

int32_t LogitechWebCam::ChooseMode() const
{
    return FindMode(m_Modes, 1920, 1080, 5, 1);
}

void LogitechWebCam::ApplyPictureSettings()
{
    m_Shutter = 15.0;
    m_Gain = 10.0;
    // The focus is the one setting taken from its member instead of a fixed number. If it has no
    // valid unsigned value it is not sent, and the other settings still go out.
    if (const std::optional<uint32_t> focus = CheckedInteger<uint32_t>(m_Focus))
        SetFocusPosition(*focus);
    SetShutter(15.0);
    SetGainValue(10);
    SetContrast(128);
    SetBrightness(128);
    SetWhiteBalance(3500);
}

// ---------------------------------------------------------------- See3CAM

CSee3Cam::CSee3Cam(std::unique_ptr<VideoSource> source)
    : UvcCamera(CAMERA_SEE3CAM, kSee3Cam, std::move(source), 15.0, 1.0, 0.0, 50.0, 1440, 1080)
{
}

CSee3Cam::~CSee3Cam()
{
    StopGrabbing();
}

int32_t CSee3Cam::FindDevice(const std::vector<std::string>& names)
{
    // Names compare in their own case; the model is the last fitting name's.
    int32_t found = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (!Holds(name, "See3CAM"))
            continue;
        found = static_cast<int32_t>(i);
        // The three tests are independent and a later one overrides an earlier one. "CU130" holds
        // "130" but not "CU30", so it gives model 1. A name that fits none of them leaves the
        // model as it was.
        if (Holds(name, "50"))
            m_See3Model = 0;
        if (Holds(name, "130"))
            m_See3Model = 1;
        if (Holds(name, "CU30"))
            m_See3Model = 2;
    }
    return found;
}

int32_t CSee3Cam::ChooseMode() const
{
    if (m_See3Model == 2) {
        const int32_t reduced = FindMode(m_Modes, 1152, 768);
        // The reduced frame needs both resolution mode 1 and a device that lists it; otherwise the
        // full 2048 x 1536 is looked up.
        return m_ResolutionMode == 1 && reduced >= 0 ? reduced : FindMode(m_Modes, 2048, 1536);
    }
    // The order is the preference: a device that lists both sizes runs at 1920 x 1080. Only when
    // neither is found does the search fall through to 2592 x 1944.
    for (const auto& [width, height] : {std::pair{1920u, 1080u}, std::pair{3840u, 2160u}}) {
        if (const int32_t position = FindMode(m_Modes, width, height); position >= 0)
            return position;
    }
    return FindMode(m_Modes, 2592, 1944);
}

void CSee3Cam::ApplyPictureSettings()
{
    // Model 0 is left with the control values it already has.
    if (m_See3Model == 0)
        return;
    const bool model1 = m_See3Model == 1;
    // Shutter and gain come from the members, so values set earlier are sent again; the picture
    // controls below are fixed per model.
    SetShutter(m_Shutter);
    if (const std::optional<int32_t> gain = CheckedInteger<int32_t>(m_Gain))
        SetGainValue(*gain);
    SetSaturation(model1 ? 8 : 16);
    SetContrast(20);
    SetSharpness(50);
    SetGamma(model1 ? 405 : 400);
    SetWhiteBalance(model1 ? 5550 : 4500);
}

// ---------------------------------------------------------------- OV9281

ArducamOV9281::ArducamOV9281(std::unique_ptr<VideoSource> source)
    : UvcCamera(CAMERA_ARDUCAM_OV9281, kOV9281, std::move(source), 4.0, 20.0, 0.0, 100.0, 1280, 800)
{
}

ArducamOV9281::~ArducamOV9281()
{
    StopGrabbing();
}

int32_t ArducamOV9281::FindDevice(const std::vector<std::string>& names)
{
    return LastName(names, [](const std::string& name) {
        const std::string upper = UpperAscii(name);
        return Holds(upper, "ARDUCAM") && Holds(upper, "OV9281");
    });
}

int32_t ArducamOV9281::ChooseMode() const
{
    return FindMode(m_Modes, 1280, 800, 100, 1);
}

void ArducamOV9281::ApplyPictureSettings()
{
    // The members get the same values as the controls below, replacing what was stored before.
    m_Shutter = 0.5;
    m_Gain = 0;
    SetShutter(0.5);
    SetGainValue(0);
    SetContrast(64);
    SetBrightness(-30);
    SetGamma(100);
}

// Turns the frame rate into whole milliseconds, rounded down: 100 frames per second give 10 ms, 30
// give 33. A rate below 1, 0 included, gives 10.
int32_t ArducamOV9281::GrabPeriodMs() const
{
    // One grab per frame; a rate that says nothing keeps the 100 frames per second of the mode.
    return m_FrameRate >= 1 ? CheckedInteger<int32_t>(1000 / m_FrameRate, Rounding::Down).value_or(10) : 10;
}

} // namespace orbisk

#pragma once

#include "devices/controller_axis.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {
class Camera;
struct ProtocolSet;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// The limits a second-generation controller reports at connection: whether
// they apply, the highest data and image frequencies (Hz), and whether force
// control and image capture are allowed.
struct ControllerLimits
{
    bool apply = false;
    int32_t maxDataHz = 10;
    int32_t maxImageHz = 5;
    bool forceControl = false;
    bool imageCapture = false;

    static ControllerLimits Of(const orbisk::vtController& controller);
};

// The common half of the second generation's set editors: what they know of
// the machine, the texts of their lists and the codes of a set, the lists the
// machine offers, and the checks that decide whether a set can be run. Each
// check appends its message to one text and returns true when it did.
class CSetParamEditBase
{
public:
    static constexpr int32_t kInvalidCode = 255;      // a text no list holds
    static constexpr int32_t kInvalidImageIndex = -1; // an image text no list holds
    static constexpr const char* kMagnitudeLabel = "Magnitude";

    // `axes` is the controller's axis table; `camera` may be null. The
    // specimen sizes (um, one per axis) are what "%" magnitudes are checked
    // against. `openHardwareSettings`, when given, shows the hardware
    // settings sheet; without it the camera question offers no resolution
    // change.
    CSetParamEditBase(const std::vector<orbisk::ControllerAxis>& axes, orbisk::vtController& controller,
                      orbisk::Camera* camera, std::array<double, 3> specimenSizes, orbisk::UiService& ui,
                      std::function<void()> openHardwareSettings = {});

    // --- texts and codes
    static std::string ModeText(int32_t code);
    static int32_t ParseMode(const std::string& text);
    static std::string FunctionText(int32_t code);
    static int32_t ParseFunction(const std::string& text);
    static std::string DataFrequencyText(int32_t index);
    static int32_t ParseDataFrequency(const std::string& text);
    static double DataFrequencyHz(int32_t index);
    static std::string ImageFrequencyText(int32_t index);
    static int32_t ParseImageFrequency(const std::string& text);
    static double ImageFrequencyHz(int32_t index);
    static std::string UnitsText(int32_t code);
    static int32_t ParseUnitsText(const std::string& text);
    static double UnitsScale(int32_t code);
    // "Preload Magnitude (<unit>)" with the axis's load unit, and that unit's scale factor.
    static std::string PreloadLabelForAxis(const orbisk::ControllerAxis& axis, double& factor);
    // Between psi, mmHg, kPa and MPa; any other pair, or the same unit, leaves the value.
    static float ConvertPressureUnits(int32_t from, int32_t to, float value);
    // The shortest stretch or recovery a machine of that system type and sub-type runs (s).
    static double MinNonZeroDuration(int32_t systemType, int32_t subType);
    // The same for the connected machine.
    static double MinNonZeroDuration();

    // --- lists the machine offers, in order
    static std::vector<std::string> FillModeList(const ControllerLimits& limits,
                                                 const orbisk::ControllerAxis& axis);
    // "Ramp" and "Sinusoid"; the default position is Sinusoid for displacement
    // and strain from image, Ramp for the force modes.
    static std::vector<std::string> FillFunctionList(int32_t mode, int& defaultIndex);
    static std::vector<std::string> FillUnitsList(int32_t mode, const orbisk::ControllerAxis& axis);
    static std::vector<std::string> FillDataFrequencyList(const ControllerLimits& limits, int32_t deviceType,
                                                          int sampleRate);
    static std::vector<std::string> FillImageFrequencyList(const ControllerLimits& limits, double frameRate);

    // --- checks
    // The fastest the axis moves (um/s) for the function.
    static int32_t MaxVelocity(const orbisk::vtController& controller, int axis, int32_t function);
    // The longest move (um) that accelerates for half of `duration` and brakes for the other half.
    static double MaxRampDistance(int axis, double duration, const orbisk::vtController& controller);
    static bool CheckVelocity(int axis, int32_t mode, const orbisk::vtController& controller,
                              int32_t function, double size, double magnitude, char letter, int32_t units,
                              bool skipStretch, bool skipRecovery, double stretchDuration,
                              double recoveryDuration, std::string& errors);
    static bool CheckPreloadCapacity(const orbisk::vtController& controller, double preload, int axis,
                                     std::string& errors);
    static bool CheckPressureRegulator(const orbisk::ControllerAxis& axis, double magnitude,
                                       orbisk::vtController& controller, int32_t units, std::string& errors);
    // Appends a warning, not an error.
    static bool CheckStrainFromImagePreload(int32_t mode, const orbisk::vtController& controller,
                                            int32_t preloadType, int axis, std::string& warnings);

    // Reads the camera's frame rate and size, when there is a camera.
    void RefreshCameraValues();
    // Whether the camera keeps up with the image frequency: 0 go on, 1 keep the editor open.
    int AskCameraRate(int32_t imageIndex);

    const std::vector<orbisk::ControllerAxis>& Axes() const { return m_Axes; }
    orbisk::vtController& Controller() const { return m_Controller; }
    double SpecimenSize(int axis) const;
    double CameraFrameRate() const { return m_CameraFrameRate; }
    int32_t CameraWidth() const { return m_CameraWidth; }
    int32_t CameraHeight() const { return m_CameraHeight; }
    bool CanOpenHardwareSettings() const { return static_cast<bool>(m_OpenHardwareSettings); }

protected:
    orbisk::UiService& Ui() const { return m_Ui; }

private:
    void OpenHardwareSettings();

    const std::vector<orbisk::ControllerAxis>& m_Axes;
    orbisk::vtController& m_Controller;
    orbisk::Camera* m_Camera;
    std::array<double, 3> m_SpecimenSizes;
    orbisk::UiService& m_Ui;
    std::function<void()> m_OpenHardwareSettings;
    double m_CameraFrameRate = 15.0;
    int32_t m_CameraWidth = 2048;
    int32_t m_CameraHeight = 2048;
};

} // namespace brascot

#pragma once

#include "brascot/core/held_controller_task.h"
#include "controls/core/shared_log_edit.h"
#include "display/display_overlay.h"

#include <functional>
#include <optional>
#include <string>

namespace orbisk {
class Display;
class UiService;
class vtGen2;
} // namespace orbisk

namespace brascot {

class DeferredCalls;

// "Image Scale Calibration": two cross-hairs on the live picture are put on
// marks a known distance apart; the scale in pixels per mm (or um) is
// calculated and stored in the controller (pixels per um) and in the test's
// image scale log. While the model lives the live window shows both
// cross-hairs and none of its boxes and takes the mouse; everything is as
// before once it goes. GUI thread.
class ImageScaleModel
{
public:
    // `log` is the test's image scale log as the tool opened on it. `saveLog`
    // writes a stored scale (pixels per um) into that log: empty when written,
    // else what the operator is told.
    ImageScaleModel(controls::SharedLogEdit log, std::function<std::string(float scale)> saveLog,
                    orbisk::vtGen2* controller, orbisk::Display* display, orbisk::UiService& ui,
                    DeferredCalls& timers);
    ~ImageScaleModel();
    ImageScaleModel(const ImageScaleModel&) = delete;
    ImageScaleModel& operator=(const ImageScaleModel&) = delete;

    // mm when axis 0 offers mm positions, else um.
    bool InMillimetres() const { return m_Millimetres; }
    std::string UnitLabel() const { return m_Millimetres ? "mm" : "um"; }
    std::string StepCaption() const { return m_Millimetres ? "3. Pixels Per mm" : "3. Pixels Per um"; }
    // The controller's scale, per unit shown, to 5 decimals.
    double PreviousValue() const { return m_Previous; }
    double CalculatedValue() const { return m_Calculated; }
    const std::string& Status() const { return m_Status; }

    // "Calculate": the cross-hairs' distance in pixels over `distance`; a
    // distance that is not above 0 is refused with a message and changes nothing.
    bool Calculate(double distance);
    // "Apply": calculates, then stores the scale in the controller while the
    // manual-control loop holds, and in the test's log ("Success." only when
    // both took it; a log that could not be written is shown); `changed` is
    // told when the status changed. Nothing when the distance is refused, nor
    // when the operator answers No to replacing a scale that was saved in the
    // log elsewhere since the tool opened (asked before anything is stored).
    void Apply(double distance, std::function<void()> changed);
    bool IsBusy() const { return m_Task.IsBusy(); }

private:
    controls::SharedLogEdit m_Log;
    std::function<std::string(float)> m_SaveLog;
    orbisk::vtGen2* m_Controller;
    orbisk::Display* m_Display;
    orbisk::UiService& m_Ui;
    bool m_Millimetres = false;
    double m_Previous = 0.0;
    double m_Calculated = 0.0;
    std::string m_Status;
    orbisk::DisplayOverlay m_SavedOverlay;
    std::optional<bool> m_SavedMouse;
    HeldControllerTask m_Task;
};

} // namespace brascot

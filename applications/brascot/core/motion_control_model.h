#pragma once

#include "brascot/core/controller_hold.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orbisk {
class UiService;
class vtGen2;
} // namespace orbisk

namespace brascot {

class DeferredCalls;

// One axis of "Motion Control Settings" as its controls show it.
struct MotionControlAxis
{
    std::string caption; // "<axis name> Axis"
    // "Force", "Force From Image" and "Strain From Image" as the channel mask allows.
    std::vector<std::string> sources;
    int source = -1;
    int velocity = 8;      // 1 to 10
    int acceleration = 10; // 1 to 10
    int algorithm = 0;     // 0 Adaptive, 1 PID
    double k0 = 0.0;
    double kp = 0.0;
    double ki = 0.0;
    double kd = 0.0;
};

// "Motion Control Settings" of the second generation: the velocity and
// acceleration of each axis in the motion settings record (sent by the
// controller at its next apply) and, in advanced mode, the algorithm and
// gains of each axis's control loops. The manual-control loop is held from
// construction to destruction. The controller is written off the GUI thread;
// its end is told on the GUI thread.
class MotionControlModel
{
public:
    static constexpr const char* kForce = "Force";
    static constexpr const char* kForceFromImage = "Force From Image";
    static constexpr const char* kStrainFromImage = "Strain From Image";
    static constexpr const char* kRefused = "Error: the controller did not accept the settings.";
    static constexpr int kPollMs = 20;

    MotionControlModel(orbisk::vtGen2& controller, DeferredCalls& timers, orbisk::UiService& ui);
    ~MotionControlModel();
    MotionControlModel(const MotionControlModel&) = delete;
    MotionControlModel& operator=(const MotionControlModel&) = delete;

    // The axes the controller has, at most three.
    int AxisCount() const { return m_AxisCount; }
    // Shows the loop set of the axis's source from the controller's cache.
    void ShowSource(int axis);

    // Enabling rules.
    bool AdaptiveEnabled(int axis) const;
    bool K0Enabled(int axis) const;
    bool GainsEnabled(int axis) const;

    // Checks, asks and stores; in advanced mode writes the loops and re-reads
    // them, then tells "Success!" or the refusal and calls `done`. False when
    // refused or declined (nothing changed, `done` is not called).
    bool Apply(std::function<void()> done);
    // Writes the controller's default loops of every axis, re-reads them and
    // shows them; then calls `done`.
    void ResetToDefaults(std::function<void()> done);
    bool IsBusy() const { return m_Busy; }

    std::array<MotionControlAxis, 3> m_Axes{};
    bool m_Advanced = false;

private:
    bool StrainFromImage(int axis) const;
    // The gains are kept negated for the first axis's strain from image on the uniaxial family.
    bool Negated(int axis) const;
    // Runs `write` on the worker; on the GUI thread then `after(accepted)`.
    void RunWrites(std::function<bool()> write, std::function<void(bool accepted)> after);
    void PollWrites(std::function<void(bool)> after);

    orbisk::vtGen2& m_Controller;
    DeferredCalls& m_Timers;
    orbisk::UiService& m_Ui;
    ControllerHold m_Hold;
    int m_AxisCount;
    bool m_Busy = false;
    std::thread m_Writer;
    std::atomic<bool> m_Written{false};
    std::atomic<bool> m_Accepted{false};
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot

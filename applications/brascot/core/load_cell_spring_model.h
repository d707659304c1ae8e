#pragma once

#include "brascot/core/controller_hold.h"
#include "brascot/core/held_jog.h"
#include "brascot/core/load_cell_dialog_context.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace brascot {

// The proposed calibration preload (mN) of a load cell of that capacity
// (hundredths of a newton): 30 % of it, 300 mN for the 0.5 N cell.
double SpringCalibrationPreload(double capacity);

// What a spring calibration of load cell `axis` (0 X, 1 Y) tells the user:
// the relative difference to the previous factor and the verdict. A change
// of more than 4 %, or a previous factor of 0 (difference "n/a"), is out of
// tolerance.
struct SpringVerdict
{
    std::string text;
    std::string caption;
    bool outOfTolerance = false;
};
SpringVerdict SpringCalibrationVerdict(int axis, double previous, double calculated);

// "Load Cell Calibration" by spring, for the planar biaxial product: per axis
// the spring constant, a preload, the measurement of the controller against
// the spring and the choice of factor. Mode 0 holds the manual-control loop
// for the model's life and acts once it holds; mode 1 (no loop runs) acts at
// once. Measurements and stores run on the busy runner's worker, whose Cancel
// raises the controller's abort flag; the forces are read every kForcePollMs
// meanwhile. GUI thread; `changed` tells the window to show the fields again.
class LoadCellSpringModel
{
public:
    static constexpr int kForcePollMs = 500;
    static constexpr int kForceSamples = 5;
    static constexpr int kJogSpeed = 7;
    static constexpr int32_t kPreloadTravelUm = 20000;

    struct SpringAxis
    {
        double capacity = 0.0; // N
        std::string springConstant;
        double preload = 0.0; // mN
        double calculated = 0.0;
        double previous = 0.0;
        std::string previousCaption;
    };

    explicit LoadCellSpringModel(const LoadCellDialogContext& context);
    ~LoadCellSpringModel();
    LoadCellSpringModel(const LoadCellSpringModel&) = delete;
    LoadCellSpringModel& operator=(const LoadCellSpringModel&) = delete;

    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }

    const SpringAxis& Axis(int axis) const { return m_Axes[Index(axis)]; }
    void SetSpringConstant(int axis, std::string text)
    {
        m_Axes[Index(axis)].springConstant = std::move(text);
    }
    void SetPreload(int axis, double preload) { m_Axes[Index(axis)].preload = preload; }
    bool IsWorking() const { return m_Working; }

    void Run(int axis);
    void MoveToPreload(int axis);
    void ZeroLoadCells();
    // Cancel: the abort flag a running measurement tests between its steps.
    void Cancel();
    // "Jog +" (direction 1) and "Jog -" (direction 0) of an axis.
    void JogPress(int axis, uint8_t direction);
    void JogRelease() { m_Jog.Release(); }

private:
    static size_t Index(int axis) { return axis == 1 ? 1 : 0; }
    // Runs `then` once the controller is the dialog's (mode 0: the loop holds).
    void WhenReady(std::function<void()> then);
    // `work` on the worker (its Cancel raises the abort flag), then `done` on
    // the GUI thread; nothing while other work is under way.
    void Start(const std::string& text, std::function<void()> work, std::function<void()> done);
    void Measured(int axis, double result);
    // Stores the factor and reads the forces once.
    void Store(int axis, std::optional<double> factor);
    void SchedulePoll();
    void Poll();
    bool PostJog(int speed, uint8_t direction);
    void Notify();

    LoadCellDialogContext m_Context;
    std::optional<ControllerHold> m_Hold;
    std::function<void()> m_Changed;
    std::array<SpringAxis, 2> m_Axes{};
    bool m_Working = false;
    int m_JogCode = -1;
    HeldJog m_Jog;
    std::thread m_Poller;
    std::shared_ptr<std::atomic<bool>> m_Polling = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot

/*
 * Edits a copy of the motion settings of up to three axes and puts it back into the controller.
 * The constructor fills m_Axes from the settings record and, through ShowSource, from the cached
 * control loops. Apply checks the copy, stores velocity and acceleration, and in advanced mode
 * also writes the loops. Loop writes run on a worker thread started by RunWrites, while PollWrites
 * looks for their end by timer and then runs the follow-up. m_Busy spans that time and keeps Apply
 * and ResetToDefaults from starting a second round.
 */
#include "brascot/core/motion_control_model.h"

#include "brascot/core/deferred_calls.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>

namespace brascot {
namespace {

constexpr int kStrainFromImageLoops = 20; // loop of the strain-from-image set of axis a: 20 + a
constexpr int kDefaultLoopsA = 10;        // "Reset to Hardware Defaults" writes loops 10 + a
constexpr int kDefaultLoopsB = 30;        // and 30 + a

bool UniaxialFamily()
{
    const int32_t system = orbisk::ControllerSystemType.load();
    return system == orbisk::kSystemTorvanel || system == orbisk::kSystemTorvanelPlus;
}

// Cuts to the decimals of `scale` with floor, so negative values move away from zero: at scale
// 1000, 0.1239 gives 0.123 but -0.1234 gives -0.124.
double Truncated(double value, double scale)
{
    return std::floor(value * scale) / scale;
}

bool InRange(int value)
{
    return value >= 1 && value <= 10;
}

} // namespace

MotionControlModel::MotionControlModel(orbisk::vtGen2& controller, DeferredCalls& timers,
                                       orbisk::UiService& ui)
    : m_Controller(controller), m_Timers(timers), m_Ui(ui), m_Hold(&controller, timers),
      m_AxisCount(std::min(controller.GetAxisCount(), 3))
{
    const orbisk::MotionSettings& record = controller.m_MotionSettings;
    // Velocity and acceleration are loaded even for axes the controller lacks, because the range
    // check in Apply covers all three entries.
    for (int a = 0; a < 3; ++a) {
        MotionControlAxis& axis = m_Axes[static_cast<size_t>(a)];
        axis.velocity = record.velocity[static_cast<size_t>(a)];
        axis.acceleration = record.acceleration[static_cast<size_t>(a)];
        if (a >= m_AxisCount)
            continue;
        const orbisk::ControllerAxis& table = controller.m_Axes[static_cast<size_t>(a)];
        axis.caption = table.name + " Axis";
        const std::pair<uint8_t, const char*> sources[] = {{orbisk::kAxisLoadChannel, kForce},
                                                           {orbisk::kAxisForceFromImage, kForceFromImage},
                                                           {orbisk::kAxisStrainFromImage, kStrainFromImage}};
        for (const auto& [bit, text] : sources)
            if ((table.channelMask & bit) != 0)
                axis.sources.emplace_back(text);
        // The first permitted source is preselected; -1 marks an axis without one, which Apply
        // then leaves out of the loop writes.
        axis.source = axis.sources.empty() ? -1 : 0;
        ShowSource(a);
    }
}

// Clearing the flag turns a poll still waiting in the timers into a no-op, and the join keeps this
// object and its controller reference valid until the worker has finished. Destruction therefore
// blocks while writes are running, and their `done` is not called.
MotionControlModel::~MotionControlModel()
{
    *m_Alive = false;
    if (m_Writer.joinable())
        m_Writer.join();
}

bool MotionControlModel::StrainFromImage(int axis) const
{
    const MotionControlAxis& a = m_Axes[static_cast<size_t>(axis)];
    return a.source >= 0 && a.sources[static_cast<size_t>(a.source)] == kStrainFromImage;
}

bool MotionControlModel::Negated(int axis) const
{
    return axis == 0 && StrainFromImage(axis) && UniaxialFamily();
}

// Overwrites the algorithm, K0 and gains of the axis with the cached ones, so unsaved edits to
// them are lost.
void MotionControlModel::ShowSource(int axis)
{
    MotionControlAxis& a = m_Axes[static_cast<size_t>(axis)];
    const orbisk::AxisLoops& loops = m_Controller.m_Loops[static_cast<size_t>(axis)];
    // "Force" and "Force From Image" share the force loop.
    const orbisk::LoopSettings& set = StrainFromImage(axis) ? loops.load : loops.position;
    a.algorithm = set.mode;
    a.k0 = Truncated(set.factor, 100000.0);
    // The sign is turned after truncation: a stored gain of -0.1234 becomes -0.124 and is shown as
    // 0.124.
    const double sign = Negated(axis) ? -1.0 : 1.0;
    a.kp = sign * Truncated(set.gains[0], 1000.0);
    a.ki = sign * Truncated(set.gains[1], 1000.0);
    a.kd = sign * Truncated(set.gains[2], 1000.0);
}

// Compares with "Force" alone, so "Force From Image" does not offer the adaptive choice although
// it shows the same loop set.
bool MotionControlModel::AdaptiveEnabled(int axis) const
{
    const MotionControlAxis& a = m_Axes[static_cast<size_t>(axis)];
    return m_Advanced && a.source >= 0 && a.sources[static_cast<size_t>(a.source)] == kForce;
}

bool MotionControlModel::K0Enabled(int axis) const
{
    return m_Advanced && m_Axes[static_cast<size_t>(axis)].algorithm == 0;
}

bool MotionControlModel::GainsEnabled(int axis) const
{
    return m_Advanced && m_Axes[static_cast<size_t>(axis)].algorithm == 1;
}

bool MotionControlModel::Apply(std::function<void()> done)
{
    if (m_Busy)
        return false;
    std::string errors;
    if (!std::all_of(m_Axes.begin(), m_Axes.end(),
                     [](const MotionControlAxis& a) { return InRange(a.velocity); }))
        errors += "Error:  Force Control Velocity Must Be Between 1-10\n";
    if (!std::all_of(m_Axes.begin(), m_Axes.end(),
                     [](const MotionControlAxis& a) { return InRange(a.acceleration); }))
        errors += "Error:  Acceleration Must Be Between 1-10\n";
    // The two flags keep a message from repeating when several axes fail the same test. Loop
    // values are checked only in advanced mode, the only mode that writes them.
    if (m_Advanced) {
        bool kp = false;
        bool k0 = false;
        for (int i = 0; i < m_AxisCount; ++i) {
            const MotionControlAxis& a = m_Axes[static_cast<size_t>(i)];
            if (a.algorithm == 1 && a.kp == 0.0 && !kp) {
                errors += "Error:  Kp Must Be > 0\n";
                kp = true;
            }
            if (a.algorithm == 0 && !(a.k0 > 0.0) && !k0) {
                errors += "Error:  K0 Must Be > 0\n";
                k0 = true;
            }
        }
    }
    if (!errors.empty()) {
        m_Ui.MessageBox(errors, "", orbisk::MB_OK);
        return false;
    }
    // Accelerations 9 and 10 need a confirmation on the uniaxial family, with No as the default
    // button.
    if (UniaxialFamily() && m_Axes[0].acceleration > 8 &&
        m_Ui.MessageBox(
            "Warning: \n\nThe specified acceleration parameter may result in inertia-induced load "
            "errors that are larger than 0.2% of the load cell capacity. In many cases it may be "
            "helpful to locate the load cell on the fixed end of the specimen rather than the "
            "moving end. Please see the user manual for more information.\n\nWould you like to "
            "apply this setting anyway and continue?",
            "", orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2) != orbisk::IDYES)
        return false;

    // Nothing is stored before this point, so a failed check or a No above leaves the record
    // untouched.
    orbisk::MotionSettings& record = m_Controller.m_MotionSettings;
    for (int i = 0; i < m_AxisCount; ++i) {
        record.velocity[static_cast<size_t>(i)] = m_Axes[static_cast<size_t>(i)].velocity;
        record.acceleration[static_cast<size_t>(i)] = m_Axes[static_cast<size_t>(i)].acceleration;
    }
    if (!m_Advanced) {
        m_Ui.MessageBox("Success!", "", orbisk::MB_OK | orbisk::MB_ICONINFORMATION);
        done();
        return true;
    }

    // The values are copied out of m_Axes so that the worker does not read fields the GUI may be
    // editing meanwhile.
    struct Write
    {
        int axis;
        int set; // 0 the force set, 1 strain from image
        int algorithm;
        double k0;
        std::array<double, 3> gains;
    };
    std::vector<Write> writes;
    for (int i = 0; i < m_AxisCount; ++i) {
        const MotionControlAxis& a = m_Axes[static_cast<size_t>(i)];
        // An axis without any source has no loop to tune.
        if (a.source < 0)
            continue;
        // Undoes the sign change of ShowSource: a shown 0.124 goes back as -0.124 for a negated
        // axis.
        const double sign = Negated(i) ? -1.0 : 1.0;
        writes.push_back(
            {i, StrainFromImage(i) ? 1 : 0, a.algorithm, a.k0, {sign * a.kp, sign * a.ki, sign * a.kd}});
    }
    // K0 goes into the cached loop set here, before the worker exists; the worker itself sends
    // only gains and mode.
    for (const Write& w : writes) {
        orbisk::AxisLoops& loops = m_Controller.m_Loops[static_cast<size_t>(w.axis)];
        (w.set == 1 ? loops.load : loops.position).factor = static_cast<float>(w.k0);
    }
    RunWrites(
        [this, writes] {
            // `&=` does not short-circuit, so the remaining writes are still sent after one is
            // refused, and a single refusal makes the whole result false.
            bool accepted = true;
            for (const Write& w : writes) {
                // Axis 1 gives loop 1 for the force set and loop 21 for strain from image.
                const int loop = kStrainFromImageLoops * w.set + w.axis;
                for (int k = 0; k < 3; ++k)
                    accepted &= m_Controller.SetControlGain(
                                    loop, k, static_cast<float>(w.gains[static_cast<size_t>(k)])) == 0;
                accepted &= m_Controller.SetControlMode(loop, w.algorithm) == 0;
            }
            // Read back even after a refusal, since some of the writes may have been taken.
            m_Controller.ReadMotionControlSettings();
            return accepted;
        },
        [this, done = std::move(done)](bool accepted) {
            if (accepted)
                m_Ui.MessageBox("Success!", "", orbisk::MB_OK | orbisk::MB_ICONINFORMATION);
            else
                m_Ui.MessageBox(kRefused, "", orbisk::MB_OK | orbisk::MB_ICONERROR);
            done();
        });
    // In advanced mode true means the writes were started, not that they were accepted; `done`
    // follows when they end.
    return true;
}

// Ignored while writes are running, and `done` is then not called. Velocity and acceleration are
// not touched.
void MotionControlModel::ResetToDefaults(std::function<void()> done)
{
    if (m_Busy)
        return;
    for (int i = 0; i < m_AxisCount; ++i) {
        orbisk::AxisLoops& loops = m_Controller.m_Loops[static_cast<size_t>(i)];
        loops.position.factor = 1.0;
        loops.load.factor = 1.0;
    }
    RunWrites(
        [this, axes = m_AxisCount] {
            // For each axis two loops get zero gains and mode 0; axis 1, for example, uses loops
            // 11 and 31.
            bool accepted = true;
            for (int i = 0; i < axes; ++i)
                for (int loop : {kDefaultLoopsA + i, kDefaultLoopsB + i}) {
                    for (int k = 0; k < 3; ++k)
                        accepted &= m_Controller.SetControlGain(loop, k, 0.0) == 0;
                    accepted &= m_Controller.SetControlMode(loop, 0) == 0;
                }
            m_Controller.ReadMotionControlSettings();
            return accepted;
        },
        [this, done = std::move(done)](bool accepted) {
            // The cache was re-read by the worker, so the shown values are refreshed from it
            // whether or not the defaults were accepted.
            for (int i = 0; i < m_AxisCount; ++i)
                ShowSource(i);
            if (!accepted)
                m_Ui.MessageBox(kRefused, "", orbisk::MB_OK | orbisk::MB_ICONERROR);
            done();
        });
}

void MotionControlModel::RunWrites(std::function<bool()> write, std::function<void(bool)> after)
{
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_Writer.joinable())
        m_Writer.join();
    m_Busy = true;
    m_Written = false;
    m_Writer = std::thread([this, write = std::move(write)] {
        // The result is stored before the flag, so a poll that sees m_Written also sees the
        // matching m_Accepted.
        m_Accepted = write();
        m_Written = true;
    });
    PollWrites(std::move(after));
}

// Called first directly by RunWrites, so a very quick write can run `after` before RunWrites
// returns; otherwise it re-arms itself every kPollMs.
void MotionControlModel::PollWrites(std::function<void(bool)> after)
{
    if (!m_Written) {
        // The shared flag is captured by value because it must outlive the model: the timer may
        // fire after destruction, when `this` may no longer be used.
        m_Timers.CallAfter(kPollMs, [this, alive = m_Alive, after = std::move(after)]() mutable {
            if (*alive)
                PollWrites(std::move(after));
        });
        return;
    }
    // The thread is joined and m_Busy cleared before the callback, so `after` may start another
    // round of writes.
    m_Writer.join();
    m_Busy = false;
    after(m_Accepted);
}

} // namespace brascot

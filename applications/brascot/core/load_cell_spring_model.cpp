/*
 * Calibrates the load cells of two axes against a spring, and also moves to a preload, zeroes,
 * jogs and polls the forces. An action passes WhenReady, which waits for the hold in mode 0, then
 * Start, which lets one piece of work at a time onto the busy runner; Run goes on to Measured,
 * which judges the result and starts Store. m_Working keeps jogs and force polls off the
 * controller while work runs. Callbacks that can outlive the model test m_Alive before they touch
 * it.
 */
#include "brascot/core/load_cell_spring_model.h"

#include "brascot/core/deferred_calls.h"
#include "brascot/core/load_cell_factor.h"
#include "devices/vt_controller.h"
#include "platform/busy_runner.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <chrono>
#include <cmath>

namespace brascot {
namespace {

using orbisk::MB_ICONERROR;
using orbisk::MB_ICONINFORMATION;

constexpr int kJogCodeX = 5;
constexpr int kJogCodeY = 7;
constexpr double kCapacityExhausted = -2.0;

double Round4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

const char* AxisLetter(int axis)
{
    return axis == 1 ? "Y" : "X";
}

} // namespace

double SpringCalibrationPreload(double capacity)
{
    // A capacity of 50 is 0.5 N and gives the fixed 300 mN, where 30 % would be 150; 1000 is 10 N
    // and gives 3000 mN.
    const double newtons = capacity / 100.0;
    return newtons == 0.5 ? 300.0 : newtons * 1000.0 * 0.3;
}

SpringVerdict SpringCalibrationVerdict(int axis, double previous, double calculated)
{
    SpringVerdict verdict;
    // Without a previous factor there is nothing to compare with: the change counts as large.
    const double difference = (calculated - previous) / previous * 100.0;
    // A previous factor of 0 makes the division infinite or NaN; `comparable` keeps that out of
    // the text and counts it as out of tolerance. From 2.0 to 2.05 is 2.50 %, within tolerance;
    // from 2.0 to 2.1 is 5 %, outside.
    const bool comparable = previous != 0.0 && std::isfinite(difference);
    verdict.outOfTolerance = !comparable || std::fabs(difference) > 4.0;
    const std::string judgement =
        verdict.outOfTolerance
            ? std::string(
                  "Calibration factor is > 4% different from Previous.\nPlease ensure that you have "
                  "used the correct spring.\nIt is possible that this load cell is damaged.\nFor more "
                  "information please check the User Manual\nOr contact ") +
                  orbisk::kSupportContact + "."
            : std::string("Calibration is within expected tolerance.");
    verdict.text = (comparable ? orbisk::FormatC("Relative Difference = %.2f%%.", difference)
                               : std::string("Relative Difference = n/a.")) +
                   "\n\n" + judgement;
    verdict.caption = std::string(AxisLetter(axis)) + " Load Cell Calibration Completed";
    return verdict;
}

LoadCellSpringModel::LoadCellSpringModel(const LoadCellDialogContext& context)
    : m_Context(context),
      m_Jog([this](int speed, uint8_t direction) { return PostJog(speed, direction); }, *context.timers)
{
    orbisk::vtController* controller = m_Context.controller;
    if (controller != nullptr && m_Context.mode == 0)
        m_Hold.emplace(controller, *m_Context.timers);
    for (int axis = 0; axis < 2; ++axis) {
        SpringAxis& a = m_Axes[Index(axis)];
        if (controller == nullptr)
            continue;
        const orbisk::LoadCellRecord& cell = controller->m_LoadCells[Index(axis)];
        a.capacity = cell.capacity / 100.0;
        a.preload = SpringCalibrationPreload(cell.capacity);
        a.previous = Round4(cell.calibrationFactor);
        a.previousCaption = IsLegacyLoadCell(*controller, axis) ? "Previous" : "Factory";
        if (controller->m_SpringConstant > 0.0)
            a.springConstant = orbisk::FormatGeneral(controller->m_SpringConstant);
    }
    SchedulePoll();
}

LoadCellSpringModel::~LoadCellSpringModel()
{
    *m_Alive = false;
    m_Jog.Release();
    if (m_Poller.joinable())
        m_Poller.join();
}

void LoadCellSpringModel::WhenReady(std::function<void()> then)
{
    if (m_Context.controller == nullptr || m_Working)
        return;
    if (!m_Hold) {
        then();
        return;
    }
    // The answer may come after the model has gone, and `then` uses the model, so `alive` is
    // tested first. A hold that was not reached drops the action without a message.
    m_Hold->WhenHeld([alive = m_Alive, then = std::move(then)](bool held) {
        if (*alive && held)
            then();
    });
}

void LoadCellSpringModel::Start(const std::string& text, std::function<void()> work,
                                std::function<void()> done)
{
    // WhenReady tested this when the user asked, but the hold may come later, after other work has
    // begun.
    if (m_Working)
        return;
    m_Working = true;
    Notify();
    // The work must not reach this model: the dialog may be gone before it ends.
    m_Context.busy->Run(
        text,
        [controller = m_Context.controller, work = std::move(work)](const std::atomic<bool>& cancel) {
            std::atomic<bool> finished{false};
            // Carries a cancel from the runner's flag to the controller's abort flag while `work`
            // blocks this thread. It looks every 20 ms, so the join below may wait about that
            // long.
            std::thread watch([&] {
                while (!finished) {
                    if (cancel) {
                        controller->m_Abort = true;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            work();
            finished = true;
            watch.join();
            return true;
        },
        [this, alive = m_Alive, done = std::move(done)](bool, bool) {
            if (!*alive)
                return;
            // Cleared before `done`, because Measured starts the store from there and Start
            // refuses while this is set. Neither flag of the runner is looked at, so `done` does
            // not tell cancelled work from completed work.
            m_Working = false;
            done();
            Notify();
        });
}

void LoadCellSpringModel::Run(int axis)
{
    orbisk::vtController* controller = m_Context.controller;
    if (controller == nullptr || m_Working)
        return;
    // Cleared before the wait for the hold, so that a Cancel during the wait is not wiped here.
    controller->m_Abort = false;
    const double spring = orbisk::LeadingDouble(m_Axes[Index(axis)].springConstant);
    if (!(spring >= 1e-10)) {
        m_Context.ui->MessageBox("First Set Spring K", "", orbisk::MB_ICONEXCLAMATION);
        return;
    }
    WhenReady([this, controller, axis, spring] {
        controller->m_SpringConstant = spring;
        // Shared by the worker, which writes it, and the callback, which reads it after Run has
        // returned.
        auto result = std::make_shared<double>(0.0);
        Start(
            "Calibrating the load cell",
            [controller, axis, result] {
                *result = axis == 1 ? controller->CalibrateSpringY() : controller->CalibrateSpringX();
            },
            [this, axis, result] { Measured(axis, *result); });
    });
}

void LoadCellSpringModel::Measured(int axis, double result)
{
    orbisk::UiService& ui = *m_Context.ui;
    SpringAxis& a = m_Axes[Index(axis)];
    // A marker value, not a factor, so it is compared before the rounding and the validity test.
    if (result == kCapacityExhausted) {
        ui.MessageBox(std::string(AxisLetter(axis)) +
                          " Load Cell Calibration Aborted.\n\nLoad cell reached capacity limits.",
                      "", MB_ICONINFORMATION);
        a.calculated = 0.0;
        return;
    }
    a.calculated = Round4(result);
    if (!orbisk::vtController::IsValidLoadCellFactor(a.calculated)) {
        ui.MessageBox("Calculated Load Calibration Factor is Not Valid\n\tPlease Run Calibration Again\n", "",
                      MB_ICONERROR);
        // Without a factor this only reads the forces; the controller keeps the factor it has.
        Store(axis, std::nullopt);
        return;
    }
    const SpringVerdict verdict = SpringCalibrationVerdict(axis, a.previous, a.calculated);
    const uint32_t icon = verdict.outOfTolerance ? MB_ICONERROR : MB_ICONINFORMATION;
    // The previous factor is stored unless the cell is a legacy one and the user answers Yes; for
    // other cells the calculated factor is only shown. No is the default button when the change is
    // out of tolerance.
    double factor = a.previous;
    if (IsLegacyLoadCell(*m_Context.controller, axis)) {
        orbisk::MessageBoxRequest request;
        request.text = verdict.text;
        request.caption = verdict.caption;
        request.flags = orbisk::MB_YESNOCANCEL | icon | (verdict.outOfTolerance ? orbisk::MB_DEFBUTTON2 : 0);
        request.replacementTexts.resize(19);
        request.replacementTexts[17] = "Use Calculated"; // Yes
        request.replacementTexts[9] = "Use Previous";    // No
        if (ui.MessageBox(request) == orbisk::IDYES)
            factor = a.calculated;
    } else {
        ui.MessageBox(verdict.text, verdict.caption, orbisk::MB_OK | icon);
    }
    Store(axis, factor);
}

void LoadCellSpringModel::Store(int axis, std::optional<double> factor)
{
    Start(
        "Storing the calibration factor",
        [controller = m_Context.controller, axis, factor] {
            if (factor)
                StoreLoadCellFactor(*controller, axis, *factor);
            double first = 0.0, second = 0.0, third = 0.0;
            controller->ReadForces(first, second, third, kForceSamples);
        },
        [] {});
}

void LoadCellSpringModel::MoveToPreload(int axis)
{
    // Taken now: an edit of the field while the hold is awaited does not alter this move.
    const double load = m_Axes[Index(axis)].preload;
    if (!std::isfinite(load))
        return;
    WhenReady([this, axis, load] {
        orbisk::vtController* controller = m_Context.controller;
        orbisk::MotionSettings& settings = controller->m_MotionSettings;
        const size_t a = Index(axis);
        // Force control goes to this axis alone. The target carries the axis's sign: 3000 mN with
        // a direction of -1 becomes -3000.
        settings.forceControlAxis[a] = 1;
        settings.forceControlAxis[1 - a] = 0;
        settings.travelAllowance[a] = kPreloadTravelUm;
        settings.allowableTime = 10.0f;
        settings.forceTarget[a] = load * controller->GetAxisDirection(axis);
        Start(
            "Moving to the preload", [controller] { controller->Preload(); }, [] {});
    });
}

void LoadCellSpringModel::ZeroLoadCells()
{
    if (m_Context.collection == nullptr)
        return;
    WhenReady([this] {
        Start(
            "Zeroing the load cells",
            [controller = m_Context.controller] {
                controller->ZeroLoadCells();
                double first = 0.0, second = 0.0, third = 0.0;
                controller->ReadForces(first, second, third, kForceSamples);
            },
            [] {});
    });
}

void LoadCellSpringModel::Cancel()
{
    if (m_Context.controller != nullptr)
        m_Context.controller->m_Abort = true;
}

void LoadCellSpringModel::JogPress(int axis, uint8_t direction)
{
    m_JogCode = axis == 1 ? kJogCodeY : kJogCodeX;
    m_Jog.Press(kJogSpeed, direction);
}

bool LoadCellSpringModel::PostJog(int speed, uint8_t direction)
{
    orbisk::vtController* controller = m_Context.controller;
    // With nothing to command the post counts as accepted, so HeldJog sets up no retry.
    if (controller == nullptr || m_JogCode < 0)
        return true;
    // The controller is the dialog's only while the loop holds and no work is under way.
    const bool ours = !m_Hold || controller->IsManualHold();
    // While the controller is taken, a start is dropped but reported as accepted; a stop is
    // refused, so that HeldJog posts it again after 50 ms.
    if (m_Working || !ours || *m_Polling)
        return speed != 0;
    controller->JogMotor(m_JogCode, speed, direction, 1);
    return true;
}

void LoadCellSpringModel::SchedulePoll()
{
    // Each round sets up the next, so the chain ends at the first round after the model has gone.
    m_Context.timers->CallAfter(kForcePollMs, [this, alive = m_Alive] {
        if (!*alive)
            return;
        Poll();
        SchedulePoll();
    });
}

void LoadCellSpringModel::Poll()
{
    orbisk::vtController* controller = m_Context.controller;
    const bool ours = controller != nullptr && (!m_Hold || controller->IsManualHold());
    if (!ours || m_Working || m_Jog.IsHolding() || *m_Polling)
        return;
    // The earlier thread cleared m_Polling as its last step, so this join is short; assigning over
    // a joinable std::thread would end the program.
    if (m_Poller.joinable())
        m_Poller.join();
    *m_Polling = true;
    m_Poller = std::thread([controller, polling = m_Polling] {
        double first = 0.0, second = 0.0, third = 0.0;
        controller->ReadForces(first, second, third, kForceSamples);
        *polling = false;
    });
}

void LoadCellSpringModel::Notify()
{
    if (m_Changed)
        m_Changed();
}

} // namespace brascot

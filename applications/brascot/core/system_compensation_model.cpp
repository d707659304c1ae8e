/*
 * Zeroes the load cells, jogs and measures system stiffness through a controller. In mode 1 it
 * calls the controller itself, with the long jobs on a worker thread; otherwise it posts requests,
 * and jogs through the document. Run clears the old result and starts a poll that schedules itself
 * again until the controller reports an outcome. While m_Working is set, jogs and new jobs are
 * held off the controller in mode 1. All but the worker's job is expected on one thread.
 */
#include "brascot/core/system_compensation_model.h"

#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "devices/controller_command.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/ui_service.h"

#include <algorithm>

namespace brascot {

std::string CalibrationResultText(int32_t result)
{
    // 0 and unknown codes give an empty text, which Poll takes as "still running".
    switch (result) {
    case 1:
        return "Successful Completion.";
    case 2:
        return "Cancelled.";
    case 3:
    case orbisk::kCalibrationError:
        return "Error. Calibration not completed.";
    default:
        return {};
    }
}

SystemCompensationModel::SystemCompensationModel(CBrascotDoc* document, orbisk::vtController* controller,
                                                 orbisk::Collection* collection, int mode,
                                                 orbisk::UiService& ui, DeferredCalls& timers)
    : m_Document(document), m_Controller(controller), m_Collection(collection), m_Mode(mode), m_Ui(ui),
      m_Timers(timers),
      m_Jog([this](int speed, uint8_t direction) { return PostJog(speed, direction); }, timers)
{
}

SystemCompensationModel::~SystemCompensationModel()
{
    *m_Alive = false;
    m_Jog.Release();
    // The abort flag asks a running job to stop before the join waits for it. The join cannot be
    // left out: destroying a joinable std::thread ends the program.
    if (m_Worker.joinable() && m_Controller != nullptr)
        m_Controller->m_Abort = true;
    JoinWorker();
}

void SystemCompensationModel::SetJogSpeed(int speed)
{
    m_JogSpeed = std::clamp(speed, 1, 10);
}

bool SystemCompensationModel::PostJog(int speed, uint8_t direction)
{
    // A jog dropped because the worker has the controller still returns true; only the document's
    // Jog can make this false.
    if (m_Mode == 1) {
        if (m_Controller != nullptr && !m_Working)
            m_Controller->JogMotor(kJogChannel, speed, direction,
                                   m_Controller->HasPairedMotor(kJogChannel) ? 1 : 0);
        return true;
    }
    return m_Document == nullptr || m_Document->Jog(kJogChannel, speed, direction, 0);
}

void SystemCompensationModel::ZeroLoadCell()
{
    if (m_Collection == nullptr || m_Controller == nullptr)
        return;
    if (m_Mode == 1)
        StartWork([controller = m_Controller] { controller->ZeroLoadCells(); });
    else
        m_Controller->PostRequest(orbisk::kCommandZeroLoadCells);
}

void SystemCompensationModel::Run()
{
    if (m_Controller == nullptr || m_Working)
        return;
    // Cleared before the work starts. A flag left by an earlier Cancel would still be raised, and
    // an old result would be taken by the next poll as this run's.
    m_Controller->m_Abort = false;
    m_Controller->m_CalibrationState = 0;
    if (m_Mode == 1)
        StartWork([controller = m_Controller] { controller->MeasureSystemStiffness(); });
    else
        m_Controller->PostRequest(orbisk::kCommandSystemStiffness);
    // A second Run while a poll is pending joins that poll, so there is one chain of timers.
    if (!m_Polling) {
        m_Polling = true;
        SchedulePoll();
    }
}

void SystemCompensationModel::SchedulePoll()
{
    // The callback holds its own share of the flag, so it can test it after the model is gone and
    // before touching `this`. The flag is a plain bool, so the callback must run on the thread
    // that destroys the model.
    m_Timers.CallAfter(kPollMs, [this, alive = m_Alive] {
        if (*alive)
            Poll();
    });
}

void SystemCompensationModel::Cancel()
{
    if (m_Controller != nullptr)
        m_Controller->m_Abort = true;
}

bool SystemCompensationModel::Ok()
{
    if (m_Working)
        return false;
    // Set by Poll, so no reset is asked for unless a run has been polled at least once.
    if (m_ResetNeeded) {
        m_Ui.MessageBox("Actuators must be reset.\nPress OK to Reset Actuators\n", "",
                        orbisk::MB_ICONINFORMATION);
        if (m_Controller != nullptr)
            m_Controller->PostRequest(orbisk::kCommandResetActuators);
    }
    return true;
}

void SystemCompensationModel::Poll()
{
    m_Status = m_Blink ? "Running ..." : "Running";
    m_Blink = !m_Blink;
    const int32_t result = m_Controller != nullptr ? m_Controller->m_CalibrationState.load() : 0;
    const std::string text = CalibrationResultText(result);
    // A mode-1 result counts once its worker is done with the controller.
    if (!text.empty() && !m_Working) {
        m_Polling = false;
        // The controller cannot be null here: without one the result is 0 and the text is empty.
        m_Controller->m_CalibrationState = 0;
        m_Status = text;
        JoinWorker();
    }
    m_ResetNeeded = m_Controller != nullptr && m_Controller->GetDeviceType() == orbisk::kDeviceVtGen1;
    if (m_Polling)
        SchedulePoll();
    // Called last, so the listener sees the final status and flags of this poll.
    if (m_Changed)
        m_Changed();
}

void SystemCompensationModel::StartWork(std::function<void()> work)
{
    if (m_Working)
        return;
    // A finished thread stays joinable, and assigning over it would end the program. After a
    // zeroing nothing else has joined it.
    JoinWorker();
    // Set before the thread starts; set afterwards, it could overwrite the worker's own false and
    // stay true for good.
    m_Working = true;
    m_Worker = std::thread([this, work = std::move(work)] {
        work();
        m_Working = false;
    });
}

void SystemCompensationModel::JoinWorker()
{
    if (m_Worker.joinable())
        m_Worker.join();
}

} // namespace brascot

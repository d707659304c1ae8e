/*
 * Carries out, one pass at a time, the requests posted in the controller's command word. Poll
 * takes one copy of the request and deals with a hold or a test start itself; other codes go to
 * Execute, whose result decides whether the word is cleared. Unless the pass was a hold or a
 * start, the loads are then read when their period is over. Jogs stay in the word and set
 * m_Jogged, by which OnEnd knows that the motors must be stopped.
 */
#include "devices/joy_control_veltrane.h"

#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace orbisk {

namespace {

// What the operator reads once a machine command of the menus has run: the
// message log's line reaches the status bar and the control panels' log.
void Confirm(bool done, const char* doneText, const char* failedText)
{
    MessageLog::GetInstance()->Printf("%s\n", done ? doneText : failedText);
}

} // namespace

CJoyControlVeltrane::CJoyControlVeltrane(vtController* controller, ManualControlCamera* camera,
                                         const double* positionA, const double* positionB,
                                         UiCallback callback, void* userData, const Clock& clock)
    : CJoyControl(kKind, callback, userData, clock), m_Controller(controller), m_Camera(camera),
      m_PositionA(positionA), m_PositionB(positionB), m_LastLoadPoll(clock.NowMs()),
      m_Sleep([](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
    Report(kUiManualMode, "1");
    if (m_Camera != nullptr) {
        m_Camera->RefreshPanel();
    }
}

CJoyControlVeltrane::~CJoyControlVeltrane()
{
    // Run may be on another thread and reaches this class's members through Poll and OnEnd, so the
    // loop is asked to end, and waited for, before they are destroyed.
    Stop();
}

std::optional<CJoyControlVeltrane::Positions> CJoyControlVeltrane::UsablePositions(const char* what) const
{
    // Each position is read once: the value checked is the value sent.
    const Positions positions{m_PositionA != nullptr ? *m_PositionA : 0.0,
                              m_PositionB != nullptr ? *m_PositionB : 0.0};
    // Infinities are refused as well as NaN. Both values must be finite even for a move that uses
    // just one of them.
    if (std::isfinite(positions.a) && std::isfinite(positions.b)) {
        return positions;
    }
    MessageLog::GetInstance()->Printf("%s refused: the requested position is not a number.\n", what);
    return std::nullopt;
}

void CJoyControlVeltrane::Poll()
{
    if (m_Controller == nullptr) {
        return;
    }
    vtController& controller = *m_Controller;
    // The request is copied whole, so a jog's motor, speed and direction come from one post even
    // if another arrives during the pass.
    const ControllerRequest request = controller.GetRequest();
    const int32_t code = request.code;
    if (code == kCommandHold) {
        // Returning here skips the load poll too. The word is left set, so the hold lasts until
        // something else is posted or the hold is released.
        controller.SetManualHold(true);
        return;
    }
    controller.SetManualHold(false);
    if (code == kCommandStartTest) {
        // The stop flag is set before the word is cleared, so whoever sees the word empty finds
        // the stop already requested. The return leaves out a load reading that may be due.
        RequestStop();
        controller.ClearCommandWord(code);
        return;
    }
    // The clear names the code that ran: a different request posted in the meantime stays for the
    // next pass.
    if (code != kCommandNone && Execute(request)) {
        controller.ClearCommandWord(code);
    }

    const int64_t now = m_Clock.NowMs();
    // The comparison is strict: after a reading at 1000 ms the next is due at 1501, not at 1500.
    // The time kept is from before the reading, so the reading's own duration counts towards the
    // next period.
    if (now - m_LastLoadPoll > kLoadPollPeriodMs) {
        m_LastLoadPoll = now;
        double first = 0.0;
        double second = 0.0;
        double third = 0.0;
        controller.ReadForces(first, second, third, kLoadPollSamples);
    }
}

bool CJoyControlVeltrane::Execute(const ControllerRequest& request)
{
    vtController& controller = *m_Controller;
    const int32_t code = request.code;
    switch (code) {
    case kCommandZeroLoadCells:
        Confirm(controller.ZeroLoadCells() == 0, "Load Cells Zeroed", "The Load Cells could not be Zeroed");
        return true;
    case kCommandZeroPressureSensor:
        // Pending where the controller cannot zero it.
        if (!controller.ZeroPressureSensorRequest()) {
            return false;
        }
        MessageLog::GetInstance()->Write("Pressure Sensor Zeroed\n");
        return true;
    case kCommandMoveMotor5:
    case kCommandMoveMotor4:
        // Motors 5 and 4 take position A, motors 7 and 6 position B. A refused position still ends
        // in true, which clears the word; otherwise the refusal would be logged again on each
        // pass.
        if (const auto positions = UsablePositions("Move")) {
            Confirm(controller.MoveMotorTo(code == kCommandMoveMotor5 ? 5 : 4, positions->a) == 0,
                    "Actuator Moved to the Specified Size", "The Actuator could not be Moved");
        }
        return true;
    case kCommandMoveMotor7:
    case kCommandMoveMotor6:
        if (const auto positions = UsablePositions("Move")) {
            Confirm(controller.MoveMotorTo(code == kCommandMoveMotor7 ? 7 : 6, positions->b) == 0,
                    "Actuator Moved to the Specified Size", "The Actuator could not be Moved");
        }
        return true;
    case kCommandResetActuators:
        if (const auto positions = UsablePositions("Reset")) {
            Confirm(controller.ResetActuators(positions->a, positions->b) == 0, "Actuators Reset",
                    "The Actuators could not be Reset");
        }
        return true;
    case kCommandMoveToSize:
        if (const auto positions = UsablePositions("Move to size")) {
            const std::string why = controller.MoveToSizeRefusal(positions->a, positions->b);
            // The joined message is a temporary that lives until Confirm returns, so its c_str()
            // stays valid for the call. An empty reason leaves the plain message.
            Confirm(controller.MoveToSize(positions->a, positions->b, 1, 0, 0) == 0,
                    "Moved to the Specified Size",
                    ("The Move to the Specified Size Failed" + (why.empty() ? std::string() : ": " + why))
                        .c_str());
        }
        return true;
    case kCommandZeroPositions:
        Confirm(controller.SetPositionOrigins() == 0, "The Current Position is the Zero Size",
                "The Zero Size could not be Set");
        return true;
    case kCommandMoveToCentre:
        Confirm(controller.MoveToSize(0.0, 0.0, 1, 0, 0) == 0, "Moved to the Centre",
                "The Move to the Centre Failed");
        return true;
    case kCommandMoveToLoad:
        Confirm(controller.Preload() == kPreloadDone, "Specified Load Reached",
                "The Move to the Specified Load Ended before the Load was Reached");
        return true;
    case kCommandJog4:
    case kCommandJog5:
    case kCommandJog6:
    case kCommandJog7:
    case kCommandJogAxis: {
        // Jogs stay posted and repeat each pass; the controller sends only changes.
        m_Jogged = m_Jogged || request.jogSpeed != 0;
        if (code == kCommandJogAxis) {
            controller.RepeatJog(request);
        } else {
            controller.Jog(request);
        }
        // The generation tells the controller which jog post has run. A stop posted during the
        // call above has a later one and stays pending for the next pass.
        controller.AcknowledgeJog(request.jogGeneration);
        return false;
    }
    case kCommandSystemCalibration:
        controller.PerformSystemCalibration();
        return true;
    case kCommandSnapImages:
        SnapImage();
        return true;
    case kCommandSpringCalibrationX:
        controller.CalibrateSpringX();
        return true;
    case kCommandSpringCalibrationY:
        controller.CalibrateSpringY();
        return true;
    case kCommandReadLoads: {
        double first = 0.0;
        double second = 0.0;
        double third = 0.0;
        controller.ReadForces(first, second, third, kLoadPollSamples);
        return true;
    }
    case kCommandZeroPositionCalibration:
        controller.CalibrateZeroPosition();
        return true;
    case kCommandSystemStiffness:
        controller.MeasureSystemStiffness();
        return true;
    case kCommandFactoryStiffness:
        controller.ApplyFactoryStiffnessCompensation();
        return true;
    default:
        return false; // unknown codes stay as they are
    }
}

// The loop ends at the test's start (Execute) or its close, at once: a jog it
// ran may still drive the beam, its release not yet posted or refused behind
// the start. Whoever has the machine next finds it still.
void CJoyControlVeltrane::OnEnd()
{
    // m_Controller cannot be null here: m_Jogged is set in Execute, which Poll calls only after
    // its null check.
    if (m_Jogged)
        m_Controller->StopAllMotors();
}

void CJoyControlVeltrane::SnapImage()
{
    if (m_Camera == nullptr)
        return;
    // The trial open uses append mode, which creates a missing file but leaves the bytes of an
    // existing one alone. When it fails, the camera is not asked at all and the second callback
    // tells the operator.
    SnapImageSeries(
        m_Snapshot, m_SnapshotEditor, m_Clock, m_Sleep,
        [this](const std::filesystem::path& path) {
            // The file is tried before the frame is grabbed: a folder that
            // cannot take it is told at once.
            return std::ofstream(path, std::ios::binary | std::ios::app).is_open() &&
                   m_Camera->SaveSnapshot(path);
        },
        [this](const std::filesystem::path& path) {
            // The operator's choice of folder, not a fault: the program's own title.
            if (m_Ui != nullptr)
                m_Ui->MessageBox(SnapshotNotWritten(path), "", MB_ICONWARNING | MB_SYSTEMMODAL | MB_TOPMOST);
        });
}

} // namespace orbisk

#include "devices/joy_control_veltrane.h"

#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace orbisk {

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
    Stop();
}

double CJoyControlVeltrane::PositionA() const
{
    return m_PositionA != nullptr ? *m_PositionA : 0.0;
}

double CJoyControlVeltrane::PositionB() const
{
    return m_PositionB != nullptr ? *m_PositionB : 0.0;
}

bool CJoyControlVeltrane::PositionsUsable(const char* what) const
{
    if (std::isfinite(PositionA()) && std::isfinite(PositionB())) {
        return true;
    }
    MessageLog::GetInstance()->Printf("%s refused: the requested position is not a number.\n", what);
    return false;
}

void CJoyControlVeltrane::Poll()
{
    if (m_Controller == nullptr) {
        return;
    }
    vtController& controller = *m_Controller;
    const int32_t code = controller.GetCommandWord();
    if (code == kCommandHold) {
        controller.SetManualHold(true);
        return;
    }
    controller.SetManualHold(false);
    if (code == kCommandStartTest) {
        RequestStop();
        controller.ClearCommandWord(code);
        return;
    }
    if (code != kCommandNone && Execute(code)) {
        controller.ClearCommandWord(code);
    }

    const int64_t now = m_Clock.NowMs();
    if (now - m_LastLoadPoll > kLoadPollPeriodMs) {
        m_LastLoadPoll = now;
        double first = 0.0;
        double second = 0.0;
        double third = 0.0;
        controller.ReadForces(first, second, third, kLoadPollSamples);
    }
}

bool CJoyControlVeltrane::Execute(int32_t code)
{
    vtController& controller = *m_Controller;
    switch (code) {
    case kCommandZeroLoadCells:
        controller.ZeroLoadCells();
        return true;
    case kCommandZeroPressureSensor:
        return controller.ZeroPressureSensorRequest();
    case kCommandMoveMotor5:
    case kCommandMoveMotor4:
        if (PositionsUsable("Move")) {
            controller.MoveMotorTo(code == kCommandMoveMotor5 ? 5 : 4, PositionA());
        }
        return true;
    case kCommandMoveMotor7:
    case kCommandMoveMotor6:
        if (PositionsUsable("Move")) {
            controller.MoveMotorTo(code == kCommandMoveMotor7 ? 7 : 6, PositionB());
        }
        return true;
    case kCommandResetActuators:
        if (PositionsUsable("Reset")) {
            controller.ResetActuators(PositionA(), PositionB());
        }
        return true;
    case kCommandMoveToSize:
        if (PositionsUsable("Move to size")) {
            controller.MoveToSize(PositionA(), PositionB(), 1, 0, 0);
        }
        return true;
    case kCommandZeroPositions:
        controller.SetPositionOrigins();
        return true;
    case kCommandMoveToCentre:
        controller.MoveToSize(0.0, 0.0, 1, 0, 0);
        return true;
    case kCommandMoveToLoad:
        controller.Preload();
        return true;
    case kCommandJog4:
    case kCommandJog5:
    case kCommandJog6:
    case kCommandJog7:
    case kCommandJogAxis: {
        // Jogs stay posted and repeat each pass; the controller sends only changes.
        const uint32_t generation = controller.GetJogGeneration();
        if (code == kCommandJogAxis) {
            controller.RepeatJog();
        } else {
            controller.Jog(JogCodeOfCommand(code));
        }
        controller.AcknowledgeJog(generation);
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

void CJoyControlVeltrane::SnapImage()
{
    if (m_Camera == nullptr) {
        return;
    }
    SnapshotSettings edited = m_Snapshot;
    if (m_SnapshotEditor == nullptr || !m_SnapshotEditor->Edit(edited) ||
        !SnapshotSettingsAcceptable(edited.folder, edited.name)) {
        return;
    }
    m_Snapshot.folder = edited.folder;
    m_Snapshot.name = edited.name;
    m_Snapshot.number = edited.number;

    for (int image = 0; image < m_Snapshot.count; ++image) {
        const int64_t start = m_Clock.NowMs();
        const auto path = SnapshotPath(m_Snapshot.folder, m_Snapshot.name, m_Snapshot.number);
        const bool creatable = std::ofstream(path, std::ios::binary | std::ios::app).is_open();
        if (!creatable || !m_Camera->SaveSnapshot(path)) {
            if (m_Ui != nullptr) {
                m_Ui->MessageBox("Invalid File Location\nSnapped Image not written\nPlease Try Again",
                                 "Error", MB_ICONWARNING | MB_SYSTEMMODAL | MB_TOPMOST);
            }
            continue;
        }
        ++m_Snapshot.number;
        const int64_t remaining = m_Snapshot.periodMs - (m_Clock.NowMs() - start);
        if (remaining > 0) {
            m_Sleep(remaining);
        }
    }
}

} // namespace orbisk

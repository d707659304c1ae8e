/*
 * Runs the manual control of the micro test: each Poll takes the request posted in the collection,
 * carries it out, and then does the timed work of reading the temperature, switching off idle axes
 * and measuring. Jogs go to the tester, the stage or the piezo, chosen by the hardware kind and
 * layout fixed at construction. The request word is shared with whoever posts it, so it is cleared
 * only if it has not changed. m_Jogging records which axes run, and OnEnd uses it to stop them.
 */
#include "collections/joy_control_veltrane_tamplor.h"

#include "collections/camera_snapshots.h"
#include "collections/collect_veltrane_tamplor.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/controller_system.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace orbisk {

namespace {

void SleepFor(int64_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// The layout is 0 for hardware kind 2, 2 for kind 1 with sub-kind 2, and 1 for everything else.
// The three timers start at the present time, so the first temperature poll, idle check and
// measurement each wait out their period. Without a first camera m_Camera stays null and snapshots
// do nothing.
CJoyControlVeltraneTamplor::CJoyControlVeltraneTamplor(CollectVeltraneTamplor& collection,
                                                       UiCallback callback, void* userData,
                                                       const Clock& clock)
    : CJoyControl(kKind, callback, userData, clock), m_Collection(collection),
      m_PiezoDevice(collection.MotionDevice()), m_MotorDevice(collection.StageDevice()),
      m_TemperatureDevice(collection.TemperatureDevice()),
      m_Camera(collection.FirstCamera() ? std::make_unique<CameraSnapshots>(*collection.FirstCamera())
                                        : nullptr),
      m_MotorControllerKind(collection.GetHardwareKind()),
      m_PiezoLayout(collection.GetHardwareKind() == 2                                           ? 0
                    : collection.GetHardwareKind() == 1 && collection.GetHardwareSubKind() == 2 ? 2
                                                                                                : 1),
      m_LastTemperaturePoll(clock.NowMs()), m_LastIdleCheck(clock.NowMs()), m_LastMeasure(clock.NowMs()),
      m_Sleep(SleepFor)
{
    Report(kUiManualMode, "1");
    if (m_Camera)
        m_Camera->RefreshPanel();
}

CJoyControlVeltraneTamplor::~CJoyControlVeltraneTamplor()
{
    // Stopped here and not left to the base class: Poll and OnEnd use members of this class, which
    // are gone by the time the base destructor runs.
    Stop();
}

bool CJoyControlVeltraneTamplor::IsJogging(int axis) const
{
    return axis >= 0 && axis < 10 && m_Jogging[static_cast<size_t>(axis)] != 0;
}

void CJoyControlVeltraneTamplor::Poll()
{
    // One pass of the loop. While the word is on hold, or without a piezo device, the pass does
    // nothing at all, the timed work included.
    MicroManualRequest& request = m_Collection.ManualRequest();
    const int32_t code = request.word.load();
    if (code == MicroManualRequest::kHold || !m_PiezoDevice)
        return;
    // A request posted meanwhile stays for the next pass.
    int32_t executed = code;
    if (code != MicroManualRequest::kNone && Execute(code))
        request.word.compare_exchange_strong(executed, MicroManualRequest::kNone);
    const int64_t now = m_Clock.NowMs();
    if (now - m_LastTemperaturePoll > kTemperaturePollMs) {
        m_LastTemperaturePoll = now;
        PollTemperature();
    }
    if (now - m_LastIdleCheck > kIdleCheckMs) {
        m_LastIdleCheck = now;
        SwitchOffIdleAxes();
    }
    // The operator watches the contact force while jogging the beam to the specimen.
    if (now - m_LastMeasure >= kMeasurePeriodMs && !IsStopRequested()) {
        // Skipped once a stop is requested, so the pass that carries out kEndManualControl does
        // not start another measurement.
        m_LastMeasure = now;
        m_Collection.MeasureAtIdle();
    }
}

// Carries out one request and tells whether it is finished and may be cleared. Jogs are finished
// at once only with motor controller kind 0; with the others they stay posted and come again on
// each pass, which JogAxis has to bear.
bool CJoyControlVeltraneTamplor::Execute(int32_t code)
{
    MicroManualRequest& request = m_Collection.ManualRequest();
    const int32_t speed = request.jogSpeed.load();
    const uint8_t direction = request.jogDirection.load();
    auto* stage = dynamic_cast<CRaddsController*>(m_MotorDevice);
    const bool stageDrivesAll = m_PiezoLayout == 1 && m_MotorControllerKind != 0 && stage;
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
        // Codes 1 to 3 are the axes themselves; 7, 8 and 9 become axes 4, 5 and 6.
        JogAxis(code <= 3 ? code : code - 3, speed, direction);
        return m_MotorControllerKind == 0;
    case 13:
    case 14:
    case 15:
        JogPair(code, speed, direction);
        return m_MotorControllerKind == 0;
    case MicroManualRequest::kEndManualControl:
        RequestStop();
        return true;
    case MicroManualRequest::kSnapImages:
        SnapImage();
        return true;
    case MicroManualRequest::kCalibratePiezo:
        CalibratePiezo();
        return true;
    case MicroManualRequest::kReadPositions:
        if (stageDrivesAll) {
            for (int axis = 1; axis <= CRaddsController::kAxes; ++axis) {
                double micrometres = 0.0;
                stage->ReadAxisPosition(axis, micrometres);
            }
        }
        return true;
    case MicroManualRequest::kMoveBetweenPresets:
        if (stageDrivesAll)
            stage->MoveBetweenPresets(request.presetFrom.load(), request.presetTo.load());
        return true;
    case MicroManualRequest::kExerciseAxes:
        if (stageDrivesAll)
            stage->ExerciseAxes();
        return true;
    default:
        return false;
    }
}

void CJoyControlVeltraneTamplor::JogPair(int32_t code, int32_t speed, uint8_t direction)
{
    const auto d = static_cast<uint8_t>(direction != 0 ? 1 : 0);
    const auto inverse = static_cast<uint8_t>(1 - d);
    const bool plain = m_MotorControllerKind == 0 && ControllerSubType.load() == 0;
    // Code 13 drives axes 1 and 4, code 14 axes 2 and 5, code 15 axes 3 and 6.
    const int first = code - 12;
    const int second = first + 3;
    const uint8_t firstDirection = plain ? inverse : d;
    // With direction 1 in the plain case, the pairs get 0 and 1 for code 13, 0 and 0 for 14, 0 and
    // 1 for 15. Otherwise they get 1 and 0, 1 and 0, 1 and 1.
    const uint8_t secondDirection = code == 14 ? inverse : code == 13 && !plain ? inverse : d;
    JogAxis(first, speed, firstDirection);
    JogAxis(second, speed, secondDirection);
}

// Starts an axis at a positive speed and stops it at 0. Axes outside 1 to 6 are ignored.
void CJoyControlVeltraneTamplor::JogAxis(int axis, int32_t speed, uint8_t direction)
{
    if (!m_PiezoDevice || axis < 1 || axis > 6)
        return;
    const auto index = static_cast<size_t>(axis);
    if (m_MotorControllerKind == 0) {
        if (auto* tester = dynamic_cast<CNubrenta*>(m_MotorDevice)) {
            tester->DriveMotor(axis, speed, direction);
            m_LastDirection[index] = direction;
            m_Jogging[index] = speed > 0 ? 1 : 0;
        }
        return;
    }
    auto* stage = dynamic_cast<CRaddsController*>(m_MotorDevice);
    // In layout 1 the stage has all six axes. In layout 2 it has axes 4 to 6, and axes 1 to 3 go
    // on to the piezo below.
    if (stage && (m_PiezoLayout == 1 || (m_PiezoLayout == 2 && axis > 3))) {
        if (speed > 0) {
            // The posted request is repeated on each pass, so a running axis must not be started
            // again.
            if (m_Jogging[index])
                return; // a new speed takes effect after a stop
            stage->JogAxis(axis, speed, direction);
            m_LastSpeed[index] = speed;
            m_LastDirection[index] = direction;
            m_Jogging[index] = 1;
        } else if (m_Jogging[index]) {
            StopStageAxis(axis);
        }
        return;
    }
    auto* piezo = dynamic_cast<PiezoXYZ*>(m_PiezoDevice);
    if (!piezo)
        return;
    // The amplitude is sent only when the speed differs from the last one used. That speed
    // survives a stop, so jogging again at the same speed does not send it anew.
    if (speed > 0) {
        if (speed != m_LastSpeed[index])
            piezo->SetJogAmplitude(axis, speed);
        piezo->MotorJog(axis, speed, direction != 0);
        m_LastSpeed[index] = speed;
        m_LastDirection[index] = direction;
        m_Jogging[index] = 1;
    } else {
        piezo->MotorStopJog(axis);
        m_Jogging[index] = 0;
    }
}

// The loop ends when the test starts or closes, at once: no jog it ran may
// outlast it, whether or not the operator's release has been posted.
void CJoyControlVeltraneTamplor::OnEnd()
{
    // Goes through JogAxis with speed 0, so each running axis is stopped by the device that drives
    // it.
    for (int axis = 1; axis <= 6; ++axis)
        if (IsJogging(axis))
            JogAxis(axis, 0, m_LastDirection[static_cast<size_t>(axis)]);
}

void CJoyControlVeltraneTamplor::StopStageAxis(int axis)
{
    // A cast to a reference throws if the type is wrong, so this may be called only where the
    // motor device is known to be the stage, as in JogAxis.
    auto& stage = dynamic_cast<CRaddsController&>(*m_MotorDevice);
    const auto index = static_cast<size_t>(axis);
    // Faster jogs get longer to run down: 20 ms per unit of speed, so speed 5 waits 100 ms, within
    // 1 ms and kMaxStopPauseMs.
    const int64_t pause = std::clamp<int64_t>(int64_t{m_LastSpeed[index]} * 20, 1, kMaxStopPauseMs);
    for (int attempt = 0; attempt < kMaxStopAttempts; ++attempt) {
        stage.StopAxis(axis);
        m_Sleep(pause);
        // Status 1 means another attempt after a new stop command. 0 or anything above 1 counts as
        // stopped, and a negative status ends the attempts at once.
        const int status = stage.ReadAxisStatus(axis);
        if (status == 0 || status > 1) {
            m_Jogging[index] = 0;
            return;
        }
        if (status < 0)
            break;
    }
    // Still jogging as far as this loop knows: the next stop request tries again.
    MessageLog::GetInstance()->Printf("Error: stage axis %d did not stop\n", axis);
    m_Collection.Ui().MessageBox("Stage axis " + std::to_string(axis) +
                                     " did not stop.\nPlease check the stage.",
                                 "Stage Error", MB_OK | MB_ICONWARNING);
}

void CJoyControlVeltraneTamplor::SnapImage()
{
    if (!m_Camera)
        return;
    // Unlike the biaxial loop the file is not tried first: a snapshot that
    // cannot be written is only logged.
    SnapImageSeries(
        m_Snapshot, m_Collection.SnapshotEditor(), m_Clock, m_Sleep,
        [this](const std::filesystem::path& path) { return m_Camera->SaveSnapshot(path); },
        [](const std::filesystem::path& path) {
            MessageLog::GetInstance()->Write("Snapped image not written: " + path.string() + "\n");
        });
}

void CJoyControlVeltraneTamplor::CalibratePiezo()
{
    m_Collection.CalibratePiezo();
    // Layout 0 ends with saving the hardware file; the step lengths below concern only layout 2,
    // where piezo and stage are both present.
    if (m_PiezoLayout == 0) {
        m_Collection.SaveHardwareFile();
        return;
    }
    auto* piezo = dynamic_cast<PiezoXYZ*>(m_PiezoDevice);
    auto* stage = dynamic_cast<CRaddsController*>(m_MotorDevice);
    if (m_PiezoLayout != 2 || m_MotorControllerKind == 0 || !piezo || !stage)
        return;
    // Fills 16 values in a fixed order: channel 3 then 1, positive then negative, levels 0 to 3.
    // Channel 1, negative, level 2 lands at 8 + 4 + 2 = 14.
    size_t n = 0;
    for (int channel : {3, 1})
        for (bool positive : {true, false})
            for (int level = 0; level < 4; ++level)
                stage->m_PiezoCalibration[n++] = piezo->GetStepLength(channel, positive, level);
    // Sent only once the whole table is filled.
    stage->UploadPiezoCalibration();
}

void CJoyControlVeltraneTamplor::PollTemperature()
{
    // The device's type decides the call; without a temperature device all the casts give null and
    // nothing is polled. The results are not used here.
    if (auto* tester = dynamic_cast<CNubrenta*>(m_TemperatureDevice)) {
        tester->ReadTemperature(true);
    } else if (auto* stage = dynamic_cast<CRaddsController*>(m_TemperatureDevice)) {
        double degrees = 0.0;
        stage->GetTemperature(true, degrees);
    } else if (auto* heater = dynamic_cast<ThorTempControlTC200*>(m_TemperatureDevice)) {
        heater->GetTemperature();
    }
}

void CJoyControlVeltraneTamplor::SwitchOffIdleAxes()
{
    // Layout 0 has no idle switching, and without a motor device there is nothing to switch off.
    if (m_PiezoLayout == 0 || !m_MotorDevice)
        return;
    if (auto* stage = dynamic_cast<CRaddsController*>(m_MotorDevice))
        stage->SwitchOffIdleAxes();
    else if (auto* tester = dynamic_cast<CNubrenta*>(m_MotorDevice))
        tester->SwitchOffIdleMotors();
}

} // namespace orbisk

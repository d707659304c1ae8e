/*
 * Carries out the stiffness calibration as a chain of controller steps, each unlocked by the one
 * before. A public action checks its button, then gives Start two functions: one runs on the
 * worker with the controller, the other takes its result on the GUI thread, updates the fields and
 * opens the next buttons. Values pass between the two through shared pointers, and the shared
 * cancel flag and step number link a running step to Stop and PollProgress. Open comes first;
 * Connect leads to RunCollect or RunLoadCell, and Process needs the collected record. Close is
 * repeated until it returns true.
 */
#include "brascot/core/factory_ssc_model.h"

#include "brascot/core/deferred_calls.h"
#include "brascot/core/move_to_load_model.h"
#include "brascot/core/ssc_processing.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/controller_command.h"
#include "devices/controller_model_name.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/number_text.h"
#include "platform/serial_port_list.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>

namespace brascot {
namespace {

// These two belong together: the value read under the config number is what is later written back
// through the switch number.
constexpr int kCompensationConfig = 78;
constexpr int kCompensationSwitch = 6;
constexpr double kWindowFactor = 0.01;
constexpr int32_t kSpeedCode = 3;

// The sensor before and after each move of the load-cell test: at rest, at
// zero, at plus and minus full scale and at zero again. The first move that
// did not reach its load ends the test; its result is returned.
int RunLoadCellTest(orbisk::vtGen2& gen2, orbisk::CollectVeltraneBiaxial& collection, double capacityNewton,
                    int timeMs, const std::atomic<bool>& cancel, std::atomic<int>& step,
                    std::array<double, 5>& readings)
{
    // Read before the switch is set to 0, and written back after the loop, also when a move failed
    // or the test was cancelled.
    const int32_t saved = gen2.GetConfigValue(kCompensationConfig);
    gen2.SetControlSwitch(kCompensationSwitch, 0);
    // The ramp takes its load in millinewtons: a 10 N cell gives 10000, and the moves go to 0,
    // 10000, -10000 and 0.
    const double full = capacityNewton * 1000.0;
    const std::array<double, 4> loads{0.0, full, -full, 0.0};
    // A reading never taken stays NaN and so cannot pass for a measured zero.
    readings.fill(NAN);
    readings[0] = collection.ReadDisplacementSensor();
    int result = 0;
    for (size_t i = 0; i < loads.size() && result == 0 && !cancel; ++i) {
        // Step 1, the reading at rest, is set by the caller, so move 0 shows as step 2 and move 3
        // as step 5, which is kLoadCellSteps.
        step = static_cast<int>(i) + 2;
        result = gen2.RampWithPositionWindow(0, FactorySscModel::kMoveTravelUm, timeMs, loads[i]);
        // The reading is taken even when the move failed. Index 2 belongs to plus full scale and
        // index 3 to minus full scale; RunLoadCell relies on these places.
        readings[i + 1] = collection.ReadDisplacementSensor();
    }
    gen2.SetControlSwitch(kCompensationSwitch, saved);
    return result;
}

} // namespace

// The cast gives null for any other kind of controller; Open then refuses and Start does nothing.
// The timers are dereferenced here, so the context must bring them.
FactorySscModel::FactorySscModel(FactorySscContext context)
    : m_Context(std::move(context)), m_Gen2(dynamic_cast<orbisk::vtGen2*>(m_Context.controller)),
      m_Task(m_Context.controller, *m_Context.timers),
      m_Jog([this](int speed, uint8_t direction) { return PostJog(speed, direction); }, *m_Context.timers)
{
    m_Enabled[ConnectButton] = true;
}

FactorySscModel::~FactorySscModel()
{
    *m_Alive = false;
    // The flag cleared above makes a progress poll still waiting in the timers return before it
    // touches this object. The stop function below holds the controller pointer and not the model
    // for a like reason.
    m_Jog.Release();
    m_Task.CancelPending();
    if (m_Task.IsRunning())
        m_Task.Stop([gen2 = m_Gen2] { gen2->StopMotor(0); });
}

bool FactorySscModel::Open()
{
    if (m_Gen2 == nullptr || m_Context.collection == nullptr) {
        m_Context.ui->MessageBox("Factory System Stiffness Compensation Calibration is only for the "
                                 "second generation controller (vtGen2).",
                                 "", 0);
        return false;
    }
    // The settings are copied here, before Start, because the worker overwrites them.
    const orbisk::LoopSettings& loop = m_Gen2->m_Loops[0].position;
    const SavedSettings saved{loop.factor, loop.mode, m_Gen2->m_MotionSettings.velocity[0]};
    Start(
        "Preparing the controller",
        [](orbisk::vtGen2& gen2) {
            orbisk::LoopSettings& loop = gen2.m_Loops[0].position;
            loop.factor = kWindowFactor;
            loop.mode = 0;
            gen2.m_MotionSettings.velocity[0] = kSpeedCode;
            return gen2.SetControlMode(0, 0);
        },
        [](int) {});
    // Start gives no result, so IsBusy tells whether the step was accepted. Without saved
    // settings, Close has nothing to put back.
    if (IsBusy())
        m_Saved = saved;
    return true;
}

bool FactorySscModel::Close()
{
    if (m_Context.collection != nullptr)
        m_Context.collection->CollectedSeries().Stop();
    m_Jog.Release();
    // A running step is only asked to stop here; the caller must come back once it has ended. The
    // sensor is removed after this check because a running step may still be reading it.
    if (IsBusy()) {
        Stop();
        return false;
    }
    if (m_Context.collection != nullptr)
        m_Context.collection->RemoveDisplacementSensor();
    if (!m_Saved || m_Restored)
        return true;
    // Set before the restoring begins, so that the next call finds it done and returns true
    // instead of starting it again.
    m_Restored = true;
    Start(
        "Restoring the controller settings",
        [saved = *m_Saved](orbisk::vtGen2& gen2) {
            orbisk::LoopSettings& loop = gen2.m_Loops[0].position;
            loop.factor = saved.positionFactor;
            loop.mode = saved.controlMode;
            gen2.m_MotionSettings.velocity[0] = saved.speedCode;
            return gen2.SetControlMode(0, saved.controlMode);
        },
        [](int) {});
    return !IsBusy();
}

void FactorySscModel::SetJogSpeed(int speed)
{
    // 0 becomes 1 and 14 becomes 10. Zero must not get through, as a jog at speed 0 means stop.
    m_JogSpeed = std::clamp(speed, 1, 10);
}

double FactorySscModel::CapacityNewton() const
{
    // The stored capacity counts hundredths of a newton: 500 gives 5.0 N. Without a suitable
    // controller the result is 0, which RunLoadCell refuses.
    return m_Gen2 != nullptr ? m_Gen2->m_LoadCells[0].capacity / 100.0 : 0.0;
}

void FactorySscModel::Start(const std::string& running, std::function<int(orbisk::vtGen2&)> call,
                            std::function<void(int result)> done)
{
    // A refused step is dropped silently: neither function is called and the status stays as it
    // was.
    if (m_Gen2 == nullptr || IsBusy())
        return;
    // A held jog is let go before the task takes the loop, since PostJog turns jogs away while a
    // step is busy.
    m_Jog.Release();
    *m_Cancel = false;
    *m_Step = 0;
    const bool started = m_Task.Start([gen2 = m_Gen2, call = std::move(call)] { return call(*gen2); },
                                      [this, done = std::move(done)](std::optional<int> result) {
                                          // Cleared first, so that a late progress poll cannot
                                          // write over the final status. No result means the loop
                                          // was not held for the call. A cancel outranks the
                                          // result: `done` is skipped even if the call finished,
                                          // and the buttons it would have opened stay shut.
                                          m_Running.clear();
                                          if (!result)
                                              SetStatus(kNotHeldText);
                                          else if (*m_Cancel)
                                              SetStatus(kStoppedText);
                                          else
                                              done(*result);
                                          // Needed because some `done` functions write the status
                                          // fields directly, without SetStatus.
                                          Notify();
                                      });
    if (!started)
        return;
    m_Running = running;
    SetStatus(running + " ...");
    PollProgress();
}

void FactorySscModel::PollProgress()
{
    // Each timer call fires once and arms the next. The captured flag is tested before any member,
    // as the model may be gone by then. Step 0 means the call counts no steps, and the "..." text
    // is left standing.
    m_Context.timers->CallAfter(kProgressPollMs, [this, alive = m_Alive] {
        if (!*alive || !IsBusy() || m_Running.empty())
            return;
        if (const int step = m_Step->load(); step > 0)
            SetStatus(orbisk::FormatC("%s: step %d of %d", m_Running.c_str(), step, kLoadCellSteps));
        PollProgress();
    });
}

void FactorySscModel::Stop()
{
    *m_Cancel = true;
    // Busy but not running means the step still waits for the loop: there is no motion to stop, so
    // it is withdrawn and the status is set here.
    if (!m_Task.IsRunning()) {
        if (IsBusy()) {
            m_Task.CancelPending();
            SetStatus(kStoppedText);
        }
        return;
    }
    // Stopping the motor cuts short the present move, while the cancel flag keeps the load-cell
    // loop from beginning another.
    m_Task.Stop([gen2 = m_Gen2] { gen2->StopMotor(0); });
}

void FactorySscModel::Enable(std::initializer_list<Button> on, std::initializer_list<Button> off)
{
    // A button named in both lists ends up off. The flags alone do not open a button: IsEnabled
    // also wants no step under way.
    for (Button button : on)
        m_Enabled[button] = true;
    for (Button button : off)
        m_Enabled[button] = false;
}

void FactorySscModel::SetStatus(std::string status)
{
    m_Status = std::move(status);
    Notify();
}

void FactorySscModel::Notify()
{
    if (m_Changed)
        m_Changed();
}

void FactorySscModel::ZeroLoadCell()
{
    // Posted as a request to the controller rather than run as a step, so it shows no progress and
    // brings no result back here.
    if (m_Context.controller != nullptr && !IsBusy())
        m_Context.controller->PostRequest(orbisk::kCommandZeroLoadCells);
}

void FactorySscModel::Move(double loadMilliNewton)
{
    // A NaN or infinite load is dropped before it can become a target for the actuator.
    if (!std::isfinite(loadMilliNewton))
        return;
    Start(
        "Moving to load",
        [loadMilliNewton, timeMs = m_Context.moveTimeMs](orbisk::vtGen2& gen2) {
            return gen2.RampWithPositionWindow(0, kMoveTravelUm, timeMs, loadMilliNewton);
        },
        [this](int result) { SetStatus(LoadMoveStatusText(result)); });
}

void FactorySscModel::MoveToSmallLoad()
{
    // One hundredth of full scale, in millinewtons: a 10 N cell gives 100.
    Move(CapacityNewton() * 1000.0 / 100.0);
}

void FactorySscModel::MoveToZero()
{
    Move(0.0);
}

void FactorySscModel::Connect()
{
    if (!IsEnabled(ConnectButton))
        return;
    orbisk::CollectVeltraneBiaxial* collection = m_Context.collection;
    // Built on the GUI thread and handed over by value, so the worker does not read the
    // collection's test names.
    const std::filesystem::path log = collection->m_TestFolder / "Logs" / collection->m_TestName;
    Start(
        "Connecting the Keyence sensor",
        [collection, log, ui = m_Context.ui](orbisk::vtGen2&) {
            // The worker owns the sensor until the collection takes it over; when detection or
            // connection fails it is destroyed on return.
            auto sensor = std::make_unique<orbisk::KeyenceGT>();
            sensor->SetUiService(ui);
            sensor->SetDeviceLogPath(log);
            std::vector<orbisk::SerialPortInfo> ports;
            orbisk::SerialPortsEnumerate(ports);
            if (!sensor->AutoDetect(ports) || sensor->Connect() != 0)
                return 0;
            return collection->AddDisplacementSensor(kSensorId, std::move(sensor)) ? 1 : 0;
        },
        [this](int result) {
            m_Status.clear();
            // On failure the buttons are left alone, so Connect can be pressed again.
            if (result != 1) {
                m_SensorStatus = "Keyence Sensor Not Detected";
                return;
            }
            m_SensorStatus = "Keyence Sensor Connected and Configured";
            Enable({RunCollectButton, RunLoadCellButton}, {ConnectButton, ProcessButton, ProgramSromButton});
        });
}

void FactorySscModel::RunCollect()
{
    if (!IsEnabled(RunCollectButton))
        return;
    // Written on the worker and read in the completion, so both functions share ownership of it.
    auto saved = std::make_shared<int32_t>(0);
    Start(
        "Switching compensation off",
        [saved](orbisk::vtGen2& gen2) {
            *saved = gen2.GetConfigValue(kCompensationConfig);
            return gen2.SetControlSwitch(kCompensationSwitch, 0);
        },
        [this, saved](int) {
            // Kept for Process, which writes it back once the record has been turned into a table.
            m_SavedSwitch = *saved;
            m_Status.clear();
            // Recording starts before the test is launched, so that its first samples are not
            // missed.
            m_Context.collection->CollectedSeries().Start();
            if (m_Context.execute)
                m_Context.execute();
            Enable({ProcessButton}, {ConnectButton, RunCollectButton, RunLoadCellButton, ProgramSromButton});
        });
}

void FactorySscModel::RunLoadCell()
{
    if (!IsEnabled(RunLoadCellButton))
        return;
    const double capacity = CapacityNewton();
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the second test refuses infinity.
    if (!(capacity > 0.0) || !std::isfinite(capacity))
        return;
    // Set before the step runs, so the test can be repeated whether it fails, is stopped or
    // succeeds.
    Enable({RunLoadCellButton, ProgramSromButton}, {ConnectButton, RunCollectButton, ProcessButton});
    auto readings = std::make_shared<std::array<double, 5>>();
    Start(
        "Load Cell Test",
        [collection = m_Context.collection, capacity, timeMs = m_Context.moveTimeMs, cancel = m_Cancel,
         step = m_Step, readings](orbisk::vtGen2& gen2) {
            *step = 1;
            return RunLoadCellTest(gen2, *collection, capacity, timeMs, *cancel, *step, *readings);
        },
        [this, readings](int result) {
            if (result != 0) {
                SetStatus(LoadMoveStatusText(result));
                return;
            }
            // Only the readings at plus and minus full scale count here. If the outcome is not
            // finite, the earlier deflection is kept.
            const double deflection = LoadCellDeflectionAtFullScale((*readings)[2], (*readings)[3]);
            if (!std::isfinite(deflection)) {
                SetStatus("Keyence Sensor Not Detected");
                return;
            }
            m_Deflection = deflection;
            SetStatus(LoadMoveStatusText(result));
        });
}

void FactorySscModel::ProgramSrom()
{
    if (!IsEnabled(ProgramSromButton) || !std::isfinite(m_Deflection))
        return;
    Start(
        "Programming the load cell memory",
        [deflection = m_Deflection](orbisk::vtGen2& gen2) {
            orbisk::Gen2LoadCellRom rom;
            // The whole record is read first and one field changed, so the rest goes back as it
            // was. If the read fails, nothing is written.
            if (gen2.ReadLoadCellSrom(0, rom) != 1)
                return 0;
            rom.further2 = static_cast<float>(deflection);
            return gen2.WriteLoadCellSrom(0, rom);
        },
        [this](int result) {
            SetStatus(result == 1 ? "SROM Programmed - Success" : "SROM Programmed - Failure");
        });
}

void FactorySscModel::Process()
{
    if (!IsEnabled(ProcessButton))
        return;
    orbisk::CollectVeltraneBiaxial& collection = *m_Context.collection;
    // RunCollect opens this button as soon as the test is launched, so the record may still be
    // growing.
    if (collection.IsRunActive()) {
        SetStatus("Wait until the test has finished");
        return;
    }
    SscCurve curve;
    orbisk::StiffnessCompensationTable table;
    // Curve and table are built in locals, and a failure of either leaves the record, the old
    // table and the button untouched.
    if (!ProcessSscBins(BinSscSamples(collection.CollectedSeries().Series()), CapacityNewton(), curve) ||
        !table.Fit(curve.loads, curve.deflections, curve.zeroIndex)) {
        SetStatus(kSscNoZeroCrossing);
        return;
    }
    collection.CollectedSeries().Stop();
    m_Table = table;
    m_Deflection = curve.deflectionAtFullScale;
    Enable({}, {ProcessButton});
    Start(
        "Switching compensation back",
        [saved = m_SavedSwitch](orbisk::vtGen2& gen2) {
            return gen2.SetControlSwitch(kCompensationSwitch, saved);
        },
        [this](int) {
            SetStatus("System Stiffness Calibration - Success");
            Enable({CreateReportButton, ProgramEepromButton}, {});
        });
}

void FactorySscModel::CreateReport()
{
    if (!IsEnabled(CreateReportButton))
        return;
    // The path depends on the serial number, which is only known once the worker has asked the
    // controller.
    auto path = std::make_shared<std::filesystem::path>();
    Start(
        "Creating the report",
        [path, root = m_Context.root, table = m_Table, capacity = CapacityNewton()](orbisk::vtGen2& gen2) {
            const std::string serial = QuerySscDeviceSerial(gen2);
            *path = SscReportPath(root, serial);
            const std::string model = orbisk::ControllerModelNameBase(orbisk::ControllerSystemType.load(),
                                                                      orbisk::ControllerSubType.load(),
                                                                      orbisk::ControllerThirdCode.load());
            return WriteSscReport(*path, model, serial, table, capacity) ? 1 : 0;
        },
        [this, path](int written) {
            if (written != 1) {
                SetStatus("Error: the report could not be written to " + path->string());
                return;
            }
            SetStatus("Opening Report: " + path->string());
            // A written report closes its own button; after a failure the button stays open for
            // another try.
            Enable({ProgramEepromButton}, {CreateReportButton});
            if (m_Context.openReport)
                m_Context.openReport(*path);
        });
}

void FactorySscModel::ProgramEeprom()
{
    if (!IsEnabled(ProgramEepromButton))
        return;
    Start(
        "Programming the table",
        [table = m_Table](orbisk::vtGen2& gen2) {
            // The table must have arrived before the controller is told to use it; a failed
            // transfer ends the step without that command.
            if (!SendSscTable(gen2, table))
                return 0;
            return gen2.UseFactoryCompensationTable() ? 1 : 0;
        },
        [this](int result) {
            SetStatus(result == 1 ? "System Stiffness Calibration - Programmed to EEPROM Success"
                                  : "System Stiffness Calibration - Programming to EEPROM Failed");
        });
}

void FactorySscModel::JogPress(uint8_t direction)
{
    if (!IsBusy())
        m_Jog.Press(m_JogSpeed, direction);
}

// While refused, a jog at speed 5 returns true and is thus not asked for again, whereas speed 0
// returns false and is retried.
bool FactorySscModel::PostJog(int speed, uint8_t direction)
{
    // The loop jogs only while no step holds it; a stop is posted again until taken.
    if (!m_Context.jog || IsBusy())
        return speed != 0;
    return m_Context.jog(speed, direction);
}

} // namespace brascot

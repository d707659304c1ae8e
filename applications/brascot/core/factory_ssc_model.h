#pragma once

#include "brascot/core/held_controller_task.h"
#include "brascot/core/held_jog.h"
#include "devices/stiffness_compensation_table.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace orbisk {
class CollectVeltraneBiaxial;
class UiService;
class vtController;
class vtGen2;
} // namespace orbisk

namespace brascot {

class DeferredCalls;

// What the factory stiffness calibration works on, and how it reaches the
// document: `execute` starts the loaded test, `jog` posts a jog of the
// actuator (speed 0 stops; false when refused for now), `openReport` shows a
// written report.
struct FactorySscContext
{
    orbisk::vtController* controller = nullptr;
    orbisk::CollectVeltraneBiaxial* collection = nullptr;
    orbisk::UiService* ui = nullptr;
    DeferredCalls* timers = nullptr;
    std::filesystem::path root; // the report goes to its "Data" folder
    int moveTimeMs = 10000;     // the time-out of each move to a load
    std::function<void()> execute;
    std::function<bool(int speed, uint8_t direction)> jog;
    std::function<void(const std::filesystem::path&)> openReport;
};

// "Factory System Stiffness Compensation Calibration" of a second-generation
// controller: a contact sensor in a jig measures how far the machine deflects
// under load on axis 0. The steps: zero and load the jig, connect the sensor,
// run the loaded test while the collection records load, position and
// reading (or only test the load cell between plus and minus full scale),
// process the record into the controller's compensation table, report it and
// program it. Every controller step runs on a worker while the manual-control
// loop holds; Stop cuts a running step short. GUI thread; `changed` tells
// the window to show the fields again.
class FactorySscModel
{
public:
    enum Button
    {
        ConnectButton,
        RunCollectButton,
        RunLoadCellButton,
        ProgramSromButton,
        ProcessButton,
        CreateReportButton,
        ProgramEepromButton,
        kButtonCount
    };
    static constexpr int kSensorId = 2;
    // No move of the procedure takes the actuator further than this from
    // where the move began.
    static constexpr double kMoveTravelUm = 5000.0;
    static constexpr int kJogCode = 4;
    static constexpr int kProgressPollMs = 200;
    static constexpr int kLoadCellSteps = 5;
    static constexpr const char* kStoppedText = "Stopped by the operator.";
    static constexpr const char* kNotHeldText = "Not Applied - Controller Busy";

    explicit FactorySscModel(FactorySscContext context);
    ~FactorySscModel();
    FactorySscModel(const FactorySscModel&) = delete;
    FactorySscModel& operator=(const FactorySscModel&) = delete;

    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }

    // Takes the controller for the procedure; false, after telling the
    // operator, when it is not a second-generation one: the dialog ends.
    bool Open();
    // The dialog wants to close: collecting ends, the sensor leaves the
    // collection and the controller's settings are put back. False while a
    // step or the restoring still runs: ask again once IsBusy is false.
    bool Close();

    bool IsEnabled(Button button) const { return !IsBusy() && m_Enabled[button]; }
    bool IsBusy() const { return m_Task.IsBusy(); }
    const std::string& Status() const { return m_Status; }
    const std::string& SensorStatus() const { return m_SensorStatus; }
    double DeflectionAtFullScale() const { return m_Deflection; }
    void SetDeflectionAtFullScale(double um) { m_Deflection = um; }
    int JogSpeed() const { return m_JogSpeed; }
    void SetJogSpeed(int speed);
    const orbisk::StiffnessCompensationTable& Table() const { return m_Table; }

    void ZeroLoadCell();
    void MoveToSmallLoad();
    void MoveToZero();
    void Connect();
    void RunCollect();
    void RunLoadCell();
    void ProgramSrom();
    void Process();
    void CreateReport();
    void ProgramEeprom();
    // Cancel of the running step: its move stops and no further one starts.
    void Stop();
    // "Jog Out " (direction 1) and "Jog In" (direction 0).
    void JogPress(uint8_t direction);
    void JogRelease() { m_Jog.Release(); }

private:
    // The controller settings the procedure changes, as they were.
    struct SavedSettings
    {
        double positionFactor = 1.0;
        int32_t controlMode = 0;
        int32_t speedCode = 0;
    };
    // Runs `call` on the worker while the loop holds, showing `running`, then
    // `done` with its result; nothing while another step is under way.
    void Start(const std::string& running, std::function<int(orbisk::vtGen2&)> call,
               std::function<void(int result)> done);
    void PollProgress();
    void Enable(std::initializer_list<Button> on, std::initializer_list<Button> off);
    void SetStatus(std::string status);
    void Notify();
    void Move(double loadMilliNewton);
    bool PostJog(int speed, uint8_t direction);
    double CapacityNewton() const;

    FactorySscContext m_Context;
    orbisk::vtGen2* m_Gen2 = nullptr;
    HeldControllerTask m_Task;
    HeldJog m_Jog;
    std::function<void()> m_Changed;
    std::array<bool, kButtonCount> m_Enabled{};
    std::string m_Status;
    std::string m_SensorStatus;
    std::string m_Running;
    double m_Deflection = 0.0;
    int m_JogSpeed = 5;
    std::optional<SavedSettings> m_Saved;
    bool m_Restored = false;
    int32_t m_SavedSwitch = 0;
    orbisk::StiffnessCompensationTable m_Table;
    std::shared_ptr<std::atomic<bool>> m_Cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> m_Step = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot

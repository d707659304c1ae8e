#pragma once

#include "brascot/core/held_jog.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace orbisk {
class Collection;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

class CBrascotDoc;
class DeferredCalls;

// The texts of a calibration result the controller reports: 1 completed,
// 2 cancelled, 3 (or a tripped bound, 4) failed; empty while none is there.
std::string CalibrationResultText(int32_t result);

// "System Stiffness Compensation": zero the load cells, jog the actuator
// against the fixture, run the measurement and watch its result. Mode 0 (a
// menu command: the manual-control loop runs) posts its requests into the
// controller command word; mode 1 (the set-up: no loop runs) has the
// controller do them on a worker of its own. The result is polled every
// kPollMs until it is there. GUI thread; `changed` tells the window to show
// the fields again.
class SystemCompensationModel
{
public:
    static constexpr int kPollMs = 300;
    static constexpr int kJogChannel = 4;

    SystemCompensationModel(CBrascotDoc* document, orbisk::vtController* controller,
                            orbisk::Collection* collection, int mode, orbisk::UiService& ui,
                            DeferredCalls& timers);
    ~SystemCompensationModel();
    SystemCompensationModel(const SystemCompensationModel&) = delete;
    SystemCompensationModel& operator=(const SystemCompensationModel&) = delete;

    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }

    // "Jog Speed (1-10)"; kept within its range.
    void SetJogSpeed(int speed);
    int JogSpeed() const { return m_JogSpeed; }
    const std::string& Status() const { return m_Status; }
    bool IsPolling() const { return m_Polling; }
    // Mode 1: the controller is busy with the dialog's zero or measurement.
    bool IsWorking() const { return m_Working.load(); }
    bool ResetNeeded() const { return m_ResetNeeded; }

    // "Zero Load Cell" (only with a collection).
    void ZeroLoadCell();
    // "Run": the result cleared, the measurement requested, the poll started.
    void Run();
    // Cancel: only raises the controller's abort flag; the dialog stays open.
    void Cancel();
    // OK: the reset a first-generation controller needs after a run, asked
    // and requested. False while the mode-1 worker still measures (the
    // dialog cannot close then; Cancel stops it).
    bool Ok();
    // The jog buttons: "Jog Out " (direction 1) and "Jog In" (direction 0).
    void JogPress(uint8_t direction) { m_Jog.Press(m_JogSpeed, direction); }
    void JogRelease() { m_Jog.Release(); }

private:
    bool PostJog(int speed, uint8_t direction);
    void SchedulePoll();
    void Poll();
    // Mode 1: runs `work` on the worker unless it is busy.
    void StartWork(std::function<void()> work);
    void JoinWorker();

    CBrascotDoc* m_Document;
    orbisk::vtController* m_Controller;
    orbisk::Collection* m_Collection;
    const int m_Mode;
    orbisk::UiService& m_Ui;
    DeferredCalls& m_Timers;
    std::function<void()> m_Changed;
    int m_JogSpeed = 5;
    std::string m_Status;
    bool m_Blink = true;
    bool m_Polling = false;
    bool m_ResetNeeded = false;
    std::atomic<bool> m_Working{false};
    std::thread m_Worker;
    HeldJog m_Jog;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot

#pragma once

#include "brascot/core/held_jog.h"

#include <memory>
#include <optional>
#include <string>

namespace orbisk {
class Collection;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

class CBrascotDoc;
class DeferredCalls;

// "Zero Position Calibration": the controller finds where a calibration
// spring of the given length just touches and defines it as that size. The
// manual-control loop performs the request; the result is polled every
// kPollMs. A completed run resets the actuators and ends the dialog with 1,
// as does a cancelled one; a failed run is told and the dialog stays open for
// another try. GUI thread.
class ZeroPositionModel
{
public:
    static constexpr int kPollMs = 300;
    static constexpr int kJogChannel = 4;

    ZeroPositionModel(CBrascotDoc* document, orbisk::vtController* controller, orbisk::Collection* collection,
                      orbisk::UiService& ui, DeferredCalls& timers);
    ~ZeroPositionModel();
    ZeroPositionModel(const ZeroPositionModel&) = delete;
    ZeroPositionModel& operator=(const ZeroPositionModel&) = delete;

    // Whether the picture of the calibration set-up shows (first generation,
    // or second generation of sub-type 0).
    bool ShowsSetupPicture() const;

    // "Zero Load Cells" (only with a collection).
    void ZeroLoadCells();
    // "Run" with the spring length text (mm): refused with its message when
    // empty or holding anything but digits and points.
    void Run(const std::string& springLength);
    // Cancel: the dialog closes; a calibration still running is told to stop.
    void Cancel();
    // How the dialog ends once the calibration is over; nothing while it goes on.
    std::optional<int> EndCode() const { return m_EndCode; }
    // Called when the dialog should look again (the end code is set).
    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }
    bool IsPolling() const { return m_Polling; }

    // "Jog Out" (direction 1) and "Jog In" (direction 0).
    void JogPress(uint8_t direction);
    void JogRelease() { m_Jog.Release(); }

private:
    void SchedulePoll();
    void Poll();

    CBrascotDoc* m_Document;
    orbisk::vtController* m_Controller;
    orbisk::Collection* m_Collection;
    orbisk::UiService& m_Ui;
    DeferredCalls& m_Timers;
    std::function<void()> m_Changed;
    bool m_Polling = false;
    std::optional<int> m_EndCode;
    HeldJog m_Jog;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot

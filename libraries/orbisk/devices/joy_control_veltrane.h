#pragma once

#include "devices/controller_request.h"
#include "devices/joy_control.h"
#include "devices/manual_control_camera.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orbisk {

class UiService;
class vtController;

// The executor of the biaxial and uniaxial tests: each pass carries out the
// request posted in the controller's command word and, every 500 ms, reads the
// loads so that the readouts stay fresh.
class CJoyControlVeltrane final : public CJoyControl
{
public:
    static constexpr int32_t kKind = 6;
    static constexpr int kLoadPollPeriodMs = 500;
    static constexpr int kLoadPollSamples = 5;

    // `positionA` and `positionB` are the collection's requested positions of
    // requests 3 to 8; null reads as 0. Reports the mode ("1", code 55) and
    // refreshes the camera panel.
    CJoyControlVeltrane(vtController* controller, ManualControlCamera* camera, const double* positionA,
                        const double* positionB, UiCallback callback, void* userData,
                        const Clock& clock = SteadyClock::Instance());
    ~CJoyControlVeltrane() override;

    void Poll() override;
    // Stops the motors when the loop ran a jog (see the source).
    void OnEnd() override;
    // Asks for the snapshot settings and saves the images (request 18).
    void SnapImage() override;

    void SetSnapshotEditor(SnapshotSettingsEditor* editor) { m_SnapshotEditor = editor; }
    void SetUiService(UiService* ui) { m_Ui = ui; }
    SnapshotSettings& Snapshot() { return m_Snapshot; }
    // How the snapshot period is waited out; tests advance their clock instead.
    void SetSleep(std::function<void(int64_t ms)> sleep) { m_Sleep = std::move(sleep); }

private:
    // Carries out a request; true when the word is to be cleared.
    bool Execute(const ControllerRequest& request);
    struct Positions
    {
        double a;
        double b;
    };
    // The requested positions (null reads as 0); nothing, with a log line, when
    // one is not a number: requests that move the actuators refuse it.
    std::optional<Positions> UsablePositions(const char* what) const;

    vtController* m_Controller;
    ManualControlCamera* m_Camera;
    const double* m_PositionA;
    const double* m_PositionB;
    SnapshotSettingsEditor* m_SnapshotEditor = nullptr;
    UiService* m_Ui = nullptr;
    SnapshotSettings m_Snapshot;
    int64_t m_LastLoadPoll;
    bool m_Jogged = false;
    std::function<void(int64_t)> m_Sleep;
};

} // namespace orbisk

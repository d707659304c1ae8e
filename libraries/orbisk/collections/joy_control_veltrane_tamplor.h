#pragma once

#include "devices/joy_control.h"
#include "devices/manual_control_camera.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace orbisk {

class Camera;
class CollectVeltraneTamplor;
class Device;

// The manual-control loop of the micro-compression tester. Each pass carries
// out the collection's manual request word: jogs are routed per axis to the
// device that drives it (the micro-tester controller, the stage controller or
// the piezo controller); the heater is read every 500 ms, idle axes are
// switched off every second, and the beam's tip is followed with its force
// reported five times a second.
class CJoyControlVeltraneTamplor final : public CJoyControl
{
public:
    static constexpr int32_t kKind = 9;
    static constexpr int kTemperaturePollMs = 500;
    static constexpr int kIdleCheckMs = 1000;
    static constexpr int kMeasurePeriodMs = 200;
    // A stage axis that still moves after this many stop attempts is reported.
    static constexpr int kMaxStopAttempts = 10;
    static constexpr int kMaxStopPauseMs = 1000;

    CJoyControlVeltraneTamplor(CollectVeltraneTamplor& collection, UiCallback callback, void* userData,
                               const Clock& clock = SteadyClock::Instance());
    ~CJoyControlVeltraneTamplor() override;

    void Poll() override;
    // Stops every jog still running.
    void OnEnd() override;
    // Asks for the snapshot settings with the collection's editor and saves
    // the present frames of the first camera (request 5).
    void SnapImage() override;
    SnapshotSettings& Snapshot() { return m_Snapshot; }

    // 0 the micro-tester controller drives the motors, 1 the stage controller,
    // 2 neither (the piezo-only rig).
    int32_t GetMotorControllerKind() const { return m_MotorControllerKind; }
    // 0 the piezo controller drives the axes, 1 the stage controller drives
    // all, 2 the piezo controller axes 1 to 3 and the stage controller 4 to 6.
    int32_t GetPiezoLayout() const { return m_PiezoLayout; }
    bool IsJogging(int axis) const;
    // How the pauses of the stage stop loop and of a snapshot series are
    // waited out; tests count them.
    void SetSleep(std::function<void(int64_t ms)> sleep) { m_Sleep = std::move(sleep); }

private:
    // Carries out a request; true when the word is to be cleared.
    bool Execute(int32_t code);
    void JogAxis(int axis, int32_t speed, uint8_t direction);
    void JogPair(int32_t code, int32_t speed, uint8_t direction);
    void StopStageAxis(int axis);
    void CalibratePiezo();
    void PollTemperature();
    void SwitchOffIdleAxes();

    CollectVeltraneTamplor& m_Collection;
    Device* m_PiezoDevice;
    Device* m_MotorDevice;
    Device* m_TemperatureDevice;
    std::unique_ptr<ManualControlCamera> m_Camera;
    SnapshotSettings m_Snapshot;
    int32_t m_MotorControllerKind;
    int32_t m_PiezoLayout;
    std::array<int32_t, 10> m_LastSpeed{};
    std::array<uint8_t, 10> m_Jogging{};
    std::array<uint8_t, 10> m_LastDirection{};
    int64_t m_LastTemperaturePoll;
    int64_t m_LastIdleCheck;
    int64_t m_LastMeasure;
    std::function<void(int64_t ms)> m_Sleep;
};

} // namespace orbisk

#pragma once

#include "emulators/gen2/gen2_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace emulators {

// The second-generation controller as the micro-scale compression tester has
// it: the tester's configuration, nine motors that run at a speed in um/s
// ("Jogging" commands, timed 'Z' jogs and speed-code jogs), the motor
// switches, their position windows, and the EEPROM items of the piezo
// calibration and image scale.
class MicroTesterModel : public Gen2Model
{
public:
    static constexpr int kMotors = 9;
    static constexpr double kTravelUm = 20000.0; // each motor stops at +-this

    struct Motor
    {
        double um = 0.0;
        double umPerSecond = 0.0; // signed; 0 at rest
        int32_t switchValue = 0;  // 'w'(40, motor, value)
        bool atLimit = false;
        // ']'(motor, 0, 1, low, high) in counts: the motor stops at either end.
        bool windowed = false;
        int32_t windowLow = 0, windowHigh = 0;
    };

    explicit MicroTesterModel(int subType = 0);

    void Tick(int64_t nowMs, ReplySink& out) override;

    // Under the emulator's model lock, as the rest of the state.
    std::array<Motor, kMotors> motors{};
    // The speed a motor really runs at for each commanded um/s, by direction
    // (0 down, 1 up): what the piezo calibration measures.
    std::array<std::array<double, 2>, kMotors> speedGain{};
    double umPerStep = 0.05; // the motor scale 'd' answers
    // Every "Jogging" command, as received.
    std::vector<std::string> jogs;

    // Told every tick the position of each motor that moved (um), on the
    // emulator's thread: a rig model follows the base with it.
    using MotorObserver = std::function<void(int motor, double um)>;
    void SetMotorObserver(MotorObserver observer) { m_Observer = std::move(observer); }

protected:
    void Command(const Gen2Frame& frame, ReplySink& out) override;
    void Named(const Gen2Frame& frame, ReplySink& out) override;

private:
    void Run(int motor, int direction, double umPerSecond);
    // Stops `m` at the end of its travel, or of its window, that it passed
    // since it stood at `beforeUm`.
    void StopAtLimits(Motor& m, double beforeUm) const;
    Motor* MotorAt(int motor);

    int64_t m_LastTickMs = -1;
    MotorObserver m_Observer;
};

} // namespace emulators

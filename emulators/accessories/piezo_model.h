#pragma once

#include "emulators/accessories/command_lines.h"
#include "emulators/core/device_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace emulators {

// What the emulated AG-UC8 holds; tests read and change it under the model lock.
struct PiezoState
{
    int channel = 1;
    // Step amplitude of axis 1 for each channel (index 1..4), per direction.
    std::array<int, 5> amplitudeUp{0, 50, 50, 50, 50};
    std::array<int, 5> amplitudeDown{0, 50, 50, 50, 50};
    // Steps moved on axis 1 of each channel.
    std::array<int64_t, 5> position{};
    bool remote = false;
    int jogSpeed = 0;      // -4..4 while jogging
    int jogChannel = 1;    // the channel selected when the jog began
    int64_t moveEndMs = 0; // a relative move is stepping until then
    int microsecondsPerStep = 500;
    int error = 0; // the code the next "TE" answers
    // Each command fails its first try (error -6) and is taken when sent again.
    bool failFirstTry = false;
    // Every command is refused with error -6.
    bool refuseAll = false;
    // Commands answered with nothing at all ("TE" and queries included).
    bool silent = false;
    std::vector<std::string> commands; // every line received, without CR LF
    // Told every relative move taken: the channel, the steps and the step
    // amplitude of their direction (a rig follows the piezo with it).
    std::function<void(int channel, int64_t steps, int amplitude)> moved;
};

// A Newport AG-UC8 on a pseudo-terminal: CR LF command lines, "TE" for the
// last error, "nTS" for the axis status; moves take a time that grows with
// their step count, jogs last until "JA0".
class PiezoModel final : public DeviceModel
{
public:
    void Receive(std::string_view bytes, ReplySink& out) override;
    void Tick(int64_t nowMs, ReplySink& out) override;

    PiezoState& State() { return m_State; }

private:
    void Handle(const std::string& line, ReplySink& out);
    // 0 done, else the error code.
    int Execute(int axis, const std::string& verb, const std::string& argument);

    PiezoState m_State;
    CommandLines m_Lines{'\n'};
    int64_t m_NowMs = 0;
    // Steps of the present jog not yet taken (a fraction of one).
    double m_JogSteps = 0.0;
    std::string m_FailedOnce;
};

} // namespace emulators

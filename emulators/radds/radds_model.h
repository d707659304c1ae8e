#pragma once

#include "emulators/accessories/command_lines.h"
#include "emulators/core/device_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace emulators {

// The stage board of the micro tester behind a pseudo-terminal: every
// "0<letter>[ args]" line is acknowledged by one line, queries ("0?...")
// answer their value. Six axes count their microsteps; a step command takes
// a while to run, and "0?S" says so until it is done or "0X" stops it. A jog
// ("0J axis value direction") runs at its value's speed until it is stopped.
class RaddsModel : public DeviceModel
{
public:
    // A jog's microsteps a millisecond for each unit of its value (30 um/s a
    // unit on the micro tester's stage): the manual control's speeds 1 to 4
    // bring the beam to a specimen without running past it.
    static constexpr double kJogStepsPerMsPerUnit = 0.16;

    struct Axis
    {
        bool enabled = false;
        int32_t steps = 0;
        int32_t target = 0;
        double stepsPerMs = 50.0;
        bool jogging = false;
        int direction = 1;
        double jogStepsPerMs = 0.0;
        double jogSteps = 0.0; // a microstep begun
        bool Moving() const { return jogging || steps != target; }
    };
    struct State
    {
        std::array<std::string, 4> revision{"Radds Stage", "Emulated", "Rev 2.1", "Serial 0001"};
        std::array<Axis, 6> axes;
        int32_t temperatureTenths = 371;
        int32_t setPointTenths = 0;
        std::string hardwareLine = "1 3 1 0 2 4 10 20 30 40";
        // The values of the last "0F 3" and "0F 5" blocks, as received.
        std::vector<std::string> block3;
        std::vector<std::string> block5;
        int resets = 0;
        // Faults: revision 0 answered with its first two characters; the next
        // replies dropped.
        bool shortRevision = false;
        int silentReplies = 0;
        // A stop ("0X") is acknowledged and the axes go on moving.
        bool ignoreStop = false;
        // Told each tick the step count of every axis that moved (a rig
        // follows the stage with it).
        std::function<void(int axis, int32_t steps)> moved;
        std::vector<std::string> lines;
    };

    void Receive(std::string_view bytes, ReplySink& out) override;
    void Tick(int64_t nowMs, ReplySink& out) override;
    State& Get() { return m_State; }

private:
    void Handle(const std::string& line, ReplySink& out);
    std::string Command(char letter, const std::vector<int64_t>& args, ReplySink& out);
    std::string Query(char letter, const std::vector<int64_t>& args);

    State m_State;
    CommandLines m_Lines{'\r'};
    int64_t m_LastMs = -1;
    // Lines still to come of a "0F" block: the block and how many.
    std::vector<std::string>* m_Block = nullptr;
    int m_BlockLeft = 0;
};

} // namespace emulators

#pragma once

#include "emulators/accessories/command_lines.h"
#include "emulators/core/device_model.h"

#include <functional>
#include <string>
#include <vector>

namespace emulators {

struct KeyenceState
{
    double displacementMm = 0.0;
    // When set, the displacement comes from here (a rig the sensor touches).
    std::function<double()> source;
    // When not 0 the amplifier answers only at this baud rate, as one set to
    // 38400 does: silent until the driver reopens the port at that rate.
    int answerBaudRate = 0;
    // Every command goes unanswered.
    bool silent = false;
    int lineBaudRate = 0; // what the driver's side is set to
    std::vector<std::string> commands;
};

// A Keyence GT amplifier on its serial port: CR LF commands, "M0" answered
// with the displacement in millimetres ("M0,-00.0125").
class KeyenceModel final : public DeviceModel
{
public:
    void Receive(std::string_view bytes, ReplySink& out) override;
    void LineBaudRate(int baud) override { m_State.lineBaudRate = baud; }

    KeyenceState& State() { return m_State; }

private:
    KeyenceState m_State;
    CommandLines m_Lines{'\n'};
};

} // namespace emulators

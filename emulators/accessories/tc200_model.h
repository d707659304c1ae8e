#pragma once

#include "emulators/accessories/command_lines.h"
#include "emulators/core/device_model.h"

#include <string>
#include <vector>

namespace emulators {

struct Tc200State
{
    double actual = 24.5;
    double setPoint = 37.0;
    // "tact?" is echoed but its value line never comes.
    bool failValueLine = false;
    std::vector<std::string> commands;
};

// A Thorlabs TC200 on a pseudo-terminal: CR-ended commands, each echoed; "tact?"
// then answers the temperature ("24.5 C").
class Tc200Model final : public DeviceModel
{
public:
    void Receive(std::string_view bytes, ReplySink& out) override;

    Tc200State& State() { return m_State; }

private:
    Tc200State m_State;
    CommandLines m_Lines{'\r'};
};

} // namespace emulators

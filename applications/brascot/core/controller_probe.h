#pragma once

#include "brascot/core/new_test_model.h"
#include "devices/controller_axis.h"

#include <filesystem>
#include <vector>

namespace orbisk {
class UiService;
}

namespace brascot {

// What a probe found: the controller's kind, whether it answered, the three
// system codes it reported and its axis table.
struct ProbedController
{
    ProbedIdentity identity;
    bool connected = false;
    std::vector<orbisk::ControllerAxis> axes;
    // A machine the codes do not name (a micro-compression rig) names itself.
    std::string product;
};

// Looks for the machine's controller and leaves nothing connected. When the
// hardware file names the simulated controller or a micro-compression tester
// that is the machine (no port is opened); else a second-generation controller on the port list, else a
// first-generation one. -1 when none was found, else 0 (also when it did not
// answer: a controller found that did not answer, or whose port would not
// open, says so through `ui`, naming its port and what went wrong). Talks to
// serial ports: off the GUI thread.
int ProbeController(const std::filesystem::path& hardwareFile, ProbedController& result,
                    orbisk::UiService* ui = nullptr);

} // namespace brascot

#pragma once

#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"

#include <filesystem>

namespace brascot {

// The second-generation controller emulated behind a pseudo-terminal, as the
// control program finds a real one: on the port list as the machine's USB
// port, named by a hardware file with the simulated camera and its live
// window. The window tests and the window gallery run the program on it; the
// process-wide settings it changes are put back when it goes.
class EmulatedGen2Machine
{
public:
    EmulatedGen2Machine() = default;
    ~EmulatedGen2Machine();
    EmulatedGen2Machine(const EmulatedGen2Machine&) = delete;
    EmulatedGen2Machine& operator=(const EmulatedGen2Machine&) = delete;

    // Starts the controller and offers it on the port list; false when it did not start.
    bool Start();

    // Writes `bin`/Hardware.ini naming this machine, its compression test
    // modes allowed when asked; false when it cannot be written.
    static bool WriteHardwareFile(const std::filesystem::path& bin, bool compressionModes = false);

    // Shapes the controller (its kind, its sensors) under the model's lock;
    // the program reads it when a test connects.
    template <class F> void Change(F change)
    {
        auto lock = m_Emulator.LockModel();
        change(static_cast<emulators::Gen2Model&>(m_Emulator.Model()).State());
    }

    emulators::Emulator& Emulator() { return m_Emulator; }

private:
    emulators::Emulator m_Emulator{std::make_unique<emulators::Gen2Model>()};
};

} // namespace brascot

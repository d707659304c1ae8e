#pragma once

#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"

#include <filesystem>
#include <string>

namespace brascot {

// The controller kinds the program runs on behind an emulator.
enum class EmulatedController
{
    FirstGeneration,
    SecondGeneration,
};

// A controller emulated behind a pseudo-terminal, as the control program
// finds a real one: on the port list as the machine's USB port, named by a
// hardware file with the simulated camera and its live window. The window
// tests and the window gallery run the program on it; the process-wide
// settings it changes are put back when it goes. The first generation's
// machine is calibrated, its stiffness compensation measured with load
// sensor 1, so that a test's set-up asks nothing.
class EmulatedMachine
{
public:
    explicit EmulatedMachine(EmulatedController kind = EmulatedController::SecondGeneration);
    ~EmulatedMachine();
    EmulatedMachine(const EmulatedMachine&) = delete;
    EmulatedMachine& operator=(const EmulatedMachine&) = delete;

    // Starts the controller and offers it on the port list; false when it did not start.
    bool Start();
    // Plugged in again after its link dropped: the same machine on a new
    // port, which the port list shows in place of the old one; false when it
    // did not start.
    bool PlugInAgain();

    // Writes `bin`/Hardware.ini naming this machine, its compression test
    // modes allowed when asked; false when it cannot be written.
    bool WriteHardwareFile(const std::filesystem::path& bin, bool compressionModes = false) const;

    // The driver's type name, as its messages give it.
    std::string TypeName() const;

    // Shapes a second-generation controller (its kind, its sensors) under the
    // model's lock; the program reads it when a test connects.
    template <class F> void Change(F change)
    {
        auto lock = m_Emulator.LockModel();
        change(static_cast<emulators::Gen2Model&>(m_Emulator.Model()).State());
    }

    emulators::Emulator& Emulator() { return m_Emulator; }

private:
    void ListPort();

    EmulatedController m_Kind;
    emulators::Emulator m_Emulator;
};

} // namespace brascot

#pragma once

#include "emulators/core/device_model.h"
#include "emulators/core/pseudo_terminal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace emulators {

// What goes wrong with the next replies.
enum class EmulatorFault
{
    None,
    Silence,  // the reply is never sent
    Garbled,  // every byte but CR is replaced
    Short,    // only the first half of the reply is sent
    DropLink, // the link drops instead of replying
};

struct EmulatorOptions
{
    std::string linkPath; // optional symbolic link to the slave
    int quietGapMs = 1;   // frames without terminator end after this pause
    int tickMs = 1;
};

// Runs a device model on the master side of a pseudo-terminal, on its own
// thread. Tests start one in-process and open PortPath() with their driver.
class Emulator
{
public:
    explicit Emulator(std::unique_ptr<DeviceModel> model, EmulatorOptions options = {});
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    bool Start();
    void Stop();
    const std::string& PortPath() const { return m_Pty.PortPath(); }

    // The fault applies to the next `replies` replies (-1: until cleared).
    void InjectFault(EmulatorFault fault, int replies = 1);
    void ClearFaults() { InjectFault(EmulatorFault::None, 0); }
    // Drops the link now, as a pulled cable does.
    void DropLink();
    bool LinkDropped() const { return m_Dropped.load(); }

    // Holds the model still while a test looks at it or changes it.
    std::unique_lock<std::mutex> LockModel() { return std::unique_lock(m_ModelMutex); }
    DeviceModel& Model() { return *m_Model; }

private:
    class Sink;
    void Run();
    void Emit(std::string bytes);
    bool Flush();

    std::unique_ptr<DeviceModel> m_Model;
    EmulatorOptions m_Options;
    PseudoTerminal m_Pty;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Dropped{false};
    std::atomic<bool> m_DropRequested{false};
    std::mutex m_ModelMutex;
    std::mutex m_FaultMutex;
    EmulatorFault m_Fault = EmulatorFault::None;
    int m_FaultReplies = 0;
    std::string m_Output; // replies not yet taken by the pty
};

} // namespace emulators

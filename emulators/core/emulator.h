#pragma once

#include "emulators/core/device_model.h"
#include "emulators/core/pseudo_terminal.h"
#include "platform/serial_peer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace emulators {

// What goes wrong with the next replies.
enum class EmulatorFault
{
    None,
    Silence,  // the reply is never sent
    Garbled,  // every byte but CR is replaced
    Short,    // only the first half of the reply is sent
    DropLink, // the link drops instead of replying
    Stall,    // the device takes no more bytes and sends none (a hung device)
};

// A fault that begins by itself, once the device has sent so many replies,
// so many bytes of its replies (cutting into the reply it begins in: the
// bytes before go out whole) or so long after the emulator started
// (whichever comes first), and then lasts.
struct EmulatorFaultPlan
{
    EmulatorFault fault = EmulatorFault::None;
    int afterReplies = -1; // -1: not by replies
    int afterMs = -1;      // -1: not by time
    int afterBytes = -1;   // -1: not by bytes
};

// "drop", "silence", "stall", "garbage" or "short"; false for another word.
bool ParseEmulatorFault(const std::string& word, EmulatorFault& fault);

struct EmulatorOptions
{
    std::string linkPath; // optional symbolic link to the slave
    int quietGapMs = 1;   // frames without terminator end after this pause
    int tickMs = 1;
    // Each reply goes out this long after the device gave it: a slow but
    // correct device.
    int replyDelayMs = 0;
    EmulatorFaultPlan faultPlan;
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
    // Each reply from now on goes out this long after the device gave it, as
    // EmulatorOptions::replyDelayMs.
    void SetReplyDelayMs(int ms) { m_ReplyDelayMs = ms; }
    // The fault begins by itself as the plan says (replies counted from now);
    // a plan of no fault cancels one not yet begun.
    void PlanFault(const EmulatorFaultPlan& plan);
    // When the planned fault began: on the steady clock (which every process
    // of the computer shares), and on the emulator's own (RunTimeMs).
    struct FaultMoment
    {
        std::chrono::steady_clock::time_point steady;
        int64_t runTimeMs = 0;
    };
    // Unset until the planned fault has begun.
    std::optional<FaultMoment> PlannedFaultBegan() const;
    // The replies the device has sent (or had swallowed by a fault).
    int RepliesSent() const { return m_Replies.load(); }
    // How long its thread could run since it started, in milliseconds: the
    // clock on which a driver of this process waits for its replies (see
    // SerialPeerTime), so that a computer's delay of it is not counted.
    int64_t RunTimeMs() const;
    // The bytes of those replies, as the device gave them.
    int64_t ReplyBytes() const { return m_ReplyBytes.load(); }
    bool LinkDropped() const { return m_Dropped.load(); }

    // Holds the model still while a test looks at it or changes it.
    std::unique_lock<std::mutex> LockModel() { return std::unique_lock(m_ModelMutex); }
    DeviceModel& Model() { return *m_Model; }

private:
    class Sink;
    void Run();
    void Emit(std::string bytes);
    // Begins a planned fault whose time or reply count has come.
    void StartPlannedFault(bool byReply);
    // Begins a fault planned at a byte of `reply` when that byte is in it:
    // the bytes before it are cut off into the returned head.
    std::string StartFaultInside(std::string& reply);
    // A fault's start: a dropped link, or a lasting fault of the replies.
    void BeginFault(EmulatorFault fault);
    // InjectFault on the emulator's own thread (under the model lock).
    void ApplyFault(EmulatorFault fault, int replies);
    bool Flush();

    std::unique_ptr<DeviceModel> m_Model;
    EmulatorOptions m_Options;
    PseudoTerminal m_Pty;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Dropped{false};
    std::atomic<bool> m_DropRequested{false};
    std::mutex m_ModelMutex;
    mutable std::mutex m_FaultMutex;
    EmulatorFault m_Fault = EmulatorFault::None;
    int m_FaultReplies = 0;
    EmulatorFaultPlan m_Plan;               // under m_FaultMutex
    int64_t m_PlanStartMs = 0;              // under m_FaultMutex
    int m_PlanReplyBase = 0;                // under m_FaultMutex
    std::optional<FaultMoment> m_PlanBegan; // under m_FaultMutex
    int64_t m_PlanByteBase = 0;             // under m_FaultMutex
    std::atomic<int> m_Replies{0};
    std::atomic<int64_t> m_ReplyBytes{0};
    std::atomic<int> m_ReplyDelayMs{0};
    std::atomic<bool> m_Stalled{false};
    std::string m_Output; // replies not yet taken by the pty
    // Delayed replies with the time each is due, oldest first.
    std::deque<std::pair<int64_t, std::string>> m_Delayed;
    // The time the emulator's thread could run, told to the links on its
    // port while it runs.
    std::shared_ptr<orbisk::SerialPeerTime> m_RunTime;
};

} // namespace emulators

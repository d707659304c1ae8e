/*
 * Runs a device model behind a pseudo-terminal on a thread of its own. The loop polls the pty,
 * hands received bytes, quiet gaps and ticks to the model, and writes out its replies. These come
 * back through Sink to Emit, where an injected or planned fault may silence, alter, cut or drop
 * them, and then wait in m_Delayed or m_Output for Flush. m_ModelMutex covers the calls into the
 * model and m_FaultMutex the fault and its plan; where both are held, the model's is taken first.
 */
#include "emulators/core/emulator.h"

#include "platform/clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include <poll.h>
#include <unistd.h>

namespace emulators {

class Emulator::Sink final : public ReplySink
{
public:
    explicit Sink(Emulator& emulator) : m_Emulator(emulator) {}
    void Send(std::string bytes) override { m_Emulator.Emit(std::move(bytes)); }

private:
    Emulator& m_Emulator;
};

namespace {

// A pass of the loop that took longer than its own work and wait, plus this
// for the timer's slack, was held up by the computer.
constexpr int64_t kPassSlackUs = 500;

int64_t SteadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Counts the calling thread alone, so the loop has to call it itself.
int64_t ThreadCpuUs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

// An unknown word returns false and leaves `fault` as it was.
bool ParseEmulatorFault(const std::string& word, EmulatorFault& fault)
{
    static const std::pair<const char*, EmulatorFault> kWords[] = {
        {"drop", EmulatorFault::DropLink}, {"silence", EmulatorFault::Silence},
        {"stall", EmulatorFault::Stall},   {"garbage", EmulatorFault::Garbled},
        {"short", EmulatorFault::Short},
    };
    for (const auto& [text, value] : kWords) {
        if (word == text) {
            fault = value;
            return true;
        }
    }
    return false;
}

Emulator::Emulator(std::unique_ptr<DeviceModel> model, EmulatorOptions options)
    : m_Model(std::move(model)), m_Options(std::move(options)), m_ReplyDelayMs(m_Options.replyDelayMs)
{
}

Emulator::~Emulator()
{
    Stop();
}

bool Emulator::Start()
{
    if (m_Thread.joinable())
        return true;
    if (!m_Pty.Open(m_Options.linkPath))
        return false;
    m_Stop = false;
    m_Dropped = false;
    m_DropRequested = false;
    m_Stalled = false;
    PlanFault(m_Options.faultPlan);
    // Set before the thread starts, because the loop adds to it on its first pass without a null
    // check.
    m_RunTime = std::make_shared<orbisk::SerialPeerTime>(0);
    orbisk::SetSerialPeer(PortPath(), m_RunTime);
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void Emulator::Stop()
{
    // The loop uses m_RunTime and the pty until it ends, so the thread is joined before either is
    // released.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_RunTime)
        orbisk::SetSerialPeer(PortPath(), nullptr);
    m_RunTime.reset();
    m_Pty.Close();
}

void Emulator::InjectFault(EmulatorFault fault, int replies)
{
    if (fault == EmulatorFault::Stall) {
        // Taken between two reads: nothing sent from now on reaches the model.
        std::lock_guard model(m_ModelMutex);
        ApplyFault(fault, replies);
        return;
    }
    ApplyFault(fault, replies);
}

// A positive `replies` counts down in Emit, a negative one lasts until the next call, and 0 leaves
// replies unaltered.
void Emulator::ApplyFault(EmulatorFault fault, int replies)
{
    std::lock_guard lock(m_FaultMutex);
    m_Fault = fault;
    m_FaultReplies = replies;
    if (fault == EmulatorFault::Stall)
        m_Stalled = true;
    else if (fault == EmulatorFault::None)
        m_Stalled = false;
}

void Emulator::PlanFault(const EmulatorFaultPlan& plan)
{
    std::lock_guard lock(m_FaultMutex);
    m_Plan = plan;
    m_PlanStartMs = orbisk::ProcessMs();
    // The reply and byte totals run on across plans, so a plan counts from their values at this
    // moment.
    m_PlanReplyBase = m_Replies.load();
    m_PlanByteBase = m_ReplyBytes.load();
    m_PlanBegan.reset();
}

int64_t Emulator::RunTimeMs() const
{
    return m_RunTime ? m_RunTime->load() / 1000 : 0;
}

std::optional<Emulator::FaultMoment> Emulator::PlannedFaultBegan() const
{
    std::lock_guard lock(m_FaultMutex);
    return m_PlanBegan;
}

void Emulator::StartPlannedFault(bool byReply)
{
    EmulatorFault fault = EmulatorFault::None;
    {
        std::lock_guard lock(m_FaultMutex);
        if (m_Plan.fault == EmulatorFault::None)
            return;
        // Emit has already counted the present reply, so with afterReplies at 2 the third reply is
        // the first one hit.
        const bool due =
            byReply ? m_Plan.afterReplies >= 0 && m_Replies.load() - m_PlanReplyBase > m_Plan.afterReplies
                    : m_Plan.afterMs >= 0 && orbisk::ProcessMs() - m_PlanStartMs >= m_Plan.afterMs;
        if (!due)
            return;
        fault = m_Plan.fault;
        // Clearing the plan makes it fire once.
        m_Plan = {};
        m_PlanBegan = FaultMoment{std::chrono::steady_clock::now(), RunTimeMs()};
    }
    // Called after the lock above is released, since ApplyFault takes m_FaultMutex again.
    BeginFault(fault);
}

// Can run inside the model's Receive with m_ModelMutex held, so it calls ApplyFault and not
// InjectFault, which would lock that mutex again for a stall.
void Emulator::BeginFault(EmulatorFault fault)
{
    if (fault == EmulatorFault::DropLink)
        DropLink();
    else
        ApplyFault(fault, -1);
}

std::string Emulator::StartFaultInside(std::string& reply)
{
    EmulatorFault fault = EmulatorFault::None;
    std::string head;
    {
        std::lock_guard lock(m_FaultMutex);
        if (m_Plan.fault == EmulatorFault::None || m_Plan.afterBytes < 0)
            return head;
        // With afterBytes at 10 and 8 bytes already given, `whole` is 2: a reply of 5 bytes keeps
        // 2 intact and the fault takes the other 3. A reply that ends exactly at the limit passes
        // whole, and the fault waits for the next one.
        const int64_t whole = m_PlanByteBase + m_Plan.afterBytes - m_ReplyBytes.load();
        if (whole >= static_cast<int64_t>(reply.size()))
            return head;
        const auto kept = static_cast<size_t>(std::max<int64_t>(whole, 0));
        head = reply.substr(0, kept);
        reply.erase(0, kept);
        fault = m_Plan.fault;
        m_Plan = {};
        m_PlanBegan = FaultMoment{std::chrono::steady_clock::now(), RunTimeMs()};
    }
    BeginFault(fault);
    return head;
}

void Emulator::DropLink()
{
    m_DropRequested = true;
}

// Uses m_Output and m_Delayed without a lock, which relies on the sink being called on the loop's
// thread.
void Emulator::Emit(std::string bytes)
{
    ++m_Replies;
    StartPlannedFault(true);
    const auto given = static_cast<int64_t>(bytes.size());
    std::string head = StartFaultInside(bytes);
    // Counts the full length before any fault, so silenced or shortened replies still move a byte
    // plan forward.
    m_ReplyBytes += given;
    if (m_DropRequested) {
        // The bytes before the drop still went out.
        m_Output += head;
        return;
    }
    EmulatorFault fault = EmulatorFault::None;
    {
        std::lock_guard lock(m_FaultMutex);
        if (m_FaultReplies != 0) {
            fault = m_Fault;
            if (m_FaultReplies > 0)
                --m_FaultReplies;
        }
    }
    switch (fault) {
    case EmulatorFault::None:
        break;
    case EmulatorFault::Silence:
    case EmulatorFault::Stall:
        bytes.clear();
        break;
    case EmulatorFault::Garbled:
        std::replace_if(
            bytes.begin(), bytes.end(), [](char c) { return c != '\r'; }, '?');
        break;
    case EmulatorFault::Short:
        bytes.resize(bytes.size() / 2);
        break;
    case EmulatorFault::DropLink:
        m_DropRequested = true;
        m_Output += head;
        return;
    }
    // The bytes from before the fault began go first, unaltered.
    bytes.insert(0, head);
    if (bytes.empty())
        return;
    if (const int delayMs = m_ReplyDelayMs.load(); delayMs > 0)
        m_Delayed.emplace_back(orbisk::ProcessMs() + delayMs, std::move(bytes));
    else
        m_Output += bytes;
}

// Writes what the pty takes now; false when the link is gone.
bool Emulator::Flush()
{
    // Stops at the first reply not yet due, which keeps the delayed replies in order.
    for (const int64_t now = orbisk::ProcessMs(); !m_Delayed.empty() && m_Delayed.front().first <= now;
         m_Delayed.pop_front())
        m_Output += m_Delayed.front().second;
    while (!m_Output.empty()) {
        const ssize_t n = ::write(m_Pty.MasterFd(), m_Output.data(), m_Output.size());
        if (n > 0) {
            m_Output.erase(0, static_cast<size_t>(n));
            continue;
        }
        // A full line or an interrupted call is no lost link: the rest stays in m_Output for a
        // later pass.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        return false;
    }
    return true;
}

void Emulator::Run()
{
    Sink sink(*this);
    int64_t lastByteMs = 0;
    bool awaitingGap = false;
    int64_t nextTickMs = orbisk::ProcessMs();
    int64_t passStartUs = SteadyUs();
    int64_t passCpuUs = ThreadCpuUs();
    int passWaitMs = 1;
    while (!m_Stop) {
        // The last pass could run for its work and its wait; what it took
        // beyond them the computer kept it from running.
        const int64_t nowUs = SteadyUs();
        const int64_t cpuUs = ThreadCpuUs();
        // A pass of 40 ms with 0.2 ms of work and a 5 ms wait adds only 5.7 ms, so time when the
        // computer held the thread up is left out.
        m_RunTime->fetch_add(
            std::min(nowUs - passStartUs, cpuUs - passCpuUs + passWaitMs * 1000 + kPassSlackUs));
        passStartUs = nowUs;
        passCpuUs = cpuUs;
        passWaitMs = 1;
        // Handled at the top of a pass, so bytes sent ahead of a drop in the same reply have had
        // one Flush before the master closes.
        if (m_DropRequested) {
            m_Pty.CloseMaster();
            m_Output.clear();
            m_Delayed.clear();
            m_Dropped = true;
            m_DropRequested = false;
        }
        StartPlannedFault(false);
        if (m_Dropped) {
            ::usleep(1000);
            continue;
        }
        // A stalled device reads nothing: what is sent to it stays in the line.
        const short in = m_Stalled ? 0 : POLLIN;
        // POLLOUT is asked for only with output waiting; a writable line would otherwise end each
        // poll at once.
        pollfd pfd{m_Pty.MasterFd(), static_cast<short>(in | (m_Output.empty() ? 0 : POLLOUT)), 0};
        // The shorter of the two periods keeps both on time, and the minimum of 1 ms keeps the
        // loop from spinning.
        passWaitMs = std::max(std::min(m_Options.tickMs, m_Options.quietGapMs), 1);
        const int ready = ::poll(&pfd, 1, passWaitMs);
        const int64_t now = orbisk::ProcessMs();
        if (ready > 0 && (pfd.revents & POLLIN) != 0) {
            char block[4096];
            std::lock_guard lock(m_ModelMutex);
            // m_Stalled is read again under the lock because InjectFault may have set it during
            // the poll.
            const ssize_t n = m_Stalled ? 0 : ::read(m_Pty.MasterFd(), block, sizeof block);
            if (n > 0) {
                m_Model->LineBaudRate(m_Pty.LineBaudRate());
                m_Model->Receive(std::string_view(block, static_cast<size_t>(n)), sink);
                lastByteMs = now;
                awaitingGap = true;
            }
            // EIO here only means no driver holds the slave open right now.
        }
        {
            std::lock_guard lock(m_ModelMutex);
            // awaitingGap lets QuietGap fire once after a burst, not on every quiet pass.
            if (awaitingGap && now - lastByteMs >= m_Options.quietGapMs) {
                awaitingGap = false;
                m_Model->QuietGap(sink);
            }
            if (now >= nextTickMs) {
                m_Model->Tick(now, sink);
                // Counted from now, so a late pass gives one tick and missed ones are not made up.
                nextTickMs = now + m_Options.tickMs;
            }
        }
        if (!Flush())
            m_DropRequested = true;
    }
}

} // namespace emulators

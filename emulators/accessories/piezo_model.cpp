/*
 * Models a piezo controller that takes line commands and moves on the emulator's clock. Receive
 * gathers lines for Handle, which answers the TE and TS queries itself and passes other commands
 * to Execute, whose result becomes the error the next TE reports. A relative move changes the
 * position at once and stays busy until moveEndMs, while Tick advances a running jog. Commands
 * read the time from m_NowMs, which is as fresh as the last tick.
 */
#include "emulators/accessories/piezo_model.h"

#include "platform/number_text.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace emulators {

namespace {

// The AG-UC8's error codes.
constexpr int kUnknownCommand = -1;
constexpr int kParameterOutOfRange = -4;
constexpr int kNotAllowedNow = -6;

} // namespace

void PiezoModel::Receive(std::string_view bytes, ReplySink& out)
{
    m_Lines.Feed(bytes, [&](const std::string& line) { Handle(line, out); });
}

void PiezoModel::Tick(int64_t nowMs, ReplySink& /*out*/)
{
    // The first tick has no earlier time to compare with; counting from 0 would make a jog leap.
    const int64_t elapsed = m_NowMs == 0 ? 0 : nowMs - m_NowMs;
    m_NowMs = nowMs;
    if (m_State.jogSpeed == 0)
        return;
    // A jog steps on at its speed's rate (steps a second, as the controller's
    // manual gives them for speeds 1 to 4), in the direction of its sign.
    constexpr std::array<double, 5> kStepsPerSecond{0.0, 5.0, 100.0, 1700.0, 666.0};
    // At speed 2 a tick after 25 ms adds 2.5 steps: 2 are taken now and 0.5 stays in m_JogSteps,
    // so short ticks lose nothing.
    m_JogSteps += kStepsPerSecond[static_cast<size_t>(std::abs(m_State.jogSpeed))] * elapsed / 1000.0;
    const auto steps = static_cast<int64_t>(m_JogSteps);
    if (steps == 0)
        return;
    m_JogSteps -= static_cast<double>(steps);
    const int64_t signedSteps = m_State.jogSpeed > 0 ? steps : -steps;
    // The jog keeps the channel it began on, even if CC selects another one meanwhile.
    const auto channel = static_cast<size_t>(m_State.jogChannel);
    m_State.position[channel] += signedSteps;
    if (m_State.moved)
        m_State.moved(m_State.jogChannel, signedSteps,
                      (signedSteps > 0 ? m_State.amplitudeUp : m_State.amplitudeDown)[channel]);
}

void PiezoModel::Handle(const std::string& line, ReplySink& out)
{
    m_State.commands.push_back(line);
    if (m_State.silent)
        return;
    if (line == "TE") {
        out.Send("TE" + orbisk::FormatInt(m_State.error) + "\r\n");
        // Reading the error clears it, so a second TE answers 0.
        m_State.error = 0;
        return;
    }
    // [axis] two letters [argument]
    size_t at = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
        ++at;
    const int axis = at > 0 ? std::atoi(line.substr(0, at).c_str()) : 0;
    const std::string verb = line.substr(at, 2);
    const std::string argument = line.size() > at + 2 ? line.substr(at + 2) : std::string();
    if (verb == "TS") {
        // 2 is jogging, 1 a relative move still stepping, 0 idle. The query leaves the stored
        // error alone.
        const int status = m_State.jogSpeed != 0 ? 2 : m_NowMs < m_State.moveEndMs ? 1 : 0;
        out.Send(line + orbisk::FormatInt(status) + "\r\n");
        return;
    }
    if (m_State.refuseAll) {
        m_State.error = kNotAllowedNow;
        return;
    }
    // A line is refused once and passes when it comes again directly; another line in between is
    // refused in its turn and replaces it.
    if (m_State.failFirstTry && m_FailedOnce != line) {
        m_FailedOnce = line;
        m_State.error = kNotAllowedNow;
        return;
    }
    m_FailedOnce.clear();
    m_State.error = Execute(axis, verb, argument);
}

int PiezoModel::Execute(int axis, const std::string& verb, const std::string& argument)
{
    int value = 0;
    const bool hasValue = orbisk::ParseInt(argument, value);
    if (verb == "MR" || verb == "ML") {
        m_State.remote = verb == "MR";
        return 0;
    }
    if (verb == "CC") {
        if (!hasValue || value < 1 || value > 4)
            return kParameterOutOfRange;
        m_State.channel = value;
        return 0;
    }
    if (axis != 1 && axis != 2)
        return kUnknownCommand;
    const auto channel = static_cast<size_t>(m_State.channel);
    if (verb == "SU") {
        if (!hasValue || value == 0 || value < -50 || value > 50)
            return kParameterOutOfRange;
        (value > 0 ? m_State.amplitudeUp : m_State.amplitudeDown)[channel] = std::abs(value);
        return 0;
    }
    if (verb == "PR") {
        if (!hasValue)
            return kParameterOutOfRange;
        if (m_State.jogSpeed != 0 || m_NowMs < m_State.moveEndMs)
            return kNotAllowedNow;
        m_State.position[channel] += value;
        if (m_State.moved)
            m_State.moved(m_State.channel, value,
                          (value > 0 ? m_State.amplitudeUp : m_State.amplitudeDown)[channel]);
        // 200 steps at 500 us each end 101 ms after the last tick. The added 1 ms keeps even a
        // single step busy for a moment.
        m_State.moveEndMs =
            m_NowMs + 1 + std::abs(static_cast<int64_t>(value)) * m_State.microsecondsPerStep / 1000;
        return 0;
    }
    if (verb == "JA") {
        if (!hasValue || value < -4 || value > 4)
            return kParameterOutOfRange;
        m_State.jogSpeed = value;
        m_State.jogChannel = m_State.channel;
        m_JogSteps = 0.0;
        return 0;
    }
    if (verb == "ST") {
        m_State.jogSpeed = 0;
        // The busy test is a strict "less than", so the present time ends the move at once; its
        // steps were already counted by PR.
        m_State.moveEndMs = m_NowMs;
        return 0;
    }
    return kUnknownCommand;
}

} // namespace emulators

/*
 * Emulates a six-axis stage board that talks in lines. Receive passes lines to Handle, which
 * stores them as block data or parses them for Command or Query, and then sends the reply.
 * Commands only set targets, speeds and flags; the axes move in Tick, which also tells the `moved`
 * callback. A motion command is therefore acknowledged before its motion has run.
 */
#include "emulators/radds/radds_model.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace emulators {

void RaddsModel::Receive(std::string_view bytes, ReplySink& out)
{
    m_Lines.Feed(bytes, [&](const std::string& line) { Handle(line, out); });
}

void RaddsModel::Tick(int64_t nowMs, ReplySink&)
{
    // A negative time marks the first tick, which then counts as 0 ms and moves nothing.
    if (m_LastMs < 0)
        m_LastMs = nowMs;
    const double elapsed = static_cast<double>(nowMs - m_LastMs);
    m_LastMs = nowMs;
    for (size_t n = 0; n < m_State.axes.size(); ++n) {
        Axis& axis = m_State.axes[n];
        const int32_t before = axis.steps;
        // Rounded up, so that a slow axis still gains a step in a short tick.
        const auto step = static_cast<int32_t>(std::ceil(axis.stepsPerMs * elapsed));
        if (axis.jogging) {
            // Whole microsteps as they come due.
            axis.jogSteps += axis.jogStepsPerMs * elapsed;
            const double whole = std::floor(axis.jogSteps);
            // The fraction is carried over: at 0.32 steps a ms, a 10 ms tick moves 3 and keeps
            // 0.2, and the next starts from there. Dropping it would slow the jog.
            axis.jogSteps -= whole;
            axis.steps += axis.direction * static_cast<int32_t>(whole);
            // The target follows the jog, so that the axis is at rest when the jog ends and does
            // not run back to an old target.
            axis.target = axis.steps;
        } else if (axis.steps != axis.target) {
            const int32_t left = axis.target - axis.steps;
            // The last stretch is cut to what is left: 120 steps at 50 a tick go 50, 50, 20, with
            // no overshoot.
            axis.steps += std::clamp(left, -step, step);
        }
        if (axis.steps != before && m_State.moved)
            m_State.moved(static_cast<int>(n) + 1, axis.steps);
    }
}

void RaddsModel::Handle(const std::string& line, ReplySink& out)
{
    m_State.lines.push_back(line);
    std::string reply = "OK";
    // Block lines come before any parsing, so a value that begins with 0 is stored and not run as
    // a command.
    if (m_Block != nullptr && m_BlockLeft > 0) {
        m_Block->push_back(line);
        if (--m_BlockLeft == 0)
            m_Block = nullptr;
    } else if (line.size() >= 2 && line[0] == '0') {
        const bool query = line[1] == '?';
        const size_t at = query ? 2 : 1;
        const char letter = at < line.size() ? line[at] : ' ';
        std::vector<int64_t> args;
        // "0D 3 500" gives letter D and arguments 3 and 500; "0?P 3" gives P and 3. A word that is
        // no number counts as 0.
        std::istringstream words(line.substr(std::min(at + 1, line.size())));
        for (std::string word; words >> word;)
            args.push_back(std::strtoll(word.c_str(), nullptr, 10));
        reply = query ? Query(letter, args) : Command(letter, args, out);
    } else {
        reply = "ERR";
    }
    // The line has already taken effect here; only its answer is dropped, as when a reply is lost
    // on the link.
    if (m_State.silentReplies > 0) {
        --m_State.silentReplies;
        return;
    }
    out.Send(reply + "\r");
    // The hardware block follows its acknowledgement as a line of its own.
    if (line == "0I 4")
        out.Send(m_State.hardwareLine + "\r");
}

std::string RaddsModel::Command(char letter, const std::vector<int64_t>& args, ReplySink&)
{
    // A missing argument reads as 0, which is no axis number, so such a motion command changes
    // nothing and still gets "OK".
    const auto arg = [&args](size_t i) { return i < args.size() ? args[i] : 0; };
    const auto axis = [&](size_t i) -> Axis* {
        const int64_t n = arg(i);
        return n >= 1 && n <= 6 ? &m_State.axes[static_cast<size_t>(n - 1)] : nullptr;
    };
    switch (letter) {
    case 'E':
        if (arg(0) == 0)
            for (Axis& a : m_State.axes)
                a.enabled = arg(1) != 0;
        else if (Axis* a = axis(0))
            a->enabled = arg(1) != 0;
        break;
    case 'C':
    case 'D':
        // The distance counts from the present position, not the old target: at 100 on the way to
        // 500, a step of 50 ends at 150.
        if (Axis* a = axis(0); a && a->enabled)
            a->target = a->steps + static_cast<int32_t>(arg(1));
        break;
    case 'J':
        if (Axis* a = axis(0); a && a->enabled) {
            a->jogging = arg(1) != 0;
            // The value's sign is ignored, as the third argument sets the direction. Speed is
            // capped at the axis's own: 400 would give 64 steps a ms, but runs at 50.
            a->jogStepsPerMs =
                std::min(a->stepsPerMs, std::fabs(static_cast<double>(arg(1))) * kJogStepsPerMsPerUnit);
            a->jogSteps = 0.0;
            a->direction = arg(2) != 0 ? -1 : 1;
        }
        break;
    case 'X':
        if (Axis* a = axis(0); a && !m_State.ignoreStop) {
            a->jogging = false;
            a->target = a->steps;
        }
        break;
    case 'T':
        m_State.setPointTenths = static_cast<int32_t>(arg(0));
        break;
    case 'F':
        // The next 6 or 16 lines belong to the block; clearing it first lets a new block replace
        // the last one.
        if (arg(0) == 3 || arg(0) == 5) {
            m_Block = arg(0) == 3 ? &m_State.block3 : &m_State.block5;
            m_Block->clear();
            m_BlockLeft = arg(0) == 3 ? 6 : 16;
        }
        break;
    case 'R':
        ++m_State.resets;
        break;
    default:
        break; // H, V, A, I: acknowledged
    }
    return "OK";
}

std::string RaddsModel::Query(char letter, const std::vector<int64_t>& args)
{
    const int64_t n = args.empty() ? 0 : args[0];
    const Axis* axis = n >= 1 && n <= 6 ? &m_State.axes[static_cast<size_t>(n - 1)] : nullptr;
    switch (letter) {
    case 'R':
        if (n < 0 || n > 3)
            return "";
        if (n == 0 && m_State.shortRevision)
            return m_State.revision[0].substr(0, 2);
        return m_State.revision[static_cast<size_t>(n)];
    case 'P':
        return axis ? orbisk::FormatInt(axis->steps) : "0";
    case 'S':
        return axis && axis->Moving() ? "1" : "0";
    case 'T':
        // Tenths become one decimal, so 371 answers "37.1". The set point from "0T" is kept apart
        // and does not change this reading.
        return orbisk::FormatFixed(m_State.temperatureTenths / 10.0, 1);
    default:
        return "ERR";
    }
}

} // namespace emulators

/*
 * Turns a test protocol into the ordered text frames of a step program. The limits are checked
 * first; then come the pass count and start positions, and for each set its registers are filled
 * before the moves, holds and waits that name them by number. The jump lengths depend on how many
 * steps were emitted, so a step added inside a set's loop must also change the loop formula. A
 * value that does not fit is only noted while formatting and empties the result at the end.
 */
#include "devices/gen2/gen2_program.h"

#include "devices/counter_value.h"
#include "devices/gen2/gen2_link.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>

namespace orbisk {

namespace {

std::string Step(char code, const std::string& arguments = {})
{
    // The braces make a two-character string; parentheses would select the constructor that
    // repeats `code` 0x1D times.
    std::string frame{kGen2ProgramStep, code};
    return frame + arguments;
}

// Sendable has checked every duration against a register.
int Milliseconds(double seconds)
{
    return CheckedInteger<int>(seconds * 1000.0, Rounding::HalfUp).value_or(0);
}

// Durations from 0 to what a register holds, and at least one cycle per set.
bool Sendable(const Gen2Program& program)
{
    if (program.repeatAll < 1)
        return false;
    for (const Gen2ProgramSet& set : program.sets) {
        for (double seconds : {set.stretchSeconds, set.holdSeconds, set.recoverySeconds, set.restSeconds}) {
            // Written as a negated comparison so that NaN, which fails every ordering test, is
            // refused too.
            if (!(seconds >= 0.0) || !FitsCounter(seconds * 1000.0))
                return false;
        }
        if (set.repetitions < 1)
            return false;
    }
    return true;
}

} // namespace

int Gen2MaxSetCount(int axes)
{
    if (axes >= 1 && axes <= 3)
        return 50;
    // Each set takes 3 * axes + 5 registers. For 4 axes that is 17, and 1014 / 17 - 1 gives 58
    // sets, whose last register is 10 + 58 * 17 - 1 = 995.
    return 1014 / (3 * axes + 5) - 1;
}

std::vector<std::string> BuildGen2ProgramSteps(int axes, const Gen2Program& program,
                                               const std::vector<double>& startPositions,
                                               const std::function<double(int, double)>& toRaw,
                                               const std::function<double(int)>& direction)
{
    if (axes < 1 || static_cast<int>(program.sets.size()) > Gen2MaxSetCount(axes) || !Sendable(program))
        return {};
    std::vector<std::string> steps;
    bool finite = true;
    auto real = [&finite](const char* format, int reg, double value) {
        finite = finite && FitsCounter(value);
        return FormatC(format, reg, value);
    };
    steps.push_back(Step('0', FormatC("(9,%d)", program.repeatAll)));
    for (size_t k = 0; k < startPositions.size(); ++k)
        steps.push_back(real("(%d,%.1f)", static_cast<int>(k), startPositions[k]).insert(0, Step('3')));

    int counted = 0;
    auto add = [&steps, &counted](std::string step) {
        steps.push_back(std::move(step));
        ++counted;
    };
    const int e = axes;
    for (size_t i = 0; i < program.sets.size(); ++i) {
        const Gen2ProgramSet& set = program.sets[i];
        if (static_cast<int>(set.axes.size()) < e)
            return {};
        // Sets lie back to back from register 10, clear of register 9, which counts the passes.
        // With two axes a set takes 11 registers: 10 to 20, then 21 to 31.
        const int s = 10 + static_cast<int>(i) * (5 + 3 * e);
        const bool everyCycle = std::any_of(set.axes.begin(), set.axes.begin() + e,
                                            [](const Gen2ProgramAxis& a) { return a.preloadType == 2; });
        const bool anyPreload = std::any_of(set.axes.begin(), set.axes.begin() + e,
                                            [](const Gen2ProgramAxis& a) { return a.preloadType != 0; });
        // Without an every-cycle preload, the first stretch stands before the loop and the last
        // recovery after it, so the loop runs once less than the repetitions.
        const int repeats = everyCycle ? set.repetitions : set.repetitions - 1;
        // Tested after rounding: a hold of 0.0004 s becomes 0 ms, and its steps, its waits and its
        // share of the loop length all disappear together.
        const int hold = Milliseconds(set.holdSeconds);
        const int rest = Milliseconds(set.restSeconds);
        auto eachAxis = [&](const std::function<std::string(int)>& step) {
            for (int k = 0; k < e; ++k)
                add(step(k));
        };
        auto wait = [&] { eachAxis([](int k) { return Step('5', FormatC("(%d)", k)); }); };
        auto moving = [&](int duration, int phase) {
            eachAxis([&](int k) {
                const Gen2ProgramAxis& a = set.axes[static_cast<size_t>(k)];
                return Step('4', FormatC("(%d,%d,%d,%d,%d,%d,%d)", k, a.mode, a.function, s + 5 + 3 * k,
                                         s + 6 + 3 * k, duration, phase));
            });
        };
        auto holding = [&](int duration, int phase) {
            eachAxis([&](int k) {
                return Step(
                    '6', FormatC("(%d,%d,%d,%d)", k, set.axes[static_cast<size_t>(k)].mode, duration, phase));
            });
        };

        add(Step('2', FormatC("(%d)", static_cast<int>(i))));
        add(Step('0', FormatC("(%d,%d)", s, Milliseconds(set.stretchSeconds))));
        add(Step('0', FormatC("(%d,%d)", s + 1, hold)));
        add(Step('0', FormatC("(%d,%d)", s + 2, Milliseconds(set.recoverySeconds))));
        add(Step('0', FormatC("(%d,%d)", s + 3, rest)));
        add(Step('0', FormatC("(%d,%d)", s + 4, repeats)));
        for (int k = 0; k < e; ++k) {
            const Gen2ProgramAxis& a = set.axes[static_cast<size_t>(k)];
            const double sign = direction(k);
            add(Step('0', FormatC("(%d,%d)", s + 5 + 3 * k, a.units)));
            add(Step('1', a.mode == 1 ? real("(%d,%.1f)", s + 6 + 3 * k, toRaw(k, sign * a.scaledMagnitude))
                                      : real("(%d,%.3f)", s + 6 + 3 * k, sign * a.magnitude)));
            add(Step('1', real("(%d,%.1f)", s + 7 + 3 * k, toRaw(k, sign * a.preload))));
        }
        if (anyPreload) {
            eachAxis([&](int k) {
                return Step('7', FormatC("(%d,%d,%d)", k, s + 7 + 3 * k,
                                         set.axes[static_cast<size_t>(k)].preloadType));
            });
            wait();
        }
        moving(s, 1);
        if (hold != 0)
            holding(s + 1, 2);
        if (repeats > 0) {
            moving(s + 2, 3);
            if (rest != 0)
                holding(s + 3, 4);
            // One round of waits is emitted for each round of moves or holds; the stretch and hold
            // come first, then the recovery and rest.
            wait();
            if (hold != 0)
                wait();
            if (!everyCycle) {
                moving(s, 1);
                if (hold != 0)
                    holding(s + 1, 2);
            }
            wait();
            if (rest != 0)
                wait();
            // The number of steps emitted since the loop's start. Normally that start is the
            // recovery move, giving four rounds of moves and holds and four of waits, 8 * e. With
            // an every-cycle preload it is the preload step: its round and wait bring the total to
            // 10 * e. A zero hold or rest removes two rounds.
            const int loop =
                (everyCycle ? 10 * e : 8 * e) - (hold == 0 ? 2 * e : 0) - (rest == 0 ? 2 * e : 0);
            add(Step('9', FormatC("(%d,%d)", s + 4, loop)));
        }
        if (!everyCycle) {
            moving(s + 2, 3);
            if (rest != 0)
                holding(s + 3, 4);
            wait();
            wait();
            if (hold != 0)
                wait();
            if (rest != 0)
                wait();
        }
    }
    steps.push_back(Step('R'));
    // `counted` leaves out the pass count and start positions, so they are not repeated; the 1
    // added is the 'R' step, pushed without `add`.
    steps.push_back(Step('9', FormatC("(9,%d)", counted + 1)));
    steps.push_back(Step(':'));
    if (!finite)
        return {};
    return steps;
}

} // namespace orbisk

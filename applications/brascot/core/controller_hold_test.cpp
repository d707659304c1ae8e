/*
 * Steps a hold by hand: the virtual controller's loop sees a posted word only when a test polls
 * it, and waiting work goes on only when a test advances the timers. The usual order is therefore
 * to ask for the work, poll the loop, then advance one interval. Leaving out the loop's poll plays
 * a machine on which no loop runs.
 */
#include "brascot/core/controller_hold.h"

#include "brascot/core/deferred_calls.h"
#include "devices/controller_command.h"
#include "devices/joy_control_veltrane.h"
#include "devices/vt_virtual.h"

#include <gtest/gtest.h>

#include <optional>

namespace brascot {
namespace {

using orbisk::kCommandHold;
using orbisk::kCommandNone;

class ControllerHoldTest : public ::testing::Test
{
protected:
    orbisk::vtVirtual m_Controller;
    double m_Positions[2] = {0, 0};
    // Takes pointers to the two members above, which must stay declared before it.
    orbisk::CJoyControlVeltrane m_Loop{&m_Controller,   nullptr, &m_Positions[0],
                                       &m_Positions[1], nullptr, nullptr};
    ManualDeferredCalls m_Timers;
};

TEST_F(ControllerHoldTest, NestedHoldsKeepTheWordUntilTheLastGoes)
{
    // Optional, so that the outer hold can end before the test's scope does.
    std::optional<ControllerHold> outer(std::in_place, &m_Controller, m_Timers);
    EXPECT_EQ(m_Controller.GetCommandWord(), kCommandHold);
    {
        ControllerHold inner(&m_Controller, m_Timers);
        EXPECT_EQ(m_Controller.GetCommandWord(), kCommandHold);
    }
    EXPECT_EQ(m_Controller.GetCommandWord(), kCommandHold);
    // No other request while held.
    EXPECT_FALSE(m_Controller.PostRequest(kCommandNone));
    outer.reset();
    EXPECT_EQ(m_Controller.GetCommandWord(), kCommandNone);
}

TEST_F(ControllerHoldTest, WorkWaitsForTheLoopAndTakesTheWordBackFromAJogStop)
{
    ControllerHold hold(&m_Controller, m_Timers);
    std::optional<bool> held;
    hold.WhenHeld([&](bool ok) { held = ok; });
    EXPECT_FALSE(held.has_value()); // the loop has not seen the hold yet
    m_Loop.Poll();
    // One interval is enough: the look inside WhenHeld failed, and the next one comes 100 ms
    // later.
    m_Timers.Advance(ControllerHold::kPollMs);
    ASSERT_EQ(held, std::optional<bool>(true));

    // A jog stop passes and runs; the next work posts the hold again first.
    ASSERT_TRUE(m_Controller.PostJogRequest(orbisk::kCommandJog4, 0, 1, 0));
    m_Loop.Poll();
    EXPECT_FALSE(m_Controller.IsManualHold());
    // Emptied so that the first answer cannot pass for the second.
    held.reset();
    hold.WhenHeld([&](bool ok) { held = ok; });
    EXPECT_EQ(m_Controller.GetCommandWord(), kCommandHold);
    m_Loop.Poll();
    m_Timers.Advance(ControllerHold::kPollMs);
    EXPECT_EQ(held, std::optional<bool>(true));
}

TEST_F(ControllerHoldTest, WithoutALoopTheWorkGivesUpAndNothingRunsAfterTheHold)
{
    std::optional<bool> held;
    {
        ControllerHold hold(&m_Controller, m_Timers);
        hold.WhenHeld([&](bool ok) { held = ok; });
        m_Timers.Advance(ControllerHold::kPollMs * ControllerHold::kMaxPolls);
        EXPECT_EQ(held, std::optional<bool>(false));

        held.reset();
        // Still waiting when the scope ends; its timer call then finds the alive flag cleared and
        // leaves `held` empty.
        hold.WhenHeld([&](bool ok) { held = ok; });
    }
    m_Timers.Advance(ControllerHold::kPollMs * ControllerHold::kMaxPolls);
    EXPECT_FALSE(held.has_value());

    ControllerHold none(nullptr, m_Timers);
    none.WhenHeld([&](bool ok) { held = ok; });
    EXPECT_EQ(held, std::optional<bool>(false));
}

} // namespace
} // namespace brascot

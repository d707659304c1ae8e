/*
 * Drives the task against a virtual controller with both clocks in the test's hands: the
 * manual-control loop moves only on m_Loop.Poll and the timers only on Advance. A test can
 * therefore stop between the loop's hold and the task's notice of it. The call itself still runs
 * on a real thread, so its end needs real time as well.
 */
#include "brascot/core/held_controller_task.h"

#include "brascot/core/deferred_calls.h"
#include "devices/controller_command.h"
#include "devices/joy_control_veltrane.h"
#include "devices/vt_virtual.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace brascot {
namespace {

class HeldControllerTaskTest : public ::testing::Test
{
protected:
    // Polls the deferred calls until the task is done (the worker may need a moment).
    void AdvanceUntilIdle(HeldControllerTask& task)
    {
        // The loop is polled first so that it can answer the hold before the timers look for it.
        // The sleep gives the worker real time; 1000 rounds, 50000 ms on the timers, bound the
        // wait.
        for (int i = 0; i < 1000 && task.IsBusy(); ++i) {
            m_Loop.Poll();
            m_Timers.Advance(HeldControllerTask::kDonePollMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    orbisk::vtVirtual m_Controller;
    double m_Positions[2] = {0, 0};
    orbisk::CJoyControlVeltrane m_Loop{&m_Controller,   nullptr, &m_Positions[0],
                                       &m_Positions[1], nullptr, nullptr};
    ManualDeferredCalls m_Timers;
};

TEST_F(HeldControllerTaskTest, TheCallRunsOnlyWhileTheLoopHoldsAndOnlyOneAtATime)
{
    HeldControllerTask task(&m_Controller, m_Timers);
    bool heldDuringCall = false;
    std::optional<int> result;
    ASSERT_TRUE(task.Start(
        [&] {
            heldDuringCall =
                m_Controller.IsManualHold() && m_Controller.GetCommandWord() == orbisk::kCommandHold;
            return 7;
        },
        [&](std::optional<int> r) { result = r; }));
    EXPECT_FALSE(task.Start([] { return 0; }, nullptr));
    AdvanceUntilIdle(task);
    EXPECT_TRUE(heldDuringCall);
    EXPECT_EQ(result, std::optional<int>(7));
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
}

TEST_F(HeldControllerTaskTest, ADroppedCallNeverRunsAndALoopThatDoesNotHoldRunsNothing)
{
    HeldControllerTask task(&m_Controller, m_Timers);
    bool ran = false;
    bool told = false;
    task.Start(
        [&] {
            ran = true;
            return 0;
        },
        [&](std::optional<int>) { told = true; });
    m_Loop.Poll(); // the loop holds, but the dialog closes first
    task.CancelPending();
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    // The hold was there, so a call that had survived the drop would start within these polls.
    m_Timers.Advance(10 * ControllerHold::kPollMs);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(told);

    // Now the loop sees the word cleared and stops polling altogether.
    m_Loop.Poll();
    // Starts as 1 so that the nullopt expected below can only come from the callback.
    std::optional<int> result = 1;
    task.Start(
        [&] {
            ran = true;
            return 0;
        },
        [&](std::optional<int> r) { result = r; });
    // One interval more than the poll limit while the loop stays silent, so the hold gives up.
    m_Timers.Advance(ControllerHold::kPollMs * (ControllerHold::kMaxPolls + 1));
    EXPECT_FALSE(ran);
    EXPECT_EQ(result, std::nullopt);
    EXPECT_FALSE(task.IsBusy());
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
}

} // namespace
} // namespace brascot

/*
 * Drives the gate with a queue pumped by hand instead of an event loop. The test's own thread
 * plays the GUI thread, while a second thread makes the blocking Call. Choosing when to run the
 * queued closure places Close before the post, between post and run, or inside the running work.
 */
#include "brascot/core/gui_call_gate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

namespace brascot {
namespace {

// The GUI thread's queue, run by the test's thread when it chooses.
class PostedWork
{
public:
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Work.push_back(std::move(work));
        }
        m_Posted.notify_all();
    }
    // Waits for posted work and runs it.
    void RunNext()
    {
        std::function<void()> work;
        {
            std::unique_lock lock(m_Mutex);
            m_Posted.wait(lock, [this] { return !m_Work.empty(); });
            // Taken out under the lock but run after it is released, so the work may post more.
            work = std::move(m_Work.front());
            m_Work.pop_front();
        }
        work();
    }
    // Leaves the work queued, so a test can close the gate before the work begins.
    void WaitForPosted()
    {
        std::unique_lock lock(m_Mutex);
        m_Posted.wait(lock, [this] { return !m_Work.empty(); });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Posted;
    std::deque<std::function<void()>> m_Work;
};

class GuiCallGateTest : public ::testing::Test
{
protected:
    std::future<int> CallFromWorker(std::function<int()> work)
    {
        // The async policy forces a second thread: a deferred call would block inside get() on the
        // thread that has to pump the queue.
        return std::async(std::launch::async, [this, work = std::move(work)] { return m_Gate->Call(work); });
    }

    PostedWork m_Gui;
    std::shared_ptr<GuiCallGate> m_Gate =
        GuiCallGate::Create([this](std::function<void()> work) { m_Gui.Post(std::move(work)); });
    int m_Runs = 0;
};

TEST_F(GuiCallGateTest, TheWorkerGetsTheAnswerOfTheWorkRunOnTheGuiThread)
{
    std::future<int> answer = CallFromWorker([this] { return ++m_Runs + 6; });
    m_Gui.RunNext();
    EXPECT_EQ(answer.get(), 7);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(GuiCallGateTest, ACallAfterTheCloseIsRefusedAtOnce)
{
    m_Gate->Close();
    EXPECT_EQ(m_Gate->Call([this] { return ++m_Runs; }), -1);
    EXPECT_EQ(m_Runs, 0);
}

TEST_F(GuiCallGateTest, ACallNotBegunWhenTheTestClosesIsDroppedAndNeverRuns)
{
    std::future<int> answer = CallFromWorker([this] { return ++m_Runs; });
    m_Gui.WaitForPosted();
    m_Gate->Close();
    // The worker stops waiting without the GUI thread's help.
    EXPECT_EQ(answer.get(), -1);
    // The late closure finds its call Dropped and returns before the work.
    m_Gui.RunNext();
    EXPECT_EQ(m_Runs, 0);
}

TEST_F(GuiCallGateTest, ACallThatHasBegunIsWaitedForThroughTheClose)
{
    // Close comes while the call is Running, so the worker keeps waiting for Answered and gets 1 +
    // 1 = 2.
    std::future<int> answer = CallFromWorker([this] {
        // The test closes while the work runs (a dialog's loop, say).
        m_Gate->Close();
        return ++m_Runs + 1;
    });
    m_Gui.RunNext();
    EXPECT_EQ(answer.get(), 2);
    EXPECT_EQ(m_Runs, 1);
}

} // namespace
} // namespace brascot

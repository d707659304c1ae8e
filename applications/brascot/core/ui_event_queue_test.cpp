/*
 * Drives the queue with a GUI whose posted work waits in a deque until RunPending takes it, so a
 * test can act between posting and delivery. The fixture's receiver runs updates and records other
 * events as text, such as "readout 47 3", which the tests compare. It runs on the thread that
 * calls RunPending, here the test's own, so the record needs no lock.
 */
#include "brascot/core/ui_event_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace brascot {
namespace {

// A GUI thread that runs its posted work only when told to.
class ManualGui
{
public:
    UiEventQueue::Poster Poster()
    {
        return [this](std::function<void()> work) {
            std::lock_guard lock(m_Mutex);
            m_Work.push_back(std::move(work));
        };
    }
    void RunPending()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(m_Mutex);
                if (m_Work.empty())
                    return;
                // Taken out under the lock but run after its release: work that posts again would
                // otherwise lock the mutex twice on one thread.
                work = std::move(m_Work.front());
                m_Work.pop_front();
            }
            work();
        }
    }
    size_t Posted()
    {
        std::lock_guard lock(m_Mutex);
        return m_Work.size();
    }

private:
    std::mutex m_Mutex;
    std::deque<std::function<void()>> m_Work;
};

class UiEventQueueTest : public ::testing::Test
{
protected:
    // Declared before the queue, whose initializer calls Poster(); the poster keeps a pointer to
    // this object.
    ManualGui m_Gui;
    std::vector<std::string> m_Received;
    std::shared_ptr<UiEventQueue> m_Queue = UiEventQueue::Create(m_Gui.Poster(), [this](const auto& event) {
        if (event.kind == UiEventQueue::Event::Kind::Update)
            event.update();
        else
            m_Received.push_back((event.kind == UiEventQueue::Event::Kind::Log ? "log " : "readout ") +
                                 std::to_string(event.code) + " " + event.text);
    });
};

TEST_F(UiEventQueueTest, ReadoutsOfOneCodeCoalesceWhileLogLinesAndUpdatesAllArrive)
{
    int updates = 0;
    m_Queue->PostReadout('/', "1");
    m_Queue->PostLog("a\n");
    m_Queue->PostReadout('2', "5");
    m_Queue->PostReadout('/', "2");
    m_Queue->PostUpdate([&updates] { ++updates; });
    m_Queue->PostLog("b\n");
    m_Queue->PostUpdate([&updates] { ++updates; });
    m_Queue->PostReadout('/', "3");
    // One delivery is on its way for all of them.
    EXPECT_EQ(m_Gui.Posted(), 1u);
    m_Gui.RunPending();
    // '/' is 47 and '2' is 50. The readout of 47 keeps its first place in the queue but carries
    // its last text, 3, so it arrives ahead of the log line a.
    EXPECT_EQ(m_Received,
              (std::vector<std::string>{"readout 47 3", "log 0 a\n", "readout 50 5", "log 0 b\n"}));
    EXPECT_EQ(updates, 2);

    m_Queue->PostReadout('/', "4");
    m_Gui.RunPending();
    EXPECT_EQ(m_Received.back(), "readout 47 4");
}

TEST_F(UiEventQueueTest, NothingArrivesAfterClosing)
{
    m_Queue->PostLog("queued\n");
    m_Queue->Close();
    m_Queue->PostLog("late\n");
    m_Gui.RunPending();
    EXPECT_TRUE(m_Received.empty());
}

TEST_F(UiEventQueueTest, ADeliveryThatPostsKeepsTheOrder)
{
    // The nested line is added after Deliver has swapped the list out, so it comes in the next
    // batch, behind "second", within the same delivery.
    m_Queue->PostUpdate([this] { m_Queue->PostLog("from the update\n"); });
    m_Queue->PostLog("second\n");
    m_Gui.RunPending();
    EXPECT_EQ(m_Received, (std::vector<std::string>{"log 0 second\n", "log 0 from the update\n"}));
}

TEST_F(UiEventQueueTest, LinesFromManyThreadsAreNeverLost)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) {
                m_Queue->PostLog(std::to_string(t) + ":" + std::to_string(i));
                m_Queue->PostReadout('/', std::to_string(i));
            }
        });
    // The GUI delivers while the threads post.
    for (int round = 0; round < 100; ++round)
        m_Gui.RunPending();
    for (std::thread& thread : threads)
        thread.join();
    m_Gui.RunPending();
    std::vector<int> next(kThreads, 0);
    int logs = 0;
    for (const std::string& received : m_Received) {
        // Readouts merge as timing has it, so their number is not fixed; only log lines are
        // counted.
        if (received.rfind("log 0 ", 0) != 0)
            continue;
        const std::string line = received.substr(6);
        const int thread = std::stoi(line.substr(0, line.find(':')));
        // Each thread's lines arrive in the order it posted them.
        EXPECT_EQ(std::stoi(line.substr(line.find(':') + 1)), next[static_cast<size_t>(thread)]++);
        ++logs;
    }
    EXPECT_EQ(logs, kThreads * kLines);
}

} // namespace
} // namespace brascot

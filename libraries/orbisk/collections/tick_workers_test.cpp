#include "collections/tick_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

// Threads are told apart by the kernel's id: the library hands a joined
// thread's std::thread::id to the next thread it starts, so a worker that
// made and joined a thread per job would show one id throughout.
TEST(TickWorkerTest, EveryJobOfARunTakesTheSameThreadAndJoinWaitsForIt)
{
    TickWorker worker;
    std::set<pid_t> threads;
    for (int tick = 0; tick < 20; ++tick) {
        std::atomic<bool> ended{false};
        ASSERT_TRUE(worker.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(tick % 3));
            threads.insert(::gettid());
            ended = true;
        }));
        worker.Join();
        EXPECT_TRUE(ended.load()) << "tick " << tick;
    }
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(::gettid()), 0u);
}

TEST(TickWorkerTest, StopEndsAfterTheJobAndTheNextRunStartsAgain)
{
    TickWorker worker;
    std::atomic<int> done{0};
    std::thread::id first;
    ASSERT_TRUE(worker.Start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        first = std::this_thread::get_id();
        ++done;
    }));
    worker.Stop();
    EXPECT_EQ(done.load(), 1);
    worker.Join(); // nothing handed: returns at once

    ASSERT_TRUE(worker.Start([&] { ++done; }));
    worker.Join();
    EXPECT_EQ(done.load(), 2);
    worker.Stop();
    worker.Stop();
}

} // namespace
} // namespace orbisk

#include "collections/tick_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace orbisk {
namespace {

TEST(TickWorkerTest, EveryJobOfARunTakesTheSameThreadAndJoinWaitsForIt)
{
    TickWorker worker;
    std::set<std::thread::id> threads;
    for (int tick = 0; tick < 20; ++tick) {
        std::atomic<bool> ended{false};
        ASSERT_TRUE(worker.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(tick % 3));
            threads.insert(std::this_thread::get_id());
            ended = true;
        }));
        worker.Join();
        EXPECT_TRUE(ended.load()) << "tick " << tick;
    }
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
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

#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace orbisk {
namespace {

// Each index of each loop runs exactly once, whatever the thread count.
TEST(WorkerPool, RunsEveryIndexOnce)
{
    WorkerPool pool(3);
    EXPECT_EQ(pool.Workers(), 3);
    for (size_t count : {0u, 1u, 2u, 7u, 1000u}) {
        for (int threads : {-1, 0, 1, 2, 4, 64}) {
            std::vector<std::atomic<int>> runs(count);
            pool.ParallelFor(count, threads, [&](size_t i) { ++runs[i]; });
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i], 1) << count << ' ' << threads << ' ' << i;
        }
    }
}

// Workers that fell asleep while nothing was to be done wake for the next
// loop: every body below waits until all of them run at once.
TEST(WorkerPool, SleepingWorkersWakeForTheNextLoop)
{
    WorkerPool pool(3);
    for (int round = 0; round < 3; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::atomic<int> running = 0;
        std::atomic<bool> allMet = true;
        pool.ParallelFor(4, 4, [&](size_t) {
            ++running;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (running < 4 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            if (running < 4)
                allMet = false;
        });
        EXPECT_TRUE(allMet) << round;
    }
}

// A thread confined to one processor counts one, whatever the machine has.
TEST(WorkerPool, CountsTheProcessorsItMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(WorkerPool::Processors(), CPU_COUNT(&before));
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int confined = WorkerPool::Processors();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(confined, 1);
}

TEST(WorkerPool, WorkersThatCannotStartLeaveTheWorkToTheCaller)
{
    int starts = 0;
    WorkerPool pool(4, [&starts](std::function<void()> work) {
        if (++starts % 2 == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    });
    EXPECT_EQ(pool.Workers(), 2);
    WorkerPool none(2, [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_EQ(none.Workers(), 0);
    for (WorkerPool* p : {&pool, &none}) {
        std::atomic<int> sum = 0;
        p->ParallelFor(100, 8, [&](size_t i) { sum += static_cast<int>(i); });
        EXPECT_EQ(sum, 4950);
    }
}

TEST(WorkerPool, TheFirstExceptionReachesTheCallerAfterTheOthersEnded)
{
    WorkerPool pool(3);
    std::atomic<int> running = 0;
    EXPECT_THROW(pool.ParallelFor(200, 4,
                                  [&](size_t i) {
                                      ++running;
                                      if (i == 10)
                                          throw std::runtime_error("bad");
                                      --running;
                                  }),
                 std::runtime_error);
    // Every call that began has ended (the throwing one left its count); the pool still works.
    EXPECT_EQ(running, 1);
    std::atomic<int> count = 0;
    pool.ParallelFor(50, 4, [&](size_t) { ++count; });
    EXPECT_EQ(count, 50);
}

// Loops inside loops, and loops from several threads at once, all finish:
// each caller works on its own loop when every worker is busy.
TEST(WorkerPool, NestedAndConcurrentLoopsFinish)
{
    WorkerPool pool(2);
    std::atomic<int> inner = 0;
    pool.ParallelFor(8, 3, [&](size_t) { pool.ParallelFor(16, 3, [&](size_t) { ++inner; }); });
    EXPECT_EQ(inner, 8 * 16);

    std::atomic<int> total = 0;
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] { pool.ParallelFor(100, 3, [&](size_t) { ++total; }); });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(total, 400);
}

} // namespace
} // namespace orbisk

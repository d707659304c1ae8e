#include "platform/job_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace orbisk {
namespace {

// Jobs run in the order given, all on one thread that is not the caller's,
// started once for them all; results and exceptions come back through the futures.
TEST(JobThread, RunsJobsInOrderOnOneThreadOfItsOwn)
{
    int starts = 0;
    JobThread jobs([&starts](std::function<void()> serve) {
        ++starts;
        return std::thread(std::move(serve));
    });
    EXPECT_EQ(starts, 0); // nothing started before the first job
    std::vector<int> order;
    std::vector<std::future<std::thread::id>> ids;
    for (int i = 0; i < 20; ++i) {
        ids.push_back(jobs.Run([&order, i] {
            order.push_back(i);
            return std::this_thread::get_id();
        }));
    }
    std::future<int> failing = jobs.Run([]() -> int { throw std::runtime_error("unreadable"); });
    std::future<std::string> text = jobs.Run([] { return std::string("after"); });
    const std::thread::id first = ids.front().get();
    EXPECT_NE(first, std::this_thread::get_id());
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i].get(), first);
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(text.get(), "after");
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(starts, 1);
}

TEST(JobThread, WithoutAThreadAJobRunsWhenItsResultIsAskedFor)
{
    JobThread jobs([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    bool ran = false;
    std::future<std::thread::id> id = jobs.Run([&ran] {
        ran = true;
        return std::this_thread::get_id();
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(id.get(), std::this_thread::get_id());
    EXPECT_TRUE(ran);
}

// Going away waits for the job that is running and drops those not begun.
TEST(JobThread, EndingWaitsForTheRunningJobAndDropsTheRest)
{
    std::atomic<bool> release = false;
    std::atomic<bool> finished = false;
    std::atomic<int> later = 0;
    std::future<void> dropped;
    std::thread releaser;
    {
        JobThread jobs;
        std::promise<void> begun;
        std::future<void> running = jobs.Run([&] {
            begun.set_value();
            while (!release)
                std::this_thread::yield();
            finished = true;
        });
        dropped = jobs.Run([&] { ++later; });
        begun.get_future().wait();
        // The running job ends once the queued one has been dropped (its
        // future then holds a broken promise), or after a long while if never.
        releaser = std::thread([&] {
            dropped.wait_for(std::chrono::seconds(20));
            release = true;
        });
    }
    releaser.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(later, 0);
    EXPECT_THROW(dropped.get(), std::future_error);
}

} // namespace
} // namespace orbisk

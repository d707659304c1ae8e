#include "collections/multimedia_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orbisk {
namespace {

// Waits until the condition holds, for as long as a loaded machine may need.
template <typename F> bool Eventually(F condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

struct CountingCallback : CMultimediaTimerCallback
{
    bool OnTick() override
    {
        // A held tick waits for the test: the run cannot end meanwhile.
        Eventually([this] { return !held; });
        return ++ticks < stopAfter;
    }
    void OnStart() override { ++starts; }
    void OnStop() override { ++stops; }
    std::atomic<int> ticks{0}, starts{0}, stops{0};
    std::atomic<bool> held{false};
    int stopAfter = 1000000;
};

TEST(MultimediaTimerTest, FalseFromOnTickStopsOnce)
{
    CountingCallback callback;
    callback.stopAfter = 3;
    callback.held = true;
    CMultimediaTimer timer(&callback);
    int error = -1;
    ASSERT_TRUE(timer.Start(0, error, 5000000));
    EXPECT_EQ(error, 0);
    // The periods asked for are clamped for as long as the run lasts.
    EXPECT_EQ(timer.GetDelay(), CMultimediaTimer::kMinPeriodMs);
    EXPECT_EQ(timer.GetResolution(), CMultimediaTimer::kMaxPeriodMs);
    callback.held = false;
    ASSERT_TRUE(Eventually([&] { return !timer.IsRunning(); }));
    EXPECT_EQ(callback.ticks, 3);
    EXPECT_EQ(callback.stops, 1);
    timer.Stop();
    EXPECT_EQ(callback.stops, 1);
}

TEST(MultimediaTimerTest, RestartStopsFirstAndStopOnStoppedDoesNothing)
{
    CountingCallback callback;
    CMultimediaTimer timer(&callback);
    timer.Stop();
    EXPECT_EQ(callback.stops, 0);
    int error = 0;
    ASSERT_TRUE(timer.Start(1, error, 1));
    ASSERT_TRUE(timer.Start(1, error, 1));
    EXPECT_EQ(callback.starts, 2);
    EXPECT_EQ(callback.stops, 1);
    ASSERT_TRUE(Eventually([&] { return callback.ticks > 0; }));
    timer.Stop();
    EXPECT_EQ(callback.stops, 2);
    const int ticks = callback.ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(callback.ticks, ticks);
}

// A tick may stop its own timer (a test that ends itself on an error).
struct SelfStopping : CMultimediaTimerCallback
{
    bool OnTick() override
    {
        ++ticks;
        timer->Stop();
        return true;
    }
    void OnStop() override { ++stops; }
    CMultimediaTimer* timer = nullptr;
    std::atomic<int> ticks{0}, stops{0};
};

TEST(MultimediaTimerTest, StopFromTheTickEndsTicking)
{
    SelfStopping callback;
    CMultimediaTimer timer(&callback);
    callback.timer = &timer;
    int error = 0;
    ASSERT_TRUE(timer.Start(1, error, 1));
    ASSERT_TRUE(Eventually([&] { return callback.stops == 1; }));
    timer.Stop();
    EXPECT_EQ(callback.ticks, 1);
    EXPECT_EQ(callback.stops, 1);
}

// A tick that overruns by more than two periods: its deadlines are skipped
// and counted, and every deadline since the start is either a tick or a miss.
struct SlowOnce : CMultimediaTimerCallback
{
    bool OnTick() override
    {
        if (++ticks == 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * kPeriodMs / 2));
        return ticks < 10;
    }
    static constexpr int kPeriodMs = 20;
    std::atomic<int> ticks{0};
};

TEST(MultimediaTimerTest, OverlongTickSkipsWholePeriods)
{
    SlowOnce callback;
    CMultimediaTimer timer(&callback);
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(timer.Start(SlowOnce::kPeriodMs, error, 1));
    ASSERT_TRUE(Eventually([&] { return !timer.IsRunning(); }));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(callback.ticks, 10);
    EXPECT_GE(timer.GetMissedPeriods(), 2);
    // The last tick came at deadline ticks + missed, which has passed.
    EXPECT_LE((callback.ticks + timer.GetMissedPeriods()) * SlowOnce::kPeriodMs, elapsed);
}

} // namespace
} // namespace orbisk

#pragma once

#include "testing/program_on_screen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <iostream>

namespace orbisk::test {

// Sends `signal` to the program and expects it to end within two seconds of
// the signal, with 0; prints the time it took.
inline void ExpectEndWithinTwoSecondsOf(ProgramOnScreen& program, int signal)
{
    using Clock = std::chrono::steady_clock;
    program.Signal(signal);
    const Clock::time_point sent = Clock::now();
    const std::optional<int> status = program.WaitForEnd(std::chrono::minutes(1));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    std::cout << ::testing::UnitTest::GetInstance()->current_test_info()->name() << ": the program ended "
              << ms << " ms after the signal\n";
    ASSERT_TRUE(status.has_value()) << "the program runs on a minute after the signal; "
                                    << program.Describe();
    EXPECT_LE(ms, 2000) << "the program ended " << ms << " ms after the signal; " << program.Describe();
    EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status << "; " << program.Describe();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << program.Describe();
}

} // namespace orbisk::test

/*
 * Moves the motors of an initialised controller on the emulated machine and judges the result by
 * the command lines the emulator received and, where that is not enough, by the state of the
 * modelled motors. A test notes LineCount() before its call and then looks only at later lines,
 * because connecting has already filled the log. Motor numbers 4 to 7 on the wire are entries 0 to
 * 3 of the model, the first two for X and the last two for Y. Faults, slow motors and blocked
 * travel are set in the model before the driver is called.
 */
#include "testing/emulated/gen1_fixture.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace orbisk {
namespace {

using emulators::Gen1State;

using Gen1Motion = Gen1Connected;

TEST_F(Gen1Motion, SizesBecomeHalfTheStepsOnEachMotorOfTheAxis)
{
    // Half of 10000 is 30303 steps, which is 0.165 of the size's unit per step, and the origin of
    // 1000 makes it 31303. Half of 8000 is 24242 steps, so Y goes to 25242.
    m_Controller->m_Origins = {1000, 1000, 1000, 1000};
    EXPECT_EQ(m_Controller->TargetSteps(4, 10000.0), 31303);
    const size_t before = LineCount();
    // Starts at -1 so that a 0 afterwards proves the call wrote the count.
    int mismatches = -1;
    ASSERT_EQ(m_Controller->MoveToSizeCounted(10000.0, 8000.0, true, mismatches), 0);
    EXPECT_EQ(mismatches, 0);
    const std::vector<std::string> lines = LinesSince(before);
    for (const char* line : {"4v 4000", "4M 31303 1", "5M 31303 1", "6M 25242 1", "7M 25242 1"})
        EXPECT_TRUE(Sent(before, line)) << line;
    int32_t count = 0;
    ASSERT_EQ(m_Controller->ReadStepCount(5, count), 0);
    EXPECT_EQ(count, 31303);
    // The move ends with the positions stored for the next power cycle.
    Machine([this](Gen1State&) { EXPECT_EQ(Model().Memory(1, 0x80), 1); });
}

TEST_F(Gen1Motion, AMotorStoppedOffTargetIsReportedNotHidden)
{
    Machine([](Gen1State& s) {
        s.machine.motors[2].window = {true, 0, 20000}; // Y- cannot reach its target
    });
    int mismatches = 0;
    // The result is 1, not an error below 0: the move ran, and one motor stands 4242 steps short
    // of its target.
    EXPECT_EQ(m_Controller->MoveToSizeCounted(10000.0, 8000.0, true, mismatches), 1);
    EXPECT_EQ(mismatches, 1);
    EXPECT_EQ(m_Controller->m_LinkStatus, 1024);
    EXPECT_NE(m_Console.str().find("Y- Pos = 20000, Want = 24242\n"), std::string::npos);
}

TEST_F(Gen1Motion, AnErrorMidMoveStopsEveryMotor)
{
    // errorAtLine counts from the start of the log, so the current size is added. A change in the
    // lines sent before the third motor's move shifts the error to another command.
    Machine([](Gen1State& s) {
        s.errorNumber = 9;
        s.errorAtLine =
            static_cast<int>(s.lines.size()) + 17 + 5; // the block write, then the third motor's move
    });
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->MoveToSize(10000.0, 8000.0, 0, 0, 0), 9);
    for (const char* line : {"0m 0", "0m 1", "4S X", "5S X", "6S X", "7S X"})
        EXPECT_TRUE(Sent(before, line)) << line;
    EXPECT_FALSE(Sent(before, "7M 24242 1"));
}

TEST_F(Gen1Motion, AMotionThatDoesNotEndIsStoppedAtItsBound)
{
    // At a speed scale of 0.0001 instead of the fixture's 10 the move cannot end by itself, so the
    // 200 ms bound must be what ends it.
    m_Controller->SetMotionTimeoutMs(200);
    Machine([](Gen1State& s) { s.machine.speedScale = 0.0001; });
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->MoveToSize(30000.0, 30000.0, 0, 0, 0), -1);
    EXPECT_TRUE(Sent(before, "4S X"));
    Machine([](Gen1State& s) {
        for (int m = 0; m < 4; ++m)
            EXPECT_FALSE(s.machine.motors[static_cast<size_t>(m)].moving) << m;
    });
}

// A stop ends the wait for a long move within a reply's bound, the motor
// stopped, however long the move would still take.
TEST_F(Gen1Motion, AWaitForAMoveYieldsToAStop)
{
    // The bound is far longer than the one for a stop, so only the stop can end the wait in time.
    m_Controller->SetMotionTimeoutMs(30000);
    Machine([](Gen1State& s) { s.machine.speedScale = 0.0001; });
    std::chrono::steady_clock::time_point stopped;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopped = std::chrono::steady_clock::now();
        m_Controller->BoundWaitsForStop();
    });
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->MoveToSize(30000.0, 30000.0, 0, 0, 0), -1);
    const auto ended = std::chrono::steady_clock::now();
    // The join must come before stopped is read, because the other thread writes it without a
    // lock; ended is taken earlier so that joining is not measured.
    stopper.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stopped).count();
    EXPECT_LT(ms, Device::kStopReplyTimeoutMs) << "the wait ended " << ms << " ms after the stop";
    EXPECT_TRUE(Sent(before, "4S X"));
    EXPECT_NE(m_Console.str().find("Motor 4 was stopped while it moved\n"), std::string::npos);
}

TEST_F(Gen1Motion, SizesThatCannotBeStepsAreRefusedBeforeAnythingMoves)
{
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->MoveToSize(std::nan(""), 1000.0, 0, 0, 0), -1);
    // 1e12 comes to about 3e12 steps, far beyond the 32-bit step count.
    EXPECT_EQ(m_Controller->MoveToSize(1e12, 1000.0, 0, 0, 0), -1);
    EXPECT_EQ(m_Controller->MoveMotorTo(4, std::numeric_limits<double>::infinity()), -1);
    EXPECT_EQ(m_Controller->MoveMotorTo(1, 1000.0), -1); // unit 1 is the data board
    EXPECT_EQ(m_Controller->SetSizeWindow(0, true, 0, 100), -1);
    EXPECT_EQ(LineCount(), before);
}

TEST_F(Gen1Motion, MoveTableEntriesInTheFirmwaresForms)
{
    MoveTableEntry entry;
    entry.mode = 0x43;
    entry.targetX = 10000;
    // -1 shows the field width: FFFFFFFF in the long form and FFFF in the short one, which
    // revision 1499 selects.
    entry.targetY = -1;
    entry.durationMs = 500;
    size_t before = LineCount();
    ASSERT_EQ(m_Controller->WriteMoveTableEntry(entry), 0);
    m_Controller->m_FirmwareRevision = 1499;
    ASSERT_EQ(m_Controller->WriteMoveTableEntry(entry), 0);
    EXPECT_EQ(LinesSince(before),
              (std::vector<std::string>{"0C 43 00002710 FFFFFFFF 01F4", "0C 43 2710 FFFF 01F4"}));
    // Cut to 16 bits, 70000 would become 4464, a valid but wrong target, so the entry is refused
    // and nothing is sent.
    entry.targetX = 70000; // does not fit the short form
    before = LineCount();
    EXPECT_EQ(m_Controller->WriteMoveTableEntry(entry), -1);
    EXPECT_EQ(LineCount(), before);
}

TEST_F(Gen1Motion, TheMoveTableHoldsWhatTheFreeMemoryLeaves)
{
    EXPECT_EQ(m_Controller->MoveTableCapacity(), 399); // "0 4400"
    for (int i = 0; i < 383; ++i)
        ASSERT_EQ(m_Controller->WriteMoveTableEntry(MoveTableEntry{}), 0);
    std::string reply;
    ASSERT_EQ(m_Controller->Query("0?M\r", reply), 0);
    // B0 is 176, or 16 times 11: the capacity of 399 less the 383 entries written leaves 16.
    EXPECT_EQ(reply, "B0");
    int held = 0;
    ASSERT_EQ(m_Controller->GetMoveTableCount(held), 0);
    EXPECT_EQ(held, 383);
    ASSERT_EQ(m_Controller->StopMoveTable(), 0);
    ASSERT_EQ(m_Controller->GetMoveTableCount(held), 0);
    EXPECT_EQ(held, 0);
}

TEST_F(Gen1Motion, JoggingSendsOnlyWhatChanges)
{
    size_t before = LineCount();
    m_Controller->JogMotor(4, 3, 0, 0);
    m_Controller->JogMotor(4, 3, 0, 0);
    EXPECT_EQ(LinesSince(before), (std::vector<std::string>{"4d 0", "4v 256000", "4G"}));
    before = LineCount();
    // The motor already runs, so the reversal sends direction and speed but no second 4G.
    m_Controller->JogMotor(4, 3, 1, 0);
    EXPECT_EQ(LinesSince(before), (std::vector<std::string>{"4d 1", "4v 256000"}));
    before = LineCount();
    m_Controller->JogMotor(4, 0, 0, 0);
    std::vector<std::string> lines = LinesSince(before);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "4S");
    EXPECT_EQ(lines[1], "4?S"); // the range check after the stop

    // A paired jog moves both motors of the axis and checks the range once.
    before = LineCount();
    m_Controller->JogMotor(6, 11, 0, 1);
    lines = LinesSince(before);
    EXPECT_EQ(lines, (std::vector<std::string>{"6d 0", "6v 5000000", "6G", "7d 0", "7v 5000000", "7G"}));
    before = LineCount();
    m_Controller->JogMotor(6, 0, 0, 1);
    lines = LinesSince(before);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "4?S"), 1);
    EXPECT_EQ(lines[0], "6S");
    EXPECT_EQ(lines[1], "7S");
}

TEST_F(Gen1Motion, TheAxisJogAddressesTheAxissFirstMotor)
{
    ControllerRequest request;
    request.code = kCommandJogAxis;
    request.jogSpeed = 2;
    request.jogAxisSelector = 1;
    size_t before = LineCount();
    m_Controller->RepeatJog(request);
    EXPECT_TRUE(Sent(before, "6G"));
    // Speed 0 stops the second axis before the request is turned to the first.
    request.jogSpeed = 0;
    m_Controller->RepeatJog(request);
    request.jogAxisSelector = 0;
    request.jogSpeed = 2;
    before = LineCount();
    m_Controller->RepeatJog(request);
    EXPECT_TRUE(Sent(before, "4G"));
    m_Controller->StopAllMotors();

    m_Controller->BuildDefaultAxisTable(2); // uniaxial: no second axis
    request.jogAxisSelector = 1;
    before = LineCount();
    m_Controller->RepeatJog(request);
    EXPECT_EQ(LineCount(), before);
}

TEST_F(Gen1Motion, InitialisationRestoresNothingWithoutStoredPositions)
{
    // Connect and Initialize ran in SetUp with a clear block 2.
    EXPECT_TRUE(Sent(0, "0Z 2000000000 2000000000"));
    EXPECT_TRUE(Sent(0, "0I"));
    // Index 0 searches the whole log, since a LineCount() taken here would skip these lines.
    for (const char* line : {"4P 0", "5P 0", "6P 0", "7P 0", "0?C"})
        EXPECT_TRUE(Sent(0, line)) << line;
}

} // namespace
} // namespace orbisk

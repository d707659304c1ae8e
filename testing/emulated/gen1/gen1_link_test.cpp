/*
 * Drives the controller's command link against the emulated machine and checks what goes over the
 * line, what each call returns and what stays in m_LinkStatus. The tests set faults or memory
 * bytes in the emulator, make one or a few calls, then compare the lines received since a count
 * taken just before. Single commands come first, then reads and writes of parameter memory, which
 * is addressed as blocks of sixteen four-byte words. Two tests need no traffic: they check how
 * reply texts are turned into error numbers and motion states.
 */
#include "testing/emulated/gen1_fixture.h"

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using emulators::Gen1State;

// Opens the link without a full Connect, so the emulator's line log and fault counts are not used
// up by the connect's own exchanges.
class Gen1LinkTest : public Gen1Fixture
{
protected:
    void SetUp() override
    {
        Gen1Fixture::SetUp();
        OpenLink();
    }
};

// A busy reply comes back as error 97 and is the one kind that is sent again, up to three sends in
// all. After a failure the status is 1024, while a retry that succeeds leaves both the result and
// the status at 0.
TEST_F(Gen1LinkTest, BusyRepliesAreTriedThreeTimesOtherErrorsOnce)
{
    struct Case
    {
        int busy;
        int error;
        int result;
        int32_t status;
        size_t sends;
    };
    const Case cases[] = {
        {3, 0, 97, 1024, 3}, // three busy replies: given up
        {1, 0, 0, 0, 2},     // one busy reply, then a normal one
        {0, 5, 5, 1024, 1},  // another error: no retry
    };
    for (const Case& c : cases) {
        Machine([&c](Gen1State& s) {
            s.busyReplies = c.busy;
            s.errorNumber = c.error;
            s.errorReplies = c.error != 0 ? 1 : 0;
        });
        const size_t before = LineCount();
        EXPECT_EQ(m_Controller->SendCommand("0E\r"), c.result);
        EXPECT_EQ(m_Controller->m_LinkStatus, c.status);
        EXPECT_EQ(LinesSince(before), std::vector<std::string>(c.sends, "0E"));
    }
}

// The match is case sensitive, so "error 5" counts as an ordinary reply.
TEST_F(Gen1LinkTest, OnlyTheExactWordMarksAnErrorReply)
{
    EXPECT_EQ(Gen1ErrorNumber("Error 5"), 5);
    EXPECT_EQ(Gen1ErrorNumber("Error 97"), 97);
    EXPECT_EQ(Gen1ErrorNumber("error 5"), 0);
    EXPECT_EQ(Gen1ErrorNumber("OK"), 0);
    EXPECT_EQ(Gen1ErrorNumber("Error"), 1024); // no number must not read as success
}

TEST_F(Gen1LinkTest, ATimeOutFailsOnceAndTheNextGoodExchangeClearsTheStatus)
{
    m_Emulator->InjectFault(EmulatorFault::Silence, 1);
    EXPECT_EQ(m_Controller->SendCommand("0E\r"), 1);
    EXPECT_EQ(m_Controller->m_LinkStatus, SERIAL_READ_TIMEOUT);
    EXPECT_EQ(m_Controller->SendCommand("0E\r"), 0);
    EXPECT_EQ(m_Controller->m_LinkStatus, 0);
}

// A word's address is block * 64 + word * 4: block 2, word 3 is 128 + 12 = 140, sent as 08C. The
// optional last argument picks the unit, which leads the command: block 1, word 0 of unit 2
// becomes "2?F 040".
TEST_F(Gen1LinkTest, WordReadsCarryTheByteAddressInThreeHexDigits)
{
    Machine([this](Gen1State&) {
        for (int i = 0; i < 4; ++i)
            Model().Memory(1, 0x8C + i) = static_cast<uint8_t>(0xA0 + i);
    });
    const size_t before = LineCount();
    Gen1Word word{};
    ASSERT_EQ(m_Controller->ReadParameterWord(2, 3, word), 0);
    EXPECT_EQ(word, (Gen1Word{0xA0, 0xA1, 0xA2, 0xA3}));
    ASSERT_EQ(m_Controller->ReadParameterWord(1, 0, word, 2), 0);
    EXPECT_EQ(LinesSince(before), (std::vector<std::string>{"1?F 08C", "2?F 040"}));
}

TEST_F(Gen1LinkTest, AFailedReadLeavesTheDestinationAlone)
{
    int32_t value = 1234;
    float factor = 5.5f;
    bool flag = true;
    // One silent reply for each of the three typed reads below, so the short reply injected later
    // meets a link that answers again.
    m_Emulator->InjectFault(EmulatorFault::Silence, 3);
    EXPECT_EQ(m_Controller->ReadParameterInt(0, 0, value), 1);
    EXPECT_EQ(m_Controller->ReadParameterFloat(0, 1, factor), 1);
    EXPECT_EQ(m_Controller->ReadParameterFlag(2, 0, flag), 1);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(factor, 5.5f);
    EXPECT_TRUE(flag);
    m_Emulator->InjectFault(EmulatorFault::Short, 1); // "00 00" and no CR: the read times out
    EXPECT_NE(m_Controller->ReadParameterInt(0, 0, value), 0);
    EXPECT_EQ(value, 1234);
}

TEST_F(Gen1LinkTest, BlockWritesSixteenWordsThenTheBlockAndStopsAtAFailure)
{
    Gen1ParameterBlock block;
    // Words travel low byte first, so 0x04030201 is sent as 01 02 03 04 and 1.0f (0x3F800000) as
    // 00 00 80 3F.
    block.SetInt(0, 0x04030201);
    block.SetFloat(1, 1.0f);
    size_t before = LineCount();
    ASSERT_EQ(m_Controller->WriteParameterBlock(5, block), 0);
    std::vector<std::string> lines = LinesSince(before);
    // Sixteen word writes at offsets 00 to 3C, then one line that stores the block at its address,
    // 5 * 64 = 0x140.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "1FB 00 01 02 03 04");
    EXPECT_EQ(lines[1], "1FB 04 00 00 80 3F");
    EXPECT_EQ(lines[15], "1FB 3C 00 00 00 00");
    EXPECT_EQ(lines[16], "1FW 140");
    Machine([this](Gen1State&) { EXPECT_EQ(Model().Memory(1, 0x140), 0x01); });

    // The ninth word is refused: nothing after it, no "FW".
    Machine([](Gen1State& s) {
        // errorAtLine is an index counted from 0 over all lines received so far, so adding 8 hits
        // the ninth line sent from here, the word at offset 8 * 4 = 0x20.
        s.errorNumber = 9;
        s.errorAtLine = static_cast<int>(s.lines.size()) + 8;
    });
    before = LineCount();
    EXPECT_EQ(m_Controller->WriteParameterBlock(5, Gen1ParameterBlock()), 9);
    lines = LinesSince(before);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[8], "1FB 20 00 00 00 00");
}

// The controller's own spelling "Deaccelerating" is the one recognised, and the correct spelling
// gives the unknown state. Text after a known beginning, such as a velocity, is ignored.
TEST(Gen1MotionState, RepliesAreMatchedByTheirBeginning)
{
    EXPECT_EQ(Gen1MotionStateOfReply("Idle"), kGen1Idle);
    EXPECT_EQ(Gen1MotionStateOfReply("At Target Velocity 123"), kGen1AtTargetVelocity);
    EXPECT_EQ(Gen1MotionStateOfReply("Accelerating"), kGen1Accelerating);
    EXPECT_EQ(Gen1MotionStateOfReply("Deaccelerating"), kGen1Decelerating);
    EXPECT_EQ(Gen1MotionStateOfReply("Decelerating"), kGen1UnknownState);
    EXPECT_EQ(Gen1MotionStateOfReply("idle"), kGen1UnknownState);
}

} // namespace
} // namespace orbisk

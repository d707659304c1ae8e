/*
 * Checks how the frame reader cuts a byte stream into frames. The tests append raw bytes, collect
 * what Next returns and compare the parsed fields. Together they cover frames that end by their
 * own grammar, open-ended ones that need a quiet line, and frames whose bytes are still on their
 * way.
 */
#include "emulators/gen2/gen2_frame_reader.h"

#include <gtest/gtest.h>

namespace emulators {
namespace {

std::vector<Gen2Frame> ReadAll(Gen2FrameReader& reader, bool quiet)
{
    std::vector<Gen2Frame> frames;
    Gen2Frame frame;
    while (reader.Next(frame, quiet))
        frames.push_back(frame);
    return frames;
}

TEST(Gen2FrameReader, DelimitsFramesByGrammar)
{
    Gen2FrameReader reader;
    // The explicit length of 9 keeps the zero bytes, which would otherwise end the string early.
    // The count field 01 00 00 00 announces the single data byte A0.
    const std::string memoryWrite("\x1E\x01\x15\x40\x01\x00\x00\x00\xA0", 9);
    reader.Append("\x1C"
                  "c(31)\x1C\\"
                  "QueryRev(2)\x1D"
                  "9(9,46)" +
                  memoryWrite + "\x1E\x03");
    const std::vector<Gen2Frame> frames = ReadAll(reader, false);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].code, 'c');
    EXPECT_EQ(frames[0].IntArg(0), 31);
    EXPECT_EQ(frames[1].code, '\\');
    EXPECT_TRUE(frames[1].args.empty());
    EXPECT_EQ(frames[2].name, "QueryRev");
    EXPECT_EQ(frames[3].kind, Gen2Frame::Kind::Step);
    EXPECT_EQ(frames[3].IntArg(1), 46);
    EXPECT_EQ(frames[4].bytes, memoryWrite);
    EXPECT_EQ(frames[5].code, 0x03);
}

TEST(Gen2FrameReader, OpenEndedFrameWaitsForQuietGap)
{
    Gen2FrameReader reader;
    reader.Append("\x1C@");
    EXPECT_TRUE(ReadAll(reader, false).empty());
    reader.Append("ResetAll");
    // The next frame start closes the first; the name stays open.
    EXPECT_EQ(ReadAll(reader, false).size(), 1u);
    const std::vector<Gen2Frame> rest = ReadAll(reader, true);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].name, "ResetAll");
    EXPECT_TRUE(reader.Empty());
}

TEST(Gen2FrameReader, SplitFrameCompletesWhenTheRestArrives)
{
    Gen2FrameReader reader;
    reader.Append("\x1C"
                  "w(1000, 2");
    // Even a quiet line must not close a frame whose parenthesis is still open, so the bytes have
    // to stay buffered.
    EXPECT_TRUE(ReadAll(reader, true).empty());
    reader.Append(",1,0.500)");
    const std::vector<Gen2Frame> frames = ReadAll(reader, false);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].args.size(), 4u);
    EXPECT_DOUBLE_EQ(frames[0].RealArg(3), 0.5);
}

TEST(Gen2FrameReader, MemoryWriteWithAHugeCountWaitsForItsBytes)
{
    // Header plus count is 8 + (2^32 - 8) = 2^32, which wraps to 0 in 32 bits.
    Gen2FrameReader reader;
    // 8 header bytes and a count of 2^32 - 8: the frame is not complete, not empty.
    reader.Append(std::string("\x1E\x01\x0E\x40\xF8\xFF\xFF\xFF\x01\x80", 10));
    Gen2Frame frame;
    EXPECT_FALSE(reader.Next(frame, true));
    EXPECT_FALSE(reader.Empty());
}

} // namespace
} // namespace emulators
